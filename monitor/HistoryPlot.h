// The signal history's chart, drawn with Qt Charts in a module of its own
// (libveltcharts.so) that is loaded when the history window first draws, so
// that the program starts without Qt Charts and the OpenGL libraries behind it.
//
// The history window works out what to draw (the runs of signal and level
// thinned to the pixel columns, the threshold, the alarm edge) and hands it
// over as plain values; the plot only shows them. Window thread.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

// The value axis runs from 0 to this: signal, level and threshold are bytes.
constexpr int kHistoryValueTop = 255;

struct HistoryPlotTexts {
    QString signal, level, threshold, alarm, time;
};

struct HistoryLines {
    int64_t fromMs = 0, toMs = 0;                // the time axis, ms since the epoch
    std::vector<QList<QPointF>> signalRuns;      // one line per run of normal mode
    std::vector<QList<QPointF>> levelRuns;       // one line per run of alignment mode
    QList<QPointF> threshold;
    QList<QPointF> alarmEdge;                    // outline of the shaded alarm periods
};

class HistoryPlot {
public:
    virtual ~HistoryPlot() = default;
    // The chart's widget, a child of the parent it was made with; deleting
    // the plot deletes it.
    virtual QWidget* Widget() = 0;
    // Width of the plotting area in pixels, to thin the lines to.
    virtual int PlotWidth() const = 0;
    virtual void SetTexts(const HistoryPlotTexts& texts) = 0;
    virtual void Draw(const HistoryLines& lines) = 0;
    // The points drawn for the signal and the level, over every run of each.
    virtual int DrawnPoints() const = 0;
};

// A plot from the chart module, with its widget a child of parent; nullptr
// when the module is missing. *path (if given) receives the module's path.
std::unique_ptr<HistoryPlot> LoadHistoryPlot(QWidget* parent, QString* path = nullptr);

// The module's entry point: a new plot, owned by the caller.
extern "C" HistoryPlot* veltCreateHistoryPlot(QWidget* parent);
