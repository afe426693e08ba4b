// A vertical bar gauge filling from the bottom, with a thin dark frame.
#pragma once

#include <QWidget>

#include "platform/Colors.h"

class TCGauge : public QWidget {
    Q_OBJECT
public:
    static constexpr TColor DefaultBackColor = 0xE6E6E6;

    explicit TCGauge(QWidget* parent = nullptr);

    // The progress is kept as given; drawing clamps it to 0..MaxValue().
    void SetProgress(int progress);
    int Progress() const { return progress_; }
    void SetMaxValue(int maxValue);
    int MaxValue() const { return maxValue_; }
    void SetForeColor(TColor color);
    TColor ForeColor() const { return foreColor_; }
    void SetBackColor(TColor color);
    TColor BackColor() const { return backColor_; }

    // Rows painted in the fore colour, counted from the bottom edge:
    // height * min(progress, max) / max, 0 for a negative progress or max <= 0.
    int FilledHeight() const;

    QSize sizeHint() const override { return {16, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
    int maxValue_ = 100;
    TColor foreColor_ = clGreenNorm;
    TColor backColor_ = DefaultBackColor;
};
