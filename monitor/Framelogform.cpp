/*
 * Shows the frames the port reports as a list window fed from a ring. The window makes its ring
 * the port's frame observer on construction and removes it on destruction. A timer, started on
 * show and stopped on hide, calls FlushFrames, which has FrameLogModel collect queued frames. The
 * model keeps only the sequence numbers of frames passing the address filter and formats lines on
 * request. Pausing stops collection, so frames wait queued.
 */
#include "monitor/Framelogform.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include "link/Veltline.h"
#include "platform/Dialogs.h"
#include "platform/QtTexts.h"
#include "ui/Texts.h"

namespace {
constexpr int FlushInterval = 400;   // ms between two batches on screen
}

// ---- FrameLogModel ----

FrameLogModel::FrameLogModel(FrameRing& ring, QObject* parent) : QAbstractListModel(parent), ring_(ring) {}

// A flat list: only the invalid root index has children, one per shown frame.
int FrameLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// A row maps to ring index seq - FirstSequence while seq lies inside the ring, else its frame was
// overwritten and the result is nullptr. Example: FirstSequence 500, seq 520 gives index 20; seq
// 499 gives nullptr. The lower test comes first, so the unsigned subtraction cannot wrap.
const FrameRecord* FrameLogModel::FrameAt(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return nullptr;
    const uint64_t seq = rows_[static_cast<size_t>(row)];
    if (seq < ring_.FirstSequence() || seq - ring_.FirstSequence() >= ring_.Size())
        return nullptr;
    return &ring_.At(static_cast<size_t>(seq - ring_.FirstSequence()));
}

QString FrameLogModel::LineAt(int row) const
{
    const FrameRecord* f = FrameAt(row);
    return f ? QString::fromStdString(FormatFrame(*f)) : QString();
}

QVariant FrameLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return LineAt(index.row());
}

size_t FrameLogModel::Collect()
{
    // Taken before collecting: the sequences from here up are the frames this Collect brings in.
    const uint64_t oldEnd = ring_.FirstSequence() + ring_.Size();
    const FrameRing::Collected c = ring_.Collect();
    // Rows whose frames left the ring go from the top...
    size_t gone = 0;
    // rows_ ascends by sequence, so the rows whose frames the ring dropped form a prefix.
    while (gone < rows_.size() && rows_[gone] < ring_.FirstSequence())
        ++gone;
    if (gone > 0) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    // ...and the new ones that pass the filter come at the bottom.
    std::vector<uint64_t> fresh;
    // When more frames came than the ring keeps, the first new sequences are already gone and are
    // skipped. Example: oldEnd 20 000 and 25 000 new frames in a 20 000 ring leave FirstSequence
    // at 25 000, so the scan starts there.
    const uint64_t from = std::max(oldEnd, ring_.FirstSequence());
    const uint64_t end = ring_.FirstSequence() + ring_.Size();
    for (uint64_t seq = from; seq < end; ++seq)
        if (Shows(ring_.At(static_cast<size_t>(seq - ring_.FirstSequence()))))
            fresh.push_back(seq);
    if (!fresh.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
        rows_.insert(rows_.end(), fresh.begin(), fresh.end());
        endInsertRows();
    }
    // Counts every frame collected, whether or not the filter shows it.
    return c.added;
}

void FrameLogModel::Clear()
{
    beginResetModel();
    ring_.Clear();
    rows_.clear();
    endResetModel();
}

void FrameLogModel::SetFilter(int address)
{
    filter_ = address;
    Rebuild();
}

void FrameLogModel::Rebuild()
{
    beginResetModel();
    rows_.clear();
    // Scans the whole ring, so frames an earlier filter hid come back.
    for (size_t i = 0; i < ring_.Size(); ++i)
        if (Shows(ring_.At(i)))
            rows_.push_back(ring_.FirstSequence() + i);
    endResetModel();
}

// ---- TfrmFrameLog ----

TfrmFrameLog::TfrmFrameLog(VELTComPort& port, QWidget* parent) : QWidget(parent, Qt::Window), port_(port)
{
    setObjectName("frmFrameLog");
    resize(760, 460);
    model_ = new FrameLogModel(ring_, this);

    TimerFlush = new QTimer(this);
    TimerFlush->setObjectName("TimerFlush");
    TimerFlush->setInterval(FlushInterval);
    connect(TimerFlush, &QTimer::timeout, this, [this] { FlushFrames(); });

    askSavePath = [](QWidget* owner, const QString& title) {
        const QtTextsScope qtTexts;   // the dialog's own texts in the language shown
        return QFileDialog::getSaveFileName(owner, title, QStringLiteral("frames.txt"),
                                            QStringLiteral("Text (*.txt);;* (*)"));
    };
    ApplyTexts();
    // Observing starts last, once ring and model exist; from here the exchanging thread queues
    // frames into ring_ whether or not the window is ever shown.
    port_.SetFrameObserver(&ring_);
}

TfrmFrameLog::~TfrmFrameLog()
{
    // Waits for an exchange under way; after this no thread calls the ring.
    port_.SetFrameObserver(nullptr);
}

void TfrmFrameLog::EnsureControls()
{
    // The controls are made together, once; btPause stands for all of them.
    if (btPause)
        return;
    btPause = new QPushButton(this);
    btPause->setObjectName("btPause");
    btPause->setCheckable(true);
    btClear = new QPushButton(this);
    btClear->setObjectName("btClear");
    lbAddressFilter = new QLabel(this);
    lbAddressFilter->setObjectName("lbAddressFilter");
    cbAddressFilter = new QComboBox(this);
    cbAddressFilter->setObjectName("cbAddressFilter");
    // Item 0 (data -1) means every address, its text set by ApplyTexts; each item's data is the
    // address SetAddressFilter looks up.
    cbAddressFilter->addItem(QString(), -1);
    for (int a = 0; a <= 31; ++a)
        cbAddressFilter->addItem(QString::number(a), a);
    cbAddressFilter->addItem(QStringLiteral("255"), 255);
    btSave = new QPushButton(this);
    btSave->setObjectName("btSave");
    lbFrameCount = new QLabel(this);
    lbFrameCount->setObjectName("lbFrameCount");
    lvFrames = new QListView(this);
    lvFrames->setObjectName("lvFrames");
    lvFrames->setModel(model_);
    lvFrames->setUniformItemSizes(true);
    lvFrames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFrames->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* bar = new QHBoxLayout;
    bar->addWidget(btPause);
    bar->addWidget(btClear);
    bar->addSpacing(12);
    bar->addWidget(lbAddressFilter);
    bar->addWidget(cbAddressFilter);
    bar->addSpacing(12);
    bar->addWidget(btSave);
    bar->addStretch(1);
    bar->addWidget(lbFrameCount);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(lvFrames, 1);

    connect(btPause, &QPushButton::toggled, this, [this](bool on) { SetPaused(on); });
    connect(btClear, &QPushButton::clicked, this, [this] { ClearFrames(); });
    connect(cbAddressFilter, &QComboBox::activated, this,
            [this](int index) { SetAddressFilter(cbAddressFilter->itemData(index).toInt()); });
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    ApplyTexts();
}

void TfrmFrameLog::ApplyTexts()
{
    setWindowTitle(msgFrameLogTitle);
    if (!btPause)
        return;   // the controls take their texts when they are made
    btPause->setText(paused_ ? msgFrameLogContinue : msgFrameLogPause);
    btClear->setText(msgFrameLogClear);
    lbAddressFilter->setText(msgFrameLogAddress);
    cbAddressFilter->setItemText(0, msgFrameLogAll);
    btSave->setText(msgSaveText);
    ShowCount();
}

void TfrmFrameLog::setVisible(bool visible)
{
    if (visible)
        EnsureControls();   // before the show, which shows them with the window
    QWidget::setVisible(visible);
}

void TfrmFrameLog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows at once what queued while hidden instead of waiting one timer period.
    FlushFrames();
    TimerFlush->start();
}

void TfrmFrameLog::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    TimerFlush->stop();   // the ring keeps its bound without us
}

void TfrmFrameLog::FlushFrames()
{
    EnsureControls();
    // Nothing is collected while paused: frames stay queued and ShowCount reports them as waiting.
    if (paused_) {
        ShowCount();
        return;
    }
    // Follow the newest frame unless the user has scrolled up to read.
    QScrollBar* scroll = lvFrames->verticalScrollBar();
    // Measured before Collect, because inserted rows raise the maximum and the view would no
    // longer count as at the bottom.
    const bool atBottom = scroll->value() >= scroll->maximum();
    if (model_->Collect() > 0 && atBottom)
        lvFrames->scrollToBottom();
    ShowCount();
}

void TfrmFrameLog::SetPaused(bool paused)
{
    EnsureControls();
    if (paused_ == paused)
        return;
    paused_ = paused;
    // Only needed when called from code: setChecked emits toggled, which calls SetPaused again and
    // returns at the equality test above.
    if (btPause->isChecked() != paused)
        btPause->setChecked(paused);
    btPause->setText(paused_ ? msgFrameLogContinue : msgFrameLogPause);
    if (!paused_)
        FlushFrames();
    ShowCount();
}

void TfrmFrameLog::ClearFrames()
{
    EnsureControls();
    model_->Clear();
    ShowCount();
}

void TfrmFrameLog::SetAddressFilter(int address)
{
    EnsureControls();
    const int index = cbAddressFilter->findData(address);
    // An address with no combo item, such as 40, changes nothing.
    if (index < 0)
        return;
    cbAddressFilter->setCurrentIndex(index);
    // Collected first so that Rebuild, which scans only the ring, also filters the frames queued
    // so far; while paused they stay queued.
    if (!paused_)
        model_->Collect();
    model_->SetFilter(address);
    lvFrames->scrollToBottom();
    ShowCount();
}

void TfrmFrameLog::ShowCount()
{
    QString text = msgFrameLogCount + QString::number(model_->rowCount());
    if (paused_)
        text += QStringLiteral(" (") + msgFrameLogWaiting + QString::number(ring_.Pending()) + QStringLiteral(")");
    lbFrameCount->setText(text);
}

bool TfrmFrameLog::SaveText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    for (int row = 0; row < model_->rowCount(); ++row)
        out << model_->LineAt(row) << '\n';
    out.flush();
    // Write errors show only after the flush, so the result comes from the file's error state.
    return file.error() == QFileDevice::NoError;
}

void TfrmFrameLog::btSaveClick()
{
    const QString path = askSavePath(this, msgSaveText);
    if (path.isEmpty())
        return;
    if (!SaveText(path))
        messageBoxes().ShowError(this, msgSaveFailed + path);
}
