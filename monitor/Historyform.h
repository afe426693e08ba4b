// TfrmHistory: the selected sensor's signal value and threshold over the
// last 10 minutes, alarm periods shaded, the received level in place of the
// signal while the sensor is in alignment mode; walk tests marked on it.
//
// Every good poll adds one point (AddPoll, window thread, cheap); a timer
// redraws the chart once a second and only while the window is
// shown, thinning the lines to about two points per pixel column. The chart
// itself comes from the chart module (HistoryPlot.h), loaded at the first
// redraw; without the module the window says so where the chart would be,
// and the walks and the CSV file still work.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "monitor/History.h"
#include "monitor/HistoryPlot.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class VELTDORSA1;

class TfrmHistory : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHistory(QWidget* parent = nullptr);
    ~TfrmHistory() override;

    // One good poll of the record (window thread, after the status decoding).
    void AddPoll(const VELTDORSA1& record);
    void AddPoint(const HistoryPoint& point);
    void ApplyTexts();
    // Redraws the chart and the walk table now (the timer does it while shown).
    void FlushChart();

    void btWalkClick();
    void StartWalk();
    void StopWalk();
    bool SaveCsv(const QString& path);
    bool SavePng(const QString& path);

    SignalHistory& History() { return history_; }
    // The points drawn for the signal (normal mode) and the level (alignment),
    // over every run of each; for inspection.
    int DrawnSeriesPoints() const;

    // Asks for the file to save to (empty: cancelled); tests replace it.
    std::function<QString(QWidget* parent, const QString& title, const QString& suffix)> askSavePath;

    // The chart's widget once the first redraw has made it (or the notice
    // that the chart module is missing); nullptr before.
    QWidget* cvHistory = nullptr;
    QPushButton* btWalk = nullptr;
    QPushButton* btSaveCsv = nullptr;
    QPushButton* btSavePng = nullptr;
    QTableWidget* tbWalks = nullptr;
    QTimer* TimerChart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Makes the chart at the first redraw; false without the chart module.
    bool EnsurePlot();
    void ShowWalks();
    void Save(const QString& suffix);

    SignalHistory history_;
    bool dirty_ = true;
    int currentAddress_ = -1;
    bool levelRead_ = false;   // the sensor at currentAddress_ has reported a level

    QVBoxLayout* column_ = nullptr;
    std::unique_ptr<HistoryPlot> plot_;
    QLabel* noChart_ = nullptr;   // in the chart's place when the module is missing
};
