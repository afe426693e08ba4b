#include "monitor/Historyform.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "link/Dev.h"
#include "monitor/Threshold.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/QtTexts.h"
#include "ui/Texts.h"

namespace {

constexpr int RedrawInterval = 1000;   // ms between two redraws of the chart
constexpr int ValueTop = 255;         // signal, level and threshold are bytes
constexpr int64_t MinimumAxisMs = 60 * 1000;

const QColor kSignalColour(0x1F, 0x8A, 0x4C);
const QColor kLevelColour(0x2F, 0x6F, 0xA8);
const QColor kThresholdColour(0xC0, 0x30, 0x30);
const QColor kAlarmShade(0xE0, 0x40, 0x40, 60);

// Thins a line to its lowest and highest point per bucket of bucketMs, in
// time order, so a long history costs what the screen can show.
void AppendThinned(QList<QPointF>& out, const std::vector<QPointF>& in, double from, double bucketMs)
{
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
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

} // namespace

TfrmHistory::TfrmHistory(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmHistory");
    resize(860, 560);

    chHistory = new QChart;
    chHistory->setObjectName("chHistory");
    chHistory->legend()->setAlignment(Qt::AlignBottom);
    chHistory->setMargins(QMargins(4, 4, 4, 4));
    axisTime_ = new QDateTimeAxis(chHistory);
    axisTime_->setFormat(QStringLiteral("HH:mm:ss"));
    axisTime_->setTickCount(6);
    axisValue_ = new QValueAxis(chHistory);
    axisValue_->setRange(0, ValueTop);
    axisValue_->setLabelFormat(QStringLiteral("%d"));
    axisValue_->setTickCount(6);
    chHistory->addAxis(axisTime_, Qt::AlignBottom);
    chHistory->addAxis(axisValue_, Qt::AlignLeft);

    // The alarm shading first, so the lines are drawn over it.
    alarmEdge_ = new QLineSeries(chHistory);
    alarmArea_ = new QAreaSeries(alarmEdge_);
    alarmArea_->setPen(Qt::NoPen);
    alarmArea_->setBrush(kAlarmShade);
    chHistory->addSeries(alarmArea_);
    alarmArea_->attachAxis(axisTime_);
    alarmArea_->attachAxis(axisValue_);

    threshold_ = new QLineSeries(chHistory);
    QPen dashed(kThresholdColour, 2, Qt::DashLine);
    threshold_->setPen(dashed);
    chHistory->addSeries(threshold_);
    threshold_->attachAxis(axisTime_);
    threshold_->attachAxis(axisValue_);
    RunSeries(false, 0);
    RunSeries(true, 0);

    cvHistory = new QChartView(chHistory, this);
    cvHistory->setObjectName("cvHistory");
    cvHistory->setRenderHint(QPainter::Antialiasing, false);   // a redraw a second stays cheap

    btWalk = new QPushButton(this);
    btWalk->setObjectName("btWalk");
    btSaveCsv = new QPushButton(this);
    btSaveCsv->setObjectName("btSaveCsv");
    btSavePng = new QPushButton(this);
    btSavePng->setObjectName("btSavePng");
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
    auto* column = new QVBoxLayout(this);
    column->addWidget(cvHistory, 1);
    column->addLayout(bar);
    column->addWidget(tbWalks);

    TimerChart = new QTimer(this);
    TimerChart->setObjectName("TimerChart");
    TimerChart->setInterval(RedrawInterval);
    connect(TimerChart, &QTimer::timeout, this, [this] { FlushChart(); });
    connect(btWalk, &QPushButton::clicked, this, [this] { btWalkClick(); });
    connect(btSaveCsv, &QPushButton::clicked, this, [this] { Save(QStringLiteral("csv")); });
    connect(btSavePng, &QPushButton::clicked, this, [this] { Save(QStringLiteral("png")); });

    askSavePath = [](QWidget* owner, const QString& title, const QString& suffix) {
        const QtTextsScope qtTexts;   // the dialog's own texts in the language shown
        return QFileDialog::getSaveFileName(owner, title, QStringLiteral("history.") + suffix,
                                            suffix.toUpper() + QStringLiteral(" (*.") + suffix + QStringLiteral(")"));
    };
    ApplyTexts();
}

TfrmHistory::~TfrmHistory() = default;

QLineSeries* TfrmHistory::RunSeries(bool level, size_t index)
{
    auto& pool = level ? levelRuns_ : signalRuns_;
    while (pool.size() <= index) {
        auto* series = new QLineSeries(chHistory);
        series->setPen(QPen(level ? kLevelColour : kSignalColour, 2));
        series->setName(level ? msgHistoryLevel : msgHistorySignal);
        chHistory->addSeries(series);
        series->attachAxis(axisTime_);
        series->attachAxis(axisValue_);
        if (!pool.empty())   // one legend entry per kind
            for (auto* marker : chHistory->legend()->markers(series))
                marker->setVisible(false);
        pool.push_back(series);
    }
    return pool[index];
}

void TfrmHistory::ApplyTexts()
{
    setWindowTitle(msgHistoryTitle);
    for (auto* s : signalRuns_)
        s->setName(msgHistorySignal);
    for (auto* s : levelRuns_)
        s->setName(msgHistoryLevel);
    threshold_->setName(msgHistoryThreshold);
    alarmArea_->setName(msgHistoryAlarm);
    axisTime_->setTitleText(msgHistoryTime);
    btWalk->setText(history_.Walking() ? msgWalkStop : msgWalkStart);
    btSaveCsv->setText(msgSaveCsv);
    btSavePng->setText(msgSavePng);
    tbWalks->setHorizontalHeaderLabels({msgWalkNumber, msgWalkAlarms, msgWalkFirstAlarm, msgWalkMargin});
    // Qt renumbers the legend when names change: keep one entry per kind.
    for (auto* pool : {&signalRuns_, &levelRuns_})
        for (size_t i = 1; i < pool->size(); ++i)
            for (auto* marker : chHistory->legend()->markers((*pool)[i]))
                marker->setVisible(false);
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
    if (r.levelFlag)
        levelRead_ = true;
    if (levelRead_)
        p.level = r.receivedLevel;
    p.thresholdStep = r.thresholdStep;
    p.threshold = ThresholdSignal(r.thresholdStep);
    p.alarm = r.alarm != 0;
    AddPoint(p);
}

void TfrmHistory::AddPoint(const HistoryPoint& p)
{
    // Another sensor: its own picture; a walk does not run across sensors.
    if (p.address != currentAddress_) {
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
    if (history_.Walking())
        ShowWalks();   // the walk under way changes with every poll
    if (!dirty_)
        return;
    dirty_ = false;

    const auto& points = history_.Points();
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
    const int64_t axisFrom = std::max(from, std::min(firstShown, now - MinimumAxisMs));
    axisTime_->setRange(QDateTime::fromMSecsSinceEpoch(axisFrom), QDateTime::fromMSecsSinceEpoch(now));
    const int columns = std::max(200, static_cast<int>(chHistory->plotArea().width()));
    const double bucketMs = static_cast<double>(now - axisFrom) / columns;

    // Runs of one kind (signal in normal mode, level in alignment), each its own line.
    size_t signalIndex = 0, levelIndex = 0;
    std::vector<QPointF> run, threshold;
    bool runLevel = false;
    QList<QPointF> edge;
    bool alarmOn = false;
    const auto closeRun = [&] {
        if (run.empty())
            return;
        QList<QPointF> thin;
        AppendThinned(thin, run, static_cast<double>(from), bucketMs);
        RunSeries(runLevel, runLevel ? levelIndex++ : signalIndex++)->replace(thin);
        run.clear();
    };
    for (const auto& p : points) {
        if (p.address != currentAddress_ || p.timeMs < from)
            continue;
        const double x = static_cast<double>(p.timeMs);
        const bool level = p.mode != 0;
        if (level != runLevel)
            closeRun();
        runLevel = level;
        run.emplace_back(x, level ? p.level.value_or(0) : p.signal);
        threshold.emplace_back(x, p.threshold);
        if (edge.isEmpty())
            edge.append(QPointF(x, 0));
        if (p.alarm != alarmOn) {
            edge.append(QPointF(x, alarmOn ? ValueTop : 0));
            alarmOn = p.alarm;
            edge.append(QPointF(x, alarmOn ? ValueTop : 0));
        }
    }
    closeRun();
    if (!edge.isEmpty())
        edge.append(QPointF(threshold.back().x(), alarmOn ? ValueTop : 0));
    for (size_t i = signalIndex; i < signalRuns_.size(); ++i)
        signalRuns_[i]->clear();
    for (size_t i = levelIndex; i < levelRuns_.size(); ++i)
        levelRuns_[i]->clear();
    for (auto* marker : chHistory->legend()->markers(levelRuns_[0]))
        marker->setVisible(levelIndex > 0);
    QList<QPointF> thinThreshold;
    AppendThinned(thinThreshold, threshold, static_cast<double>(from), bucketMs);
    threshold_->replace(thinThreshold);
    alarmEdge_->replace(edge);
    ShowWalks();
}

int TfrmHistory::DrawnSeriesPoints() const
{
    int n = 0;
    for (const auto* pool : {&signalRuns_, &levelRuns_})
        for (const auto* s : *pool)
            n += static_cast<int>(s->count());
    return n;
}

void TfrmHistory::ShowWalks()
{
    const auto& walks = history_.Walks();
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string csv = history_.Csv();
    return file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) && file.flush();
}

bool TfrmHistory::SavePng(const QString& path)
{
    dirty_ = true;
    FlushChart();
    return cvHistory->grab().save(path, "PNG");
}

void TfrmHistory::Save(const QString& suffix)
{
    const bool csv = suffix == QStringLiteral("csv");
    const QString path = askSavePath(this, csv ? msgSaveCsv : msgSavePng, suffix);
    if (path.isEmpty())
        return;
    if (!(csv ? SaveCsv(path) : SavePng(path)))
        messageBoxes().ShowError(this, msgSaveFailed + path);
}
