/*
 * Shows every sensor of the line as a fixed-size tile painted from its latest snapshot. The window
 * asks its host for the members, builds one tile per address in ascending order on an eight-column
 * grid, starts the worker's rotation when shown and stops it when hidden or destroyed. Snapshots
 * arrive queued on the window thread through ShowLineSnapshot and are dropped unless they carry
 * the current generation; the rest go to the tile of their address. A half-second timer follows
 * changes of the line and of the shown sensor. Each tile derives its lamp and text from its last
 * snapshot, counts alarm onsets and repaints only on visible change.
 */
#include "monitor/Overviewform.h"

#include <QGuiApplication>
#include <QScreen>

#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "link/Dev.h"
#include "monitor/Levels.h"
#include "platform/Colors.h"
#include "ui/Texts.h"

namespace {

constexpr int TileWidth = 150;
constexpr int TileHeight = 126;   // the last of six lines clear of the thick frame
constexpr int Columns = 8;
// Amber: the lamp of a sensor in alignment mode (not a fault, not the norm).
constexpr TColor clAlignment = 0x00B0FF;

TColor LampColour(TileLamp lamp)
{
    // Waiting has no colour of its own and falls through to grey.
    switch (lamp) {
    case TileLamp::Norm: return clGreenNorm;
    case TileLamp::Alarm: return clRed;
    case TileLamp::Alignment: return clAlignment;
    case TileLamp::NoAnswer: return clSilver;
    case TileLamp::Waiting: break;
    }
    return clGray;
}

QString LevelText(int receivedLevel)
{
    // A negative level means none has been read yet, and the tile line stays empty.
    if (receivedLevel < 0)
        return QString();
    switch (BandOfLevel(receivedLevel)) {
    case LevelBand::NoSignal: return msgOverviewLevelNone;
    case LevelBand::BelowMin: return msgOverviewLevelLow;
    case LevelBand::InRange: return msgOverviewLevelGood;
    case LevelBand::AboveMax: return msgOverviewLevelHigh;
    }
    return QString();
}

// Wall-clock time of a moment of the steady clock, as hours:minutes:seconds.
QString ClockTime(std::chrono::steady_clock::time_point at)
{
    // A steady-clock moment cannot be formatted, so the elapsed time is subtracted from the wall
    // clock now. A moment 90 s ago, read at 12:00:00, shows 11:58:30.
    const auto ago = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - at);
    return QDateTime::currentDateTime().addMSecs(-ago.count()).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// ---- one tile ----

OverviewTile::OverviewTile(int address, uint8_t typeCode, QWidget* parent)
    : QWidget(parent), address_(address), typeCode_(typeCode)
{
    setFixedSize(TileWidth, TileHeight);
    setObjectName(QStringLiteral("tile%1").arg(address));
    // Address and type go into last_ so Lines and Lamp work before any snapshot arrives.
    last_.address = static_cast<uint8_t>(address);
    last_.typeCode = typeCode;
}

void OverviewTile::Take(const LineSnapshot& s)
{
    // An onset is a change from norm to alarm between two answers.
    if (taken_ && s.answered && last_.heard && last_.alarm == 0 && s.alarm != 0)
        ++onsets_;
    // A type code of 0 means not yet identified and keeps the one the tile already has.
    if (s.typeCode != 0)
        typeCode_ = s.typeCode;
    // Lines and Lamp are taken before and after last_ is replaced; comparing them shows whether
    // text or lamp changed. An onset needs a previous snapshot of a sensor heard before with alarm
    // 0, then an answered one with alarm set; a tile's first snapshot never counts.
    const QStringList before = Lines();
    const TileLamp lampBefore = Lamp();
    last_ = s;
    taken_ = true;
    // The signal bar is not part of Lines, so every answered snapshot with a signal value also
    // repaints, since the bar may have moved.
    if (Lines() != before || Lamp() != lampBefore || (s.signalValue >= 0 && s.answered))
        update();
}

void OverviewTile::SetShown(bool shown)
{
    // Repeating the same value, as FollowLine does every half second, causes no repaint.
    if (shown_ == shown)
        return;
    shown_ = shown;
    update();
}

TileLamp OverviewTile::Lamp() const
{
    if (!taken_)
        return TileLamp::Waiting;
    if (!last_.answered)
        return TileLamp::NoAnswer;
    // A transmitter's tile only shows norm, no answer or waiting; its mode and alarm fields are
    // ignored.
    if (typeCode_ != TransmitterTypeCode) {
        if (last_.mode == 1 || last_.mode == 2)
            return TileLamp::Alignment;
        if (last_.alarm)
            return TileLamp::Alarm;
    }
    return TileLamp::Norm;
}

QStringList OverviewTile::Lines() const
{
    QStringList lines;
    lines << QString::number(address_);
    lines << QString::fromStdString(ModelName(typeCode_));
    // The letter is shown one-based, and only once the sensor has ever answered.
    lines << (last_.heard ? msgOverviewLetter + QString::number(last_.letter + 1) : QString());
    switch (Lamp()) {
    case TileLamp::Waiting: lines << QStringLiteral("…"); break;
    case TileLamp::Norm: lines << msgNorm; break;
    case TileLamp::Alarm: lines << msgAlarm; break;
    case TileLamp::Alignment: lines << msgOverviewAlignment; break;
    case TileLamp::NoAnswer: lines << msgOverviewNoAnswer; break;
    }
    if (Lamp() == TileLamp::NoAnswer) {
        lines << (last_.heard ? msgOverviewLastHeard + ClockTime(last_.lastHeard) : msgOverviewNeverHeard);
    } else if (typeCode_ != TransmitterTypeCode && last_.heard) {
        lines << LevelText(last_.receivedLevel);
    } else {
        lines << QString();
    }
    if (typeCode_ != TransmitterTypeCode && last_.heard) {
        // Supply state 3 shows the good verdict and 0 shows nothing; any other value shows the bad
        // verdict.
        lines << (last_.supplyState == 3 ? msgOverviewSupplyOk
                  : last_.supplyState == 0 ? QString()
                                           : msgOverviewSupplyBad);
        lines << msgOverviewAlarms + QString::number(onsets_);
    }
    return lines;
}

void OverviewTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TileLamp lamp = Lamp();
    const QColor fill = ToQColor(LampColour(lamp));
    const bool loud = lamp == TileLamp::Alarm;
    const QColor ink = loud ? Qt::white : Qt::black;
    p.fillRect(rect(), fill);
    // The sensor of the main window has a thick blue frame; a silent one a dark red one.
    if (shown_ || lamp == TileLamp::NoAnswer) {
        p.setPen(QPen(shown_ ? ToQColor(clBlue) : QColor(0x80, 0, 0), 5));
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    } else {
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QStringList lines = Lines();
    QFont big = font();
    big.setPointSize(22);
    big.setBold(true);
    QFont state = font();
    state.setPointSize(lamp == TileLamp::Norm ? 12 : 15);
    state.setBold(true);
    QFont small = font();
    small.setPointSize(8);
    p.setPen(ink);
    p.setFont(big);
    p.drawText(QRect(8, 4, 60, 36), Qt::AlignLeft | Qt::AlignVCenter, lines[0]);
    // The model and letter lines use the width right of the number plus a 14-pixel gap; a long
    // model name is elided in the middle to fit.
    const int numberWidth = QFontMetrics(big).horizontalAdvance(lines[0]) + 14;
    p.setFont(small);
    const QFontMetrics smallMetrics(small);
    const int right = TileWidth - 8 - numberWidth;
    p.drawText(QRect(numberWidth, 6, right, 16), Qt::AlignRight | Qt::AlignVCenter,
               smallMetrics.elidedText(lines[1], Qt::ElideMiddle, right));
    p.drawText(QRect(numberWidth, 22, right, 16), Qt::AlignRight | Qt::AlignVCenter, lines[2]);
    // The state word as large as the tile's width lets it be.
    const QString word = lines[3].toUpper();
    // Starts at 12 points at norm or 15 otherwise, and shrinks a point at a time, down to 8, until
    // the word fits 134 pixels.
    while (state.pointSize() > 8 && QFontMetrics(state).horizontalAdvance(word) > TileWidth - 16)
        state.setPointSize(state.pointSize() - 1);
    p.setFont(state);
    p.drawText(QRect(8, 40, TileWidth - 16, 22), Qt::AlignLeft | Qt::AlignVCenter, word);
    // The signal against its threshold: the gauge's arithmetic, laid on its side.
    int y = 64;
    if (typeCode_ != TransmitterTypeCode && last_.heard && last_.signalValue >= 0) {
        const QRect bar(8, y, TileWidth - 16, 8);
        p.fillRect(bar, QColor(0xF0, 0xF0, 0xF0));
        // Progress is clamped to the gauge maximum so the fill never exceeds the bar. The black
        // mark stands at the threshold on the same scale, and the fill turns red once
        // SignalPassesThreshold says so.
        const int progress = std::min(GaugeProgress(last_.thresholdStep, last_.signalValue), GaugeMaximum);
        const int filled = bar.width() * progress / GaugeMaximum;
        const bool over = SignalPassesThreshold(last_.thresholdStep, last_.signalValue);
        p.fillRect(QRect(bar.left(), bar.top(), filled, bar.height()), ToQColor(over ? clRed : clGreenNorm));
        const int mark = bar.left() + static_cast<int>(bar.width() * ThresholdLineProgress / GaugeMaximum);
        p.fillRect(QRect(mark - 1, bar.top() - 2, 2, bar.height() + 4), Qt::black);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    }
    y += 10;
    p.setPen(ink);
    p.setFont(small);
    for (int i = 4; i < lines.size(); ++i, y += 14)
        p.drawText(QRect(8, y, TileWidth - 16, 14), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

void OverviewTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button chooses; the window hands the address to the host.
    if (event->button() == Qt::LeftButton)
        emit chosen(address_);
}

// ---- the window ----

TfrmOverview::TfrmOverview(std::unique_ptr<OverviewHost> host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host))
{
    setObjectName(QStringLiteral("frmOverview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    lbHint = new QLabel(this);
    lbHint->setObjectName(QStringLiteral("lbOverviewHint"));
    layout->addWidget(lbHint);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    grid_ = new QWidget(scroll_);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setSpacing(6);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(grid_);
    layout->addWidget(scroll_, 1);
    // Without a parent or screen, a 16384-pixel square room is used, so StartSize keeps the full
    // size.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(StartSize(screen ? screen->availableGeometry().size() : QSize(1 << 14, 1 << 14)));
    TimerFollow = new QTimer(this);
    // Fires every half second while the window is shown: showEvent starts it and hideEvent stops
    // it.
    TimerFollow->setInterval(500);
    connect(TimerFollow, &QTimer::timeout, this, [this] { FollowLine(); });
    ApplyTexts();
}

QSize TfrmOverview::StartSize(const QSize& room)
{
    // The frame and title bar that the window manager adds take about this.
    const QSize decoration(16, 48);
    // The full size is 8 × 156 + 40 = 1288 by 4 × 132 + 60 = 588. On a 1024 × 768 available area
    // it is bounded to 1008 × 588.
    const QSize full(Columns * (TileWidth + 6) + 40, 4 * (TileHeight + 6) + 60);
    return full.boundedTo(room - decoration);
}

TfrmOverview::~TfrmOverview()
{
    // Ends the rotation through the host, as hideEvent does, before the tiles go.
    host_->StopRotation();
}

void TfrmOverview::ApplyTexts()
{
    setWindowTitle(msgOverviewTitle);
    lbHint->setText(msgOverviewHint);
    // Tiles read their texts at paint time, so a repaint is all a language change needs.
    for (auto& [address, tile] : tiles_)
        tile->update();
}

std::vector<int> TfrmOverview::TileAddresses() const
{
    std::vector<int> out;
    for (const auto& [address, tile] : tiles_)
        out.push_back(address);
    return out;
}

OverviewTile* TfrmOverview::Tile(int address) const
{
    const auto it = tiles_.find(address);
    return it == tiles_.end() ? nullptr : it->second;
}

void TfrmOverview::Rebuild(const std::vector<LineMember>& members)
{
    // Tiles are deleted and made anew on every rebuild, so pointers from Tile() do not survive it.
    for (auto& [address, tile] : tiles_)
        delete tile;
    tiles_.clear();
    // members_ keeps the host's order, which FollowLine compares against; only the grid uses the
    // sorted copy.
    members_ = members;
    int place = 0;
    std::vector<LineMember> sorted = members;
    std::sort(sorted.begin(), sorted.end(), [](const LineMember& a, const LineMember& b) { return a.address < b.address; });
    for (const LineMember& m : sorted) {
        auto* tile = new OverviewTile(m.address, m.typeCode, grid_);
        connect(tile, &OverviewTile::chosen, this, [this](int address) {
            // A double-click selects the sensor in the main window and marks it at once instead of
            // waiting for the timer.
            host_->ChooseSensor(address);
            FollowLine();
        });
        // Row-major placement: the ninth tile (place 8) goes to row 1, column 0.
        gridLayout_->addWidget(tile, place / Columns, place % Columns);
        tiles_[m.address] = tile;
        ++place;
    }
}

void TfrmOverview::StartRotation()
{
    // The returned generation is the only one ShowLineSnapshot accepts; 0 means the rotation
    // cannot run, and every snapshot is dropped.
    generation_ = host_->StartRotation(members_, this, this);
}

void TfrmOverview::FollowLine()
{
    const std::vector<LineMember> members = host_->LineMembers();
    // Only the address sequence is compared, so a type code learned later causes no rebuild.
    auto sameAddresses = [&] {
        if (members.size() != members_.size())
            return false;
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].address != members_[i].address)
                return false;
        return true;
    };
    if (!sameAddresses()) {
        Rebuild(members);
        // A hidden window only rebuilds; showEvent starts the rotation when it is shown.
        if (isVisible())
            StartRotation();
    }
    const int shown = host_->ShownAddress();
    for (auto& [address, tile] : tiles_)
        tile->SetShown(address == shown);
}

void TfrmOverview::ShowLineSnapshot(const LineSnapshot& snapshot)
{
    // A snapshot whose address has no tile is dropped as well.
    if (snapshot.generation != generation_ || generation_ == 0)
        return;   // sent by a rotation this window has left
    if (OverviewTile* tile = Tile(snapshot.address))
        tile->Take(snapshot);
}

void TfrmOverview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    members_.clear();
    // Rebuild takes the host's current list, so the FollowLine call after it finds the line
    // unchanged and only marks the shown sensor before the rotation starts.
    Rebuild(host_->LineMembers());
    FollowLine();
    StartRotation();
    TimerFollow->start();
}

void TfrmOverview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    TimerFollow->stop();
    host_->StopRotation();
    // Generation 0 makes ShowLineSnapshot drop snapshots still queued from the stopped rotation.
    generation_ = 0;
}
