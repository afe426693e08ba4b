/*
 * Runs the history window: it turns each poll into a HistoryPoint and feeds it to a SignalHistory.
 * Once a second while the window is shown, it turns the stored points into thinned lines and hands
 * them to a chart loaded from a separate module. AddPoll and AddPoint only mark the picture dirty,
 * and FlushChart does the drawing through EnsurePlot, which places the chart or a notice above the
 * buttons at the first redraw. The walk buttons go through StartWalk and StopWalk, which also
 * refresh the walk table, and Save routes both file types through askSavePath.
 */
#include "monitor/Historyform.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "link/Dev.h"
#include "monitor/Threshold.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/Modules.h"
#include "platform/QtTexts.h"
#include "ui/Texts.h"

namespace {

constexpr int RedrawInterval = 1000;   // ms between two redraws of the chart
constexpr int64_t MinimumAxisMs = 60 * 1000;

// Thins a line to its lowest and highest point per bucket of bucketMs, in
// time order, so a long history costs what the screen can show.
void AppendThinned(QList<QPointF>& out, const std::vector<QPointF>& in, double from, double bucketMs)
{
    // Expects points in rising x at or after from. The bucket index is (x - from) / bucketMs
    // truncated, and consecutive points with the same index form one bucket.
    size_t i = 0;
    while (i < in.size()) {
        const auto bucket = static_cast<long long>((in[i].x() - from) / bucketMs);
        size_t j = i;
        size_t lo = i, hi = i;
        while (j < in.size() && static_cast<long long>((in[j].x() - from) / bucketMs) == bucket) {
            if (in[j].y() < in[lo].y())
                lo = j;
            if (in[j].y() > in[hi].y())
                hi = j;
            ++j;
        }
        // Up to two points are kept as they are. A fuller bucket keeps its lowest and highest
        // point in time order: y values 5, 9, 3, 7 give hi at 9 and lo at 3, written 9 then 3.
        // Strict comparisons make the earliest of equal values win, and a flat bucket gives one
        // point.
        if (j - i <= 2) {
            for (size_t k = i; k < j; ++k)
                out.append(in[k]);
        } else {
            out.append(in[std::min(lo, hi)]);
            if (lo != hi)
                out.append(in[std::max(lo, hi)]);
        }
        i = j;
    }
}

QString Seconds(int64_t ms)
{
    // One decimal of seconds, so 1234 ms shows as 1.2.
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

} // namespace

TfrmHistory::TfrmHistory(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmHistory");
    resize(860, 560);

    btWalk = new QPushButton(this);
    btWalk->setObjectName("btWalk");
    btSaveCsv = new QPushButton(this);
    btSaveCsv->setObjectName("btSaveCsv");
    btSavePng = new QPushButton(this);
    btSavePng->setObjectName("btSavePng");
    // Four columns, for number, alarms, first alarm and least margin, titled in ApplyTexts.
    tbWalks = new QTableWidget(0, 4, this);
    tbWalks->setObjectName("tbWalks");
    tbWalks->verticalHeader()->setVisible(false);
    tbWalks->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tbWalks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbWalks->setMaximumHeight(130);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btWalk);
    bar->addStretch(1);
    bar->addWidget(btSaveCsv);
    bar->addWidget(btSavePng);
    // The chart goes above the buttons at the first redraw.
    column_ = new QVBoxLayout(this);
    column_->addLayout(bar);
    column_->addWidget(tbWalks);

    TimerChart = new QTimer(this);
    TimerChart->setObjectName("TimerChart");
    TimerChart->setInterval(RedrawInterval);
    connect(TimerChart, &QTimer::timeout, this, [this] { FlushChart(); });
    connect(btWalk, &QPushButton::clicked, this, [this] { btWalkClick(); });
    connect(btSaveCsv, &QPushButton::clicked, this, [this] { Save(QStringLiteral("csv")); });
    connect(btSavePng, &QPushButton::clicked, this, [this] { Save(QStringLiteral("png")); });

    // Default path prompt: the suggested file is history with the given suffix, and the filter
    // lists only that suffix.
    askSavePath = [](QWidget* owner, const QString& title, const QString& suffix) {
        const QtTextsScope qtTexts;   // the dialog's own texts in the language shown
        return QFileDialog::getSaveFileName(owner, title, QStringLiteral("history.") + suffix,
                                            suffix.toUpper() + QStringLiteral(" (*.") + suffix + QStringLiteral(")"));
    };
    ApplyTexts();
}

TfrmHistory::~TfrmHistory() = default;

std::unique_ptr<HistoryPlot> LoadHistoryPlot(QWidget* parent, QString* path)
{
    using Factory = HistoryPlot* (*)(QWidget*);
    // A null create, from a missing module or symbol, yields an empty pointer so callers fall back
    // to the notice.
    auto create = reinterpret_cast<Factory>(ResolveInModule(QStringLiteral("libveltcharts.so"), "veltCreateHistoryPlot", path));
    return std::unique_ptr<HistoryPlot>(create ? create(parent) : nullptr);
}

bool TfrmHistory::EnsurePlot()
{
    // cvHistory is set on the first call whether or not the module loaded, so loading is tried
    // once and a missing module keeps returning false.
    if (!cvHistory) {
        plot_ = LoadHistoryPlot(this);
        if (plot_) {
            cvHistory = plot_->Widget();
        } else {
            noChart_ = new QLabel(this);
            noChart_->setObjectName("lbNoChart");
            noChart_->setAlignment(Qt::AlignCenter);
            noChart_->setWordWrap(true);
            cvHistory = noChart_;
        }
        // Index 0 puts the chart above the button bar, and stretch 1 gives it the window's spare
        // height.
        column_->insertWidget(0, cvHistory, 1);
        cvHistory->show();   // a child added to a window already shown stays hidden otherwise
        // Called again so the newly made plot or notice gets its texts.
        ApplyTexts();
        // Laid out before the first picture, so that its lines are thinned to its width.
        column_->activate();
    }
    return plot_ != nullptr;
}

void TfrmHistory::ApplyTexts()
{
    setWindowTitle(msgHistoryTitle);
    if (plot_)
        plot_->SetTexts({msgHistorySignal, msgHistoryLevel, msgHistoryThreshold, msgHistoryAlarm, msgHistoryTime});
    if (noChart_)
        noChart_->setText(msgHistoryNoChart);
    btWalk->setText(history_.Walking() ? msgWalkStop : msgWalkStart);
    btSaveCsv->setText(msgSaveCsv);
    btSavePng->setText(msgSavePng);
    tbWalks->setHorizontalHeaderLabels({msgWalkNumber, msgWalkAlarms, msgWalkFirstAlarm, msgWalkMargin});
}

void TfrmHistory::AddPoll(const VELTDORSA1& r)
{
    HistoryPoint p;
    p.timeMs = QDateTime::currentMSecsSinceEpoch();
    p.address = r.address;
    p.mode = r.mode;
    p.signal = r.signalValue;
    // The record keeps the last level it decoded, also another sensor's:
    // a point carries one only once this sensor has reported its own.
    if (p.address != currentAddress_)
        levelRead_ = false;
    // This runs before AddPoint updates currentAddress_, so the address check above still compares
    // against the previous sensor. After a switch, levels are left out until the new sensor sets
    // levelFlag.
    if (r.levelFlag)
        levelRead_ = true;
    if (levelRead_)
        p.level = r.receivedLevel;
    p.thresholdStep = r.thresholdStep;
    // The threshold is stored as a signal value so it plots on the same axis as the signal.
    p.threshold = ThresholdSignal(r.thresholdStep);
    p.alarm = r.alarm != 0;
    AddPoint(p);
}

void TfrmHistory::AddPoint(const HistoryPoint& p)
{
    // Another sensor: its own picture; a walk does not run across sensors.
    if (p.address != currentAddress_) {
        // Closes the walk at the current time before the new sensor's first point goes in.
        if (history_.Walking())
            StopWalk();
        currentAddress_ = p.address;
    }
    history_.Add(p);
    dirty_ = true;
}

void TfrmHistory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Redraws at once on showing instead of waiting a full interval, then keeps redrawing each
    // second. hideEvent stops the timer, but points are still added.
    dirty_ = true;
    FlushChart();
    TimerChart->start();
}

void TfrmHistory::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    TimerChart->stop();
}

void TfrmHistory::FlushChart()
{
    // Runs before the dirty check so a running walk's table updates even when there is nothing new
    // to draw.
    if (history_.Walking())
        ShowWalks();   // the walk under way changes with every poll
    if (!dirty_ || !EnsurePlot())
        return;
    dirty_ = false;

    const auto& points = history_.Points();
    // Taking the later of the clock and the last point keeps a point stamped ahead of the clock on
    // the axis.
    const int64_t now = std::max<int64_t>(QDateTime::currentMSecsSinceEpoch(),
                                          points.empty() ? 0 : points.back().timeMs);
    const int64_t from = now - history_.Span();
    // The axis spans the points of this sensor, at least a minute and at most the span.
    int64_t firstShown = now;
    for (const auto& p : points)
        if (p.address == currentAddress_ && p.timeMs >= from) {
            firstShown = p.timeMs;
            break;
        }
    // With a 600000 ms span and now at 1000000, a first point at 980000 gives min 940000, so the
    // axis shows a full minute. A first point at 500000 gives 500000. With no point of this
    // sensor, firstShown is now and the axis spans one minute.
    const int64_t axisFrom = std::max(from, std::min(firstShown, now - MinimumAxisMs));
    HistoryLines lines;
    lines.fromMs = axisFrom;
    lines.toMs = now;
    // At least 200 columns, so a plot not yet laid out still gets usable buckets; a 60000 ms axis
    // over 600 pixels gives 100 ms buckets.
    const int columns = std::max(200, plot_->PlotWidth());
    const double bucketMs = static_cast<double>(now - axisFrom) / columns;

    // Runs of one kind (signal in normal mode, level in alignment), each its own line.
    std::vector<QPointF> run, threshold;
    bool runLevel = false;
    QList<QPointF>& edge = lines.alarmEdge;
    bool alarmOn = false;
    // Ends the current run as its own thinned line, in the signal or level list by its kind; an
    // empty run adds nothing.
    const auto closeRun = [&] {
        if (run.empty())
            return;
        auto& runs = runLevel ? lines.levelRuns : lines.signalRuns;
        AppendThinned(runs.emplace_back(), run, static_cast<double>(from), bucketMs);
        run.clear();
    };
    for (const auto& p : points) {
        if (p.address != currentAddress_ || p.timeMs < from)
            continue;
        const double x = static_cast<double>(p.timeMs);
        // Modes 1 and 2 both count as alignment, so switching between them keeps one run.
        const bool level = p.mode != 0;
        if (level != runLevel)
            closeRun();
        runLevel = level;
        // In alignment before the sensor has reported a level, the line shows 0.
        run.emplace_back(x, level ? p.level.value_or(0) : p.signal);
        threshold.emplace_back(x, p.threshold);
        // The outline starts at 0 at the first shown point, so the shading has a floor to rise
        // from.
        if (edge.isEmpty())
            edge.append(QPointF(x, 0));
        // Each alarm change adds two points at the same time, giving a vertical step. Off at t1,
        // on at t2 and off at t3 give (t1,0), (t2,0), (t2,255), (t3,255), (t3,0).
        if (p.alarm != alarmOn) {
            edge.append(QPointF(x, alarmOn ? kHistoryValueTop : 0));
            alarmOn = p.alarm;
            edge.append(QPointF(x, alarmOn ? kHistoryValueTop : 0));
        }
    }
    closeRun();
    // Closes the outline at the last shown point; threshold has a point whenever edge does, so
    // back() is valid.
    if (!edge.isEmpty())
        edge.append(QPointF(threshold.back().x(), alarmOn ? kHistoryValueTop : 0));
    AppendThinned(lines.threshold, threshold, static_cast<double>(from), bucketMs);
    plot_->Draw(lines);
    ShowWalks();
}

int TfrmHistory::DrawnSeriesPoints() const
{
    return plot_ ? plot_->DrawnPoints() : 0;
}

void TfrmHistory::ShowWalks()
{
    const auto& walks = history_.Walks();
    // Existing items are reused and their texts are set only when they change, so the per-poll
    // refresh during a walk stays cheap.
    tbWalks->setRowCount(static_cast<int>(walks.size()));
    for (size_t i = 0; i < walks.size(); ++i) {
        const WalkResult& w = walks[i];
        const QString cells[4] = {
            QString::number(w.number),
            QString::number(w.alarms),
            w.firstAlarmMs >= 0 ? Seconds(w.firstAlarmMs) : QStringLiteral("-"),
            w.leastMargin ? QString::number(*w.leastMargin) : QStringLiteral("-"),
        };
        for (int c = 0; c < 4; ++c) {
            auto* item = tbWalks->item(static_cast<int>(i), c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                tbWalks->setItem(static_cast<int>(i), c, item);
            }
            if (item->text() != cells[c])
                item->setText(cells[c]);
        }
    }
    // Keeps the walk under way, in the last row, in view.
    if (history_.Walking() && !walks.empty())
        tbWalks->scrollToBottom();
}

void TfrmHistory::btWalkClick()
{
    if (history_.Walking())
        StopWalk();
    else
        StartWalk();
}

void TfrmHistory::StartWalk()
{
    history_.StartWalk(QDateTime::currentMSecsSinceEpoch());
    btWalk->setText(msgWalkStop);
    ShowWalks();
}

void TfrmHistory::StopWalk()
{
    history_.StopWalk(QDateTime::currentMSecsSinceEpoch());
    btWalk->setText(msgWalkStart);
    ShowWalks();
}

bool TfrmHistory::SaveCsv(const QString& path)
{
    QFile file(path);
    // Truncate replaces an older file rather than leaving its tail.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string csv = history_.Csv();
    // Saving succeeds only if every byte is written and the flush also succeeds.
    return file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) && file.flush();
}

bool TfrmHistory::SavePng(const QString& path)
{
    // Forces a fresh picture so the image matches the current history.
    dirty_ = true;
    FlushChart();
    // Without the module, cvHistory is the notice label, so plot_ is checked to report failure
    // instead of saving the label.
    return plot_ && cvHistory->grab().save(path, "PNG");
}

void TfrmHistory::Save(const QString& suffix)
{
    const bool csv = suffix == QStringLiteral("csv");
    const QString path = askSavePath(this, csv ? msgSaveCsv : msgSavePng, suffix);
    // An empty path means the dialog was cancelled, so nothing is saved or reported.
    if (path.isEmpty())
        return;
    if (!(csv ? SaveCsv(path) : SavePng(path)))
        messageBoxes().ShowError(this, msgSaveFailed + path);
}
