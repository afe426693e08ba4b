// The chart module: the signal history drawn with Qt Charts (see HistoryPlot.h).
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include "monitor/HistoryPlot.h"

namespace {

const QColor kSignalColour(0x1F, 0x8A, 0x4C);
const QColor kLevelColour(0x2F, 0x6F, 0xA8);
const QColor kThresholdColour(0xC0, 0x30, 0x30);
const QColor kAlarmShade(0xE0, 0x40, 0x40, 60);

// Both the chart view and the plot interface, so Widget() can return the object itself. The view
// owns its QChart after setChart, and the series it keeps pointers to belong to that chart.
class ChartPlot : public QChartView, public HistoryPlot {
public:
    explicit ChartPlot(QWidget* parent) : QChartView(parent)
    {
        setObjectName("cvHistory");
        setRenderHint(QPainter::Antialiasing, false);   // a redraw a second stays cheap
        chart_ = new QChart;
        chart_->setObjectName("chHistory");
        chart_->legend()->setAlignment(Qt::AlignBottom);
        chart_->setMargins(QMargins(4, 4, 4, 4));
        axisTime_ = new QDateTimeAxis(chart_);
        axisTime_->setFormat(QStringLiteral("HH:mm:ss"));
        axisTime_->setTickCount(6);
        axisValue_ = new QValueAxis(chart_);
        axisValue_->setRange(0, kHistoryValueTop);
        axisValue_->setLabelFormat(QStringLiteral("%d"));
        axisValue_->setTickCount(6);
        chart_->addAxis(axisTime_, Qt::AlignBottom);
        chart_->addAxis(axisValue_, Qt::AlignLeft);

        // The alarm shading first, so the lines are drawn over it.
        alarmEdge_ = new QLineSeries(chart_);
        // With only the edge as its outline, the area under the alarm edge line is shaded, so
        // periods raised to the value top appear as bands.
        alarmArea_ = new QAreaSeries(alarmEdge_);
        alarmArea_->setPen(Qt::NoPen);
        alarmArea_->setBrush(kAlarmShade);
        chart_->addSeries(alarmArea_);
        alarmArea_->attachAxis(axisTime_);
        alarmArea_->attachAxis(axisValue_);

        threshold_ = new QLineSeries(chart_);
        threshold_->setPen(QPen(kThresholdColour, 2, Qt::DashLine));
        chart_->addSeries(threshold_);
        threshold_->attachAxis(axisTime_);
        threshold_->attachAxis(axisValue_);
        // One signal and one level series exist from the start, so each kind has its legend entry
        // and Draw can always reach levelRuns_[0].
        RunSeries(false, 0);
        RunSeries(true, 0);
        setChart(chart_);   // the view owns the chart from here on
    }

    QWidget* Widget() override { return this; }

    // Read from the chart's current layout, so it reflects the view's size only once the view has
    // been laid out.
    int PlotWidth() const override { return static_cast<int>(chart_->plotArea().width()); }

    void SetTexts(const HistoryPlotTexts& texts) override
    {
        // Kept so that series RunSeries adds later get the same names.
        texts_ = texts;
        for (auto* s : signalRuns_)
            s->setName(texts.signal);
        for (auto* s : levelRuns_)
            s->setName(texts.level);
        threshold_->setName(texts.threshold);
        alarmArea_->setName(texts.alarm);
        axisTime_->setTitleText(texts.time);
        // Qt renumbers the legend when names change: keep one entry per kind.
        for (auto* pool : {&signalRuns_, &levelRuns_})
            for (size_t i = 1; i < pool->size(); ++i)
                HideFromLegend((*pool)[i]);
    }

    void Draw(const HistoryLines& lines) override
    {
        axisTime_->setRange(QDateTime::fromMSecsSinceEpoch(lines.fromMs), QDateTime::fromMSecsSinceEpoch(lines.toMs));
        Fill(false, lines.signalRuns);
        Fill(true, lines.levelRuns);
        // The level's legend entry shows only while the picture has alignment runs.
        for (auto* marker : chart_->legend()->markers(levelRuns_[0]))
            marker->setVisible(!lines.levelRuns.empty());
        threshold_->replace(lines.threshold);
        // Replacing the edge's points reshapes the shaded area built on it.
        alarmEdge_->replace(lines.alarmEdge);
    }

    int DrawnPoints() const override
    {
        int n = 0;
        // Cleared leftover series hold no points and add nothing to the count.
        for (const auto* pool : {&signalRuns_, &levelRuns_})
            for (const auto* s : *pool)
                n += static_cast<int>(s->count());
        return n;
    }

private:
    void HideFromLegend(QLineSeries* series)
    {
        for (auto* marker : chart_->legend()->markers(series))
            marker->setVisible(false);
    }

    QLineSeries* RunSeries(bool level, size_t index)
    {
        auto& pool = level ? levelRuns_ : signalRuns_;
        // Grows the pool up to index and never shrinks it. Series after the first are hidden from
        // the legend, so only one entry of each kind shows there.
        while (pool.size() <= index) {
            auto* series = new QLineSeries(chart_);
            series->setPen(QPen(level ? kLevelColour : kSignalColour, 2));
            series->setName(level ? texts_.level : texts_.signal);
            chart_->addSeries(series);
            series->attachAxis(axisTime_);
            series->attachAxis(axisValue_);
            if (!pool.empty())   // one legend entry per kind
                HideFromLegend(series);
            pool.push_back(series);
        }
        return pool[index];
    }

    // Each run its own line; the lines left over from a longer picture are emptied.
    void Fill(bool level, const std::vector<QList<QPointF>>& runs)
    {
        for (size_t i = 0; i < runs.size(); ++i)
            RunSeries(level, i)->replace(runs[i]);
        auto& pool = level ? levelRuns_ : signalRuns_;
        // Series beyond this picture's runs are emptied rather than removed, so a later picture
        // with more runs can reuse them.
        for (size_t i = runs.size(); i < pool.size(); ++i)
            pool[i]->clear();
    }

    HistoryPlotTexts texts_;
    QChart* chart_ = nullptr;
    QDateTimeAxis* axisTime_ = nullptr;
    QValueAxis* axisValue_ = nullptr;
    QLineSeries* threshold_ = nullptr;
    QLineSeries* alarmEdge_ = nullptr;
    QAreaSeries* alarmArea_ = nullptr;
    std::vector<QLineSeries*> signalRuns_;
    std::vector<QLineSeries*> levelRuns_;
};

} // namespace

// Declared extern "C" so the loader can find it by its plain name. The returned plot, whose widget
// is a child of parent, belongs to the caller.
extern "C" Q_DECL_EXPORT HistoryPlot* veltCreateHistoryPlot(QWidget* parent)
{
    return new ChartPlot(parent);
}
