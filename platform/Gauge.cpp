/*
 * Draws a vertical fill gauge. Each setter stores its value and schedules a repaint only when the
 * value actually changed. paintEvent fills the background, then the bottom FilledHeight rows in
 * the fore colour, and finally the frame on top.
 */
#include "platform/Gauge.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor kFrame(0x6b, 0x72, 0x7a);
}

TCGauge::TCGauge(QWidget* parent) : QWidget(parent) {}

void TCGauge::SetProgress(int progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
}

void TCGauge::SetMaxValue(int maxValue)
{
    if (maxValue == maxValue_)
        return;
    maxValue_ = maxValue;
    update();
}

void TCGauge::SetForeColor(TColor color)
{
    if (color == foreColor_)
        return;
    foreColor_ = color;
    update();
}

void TCGauge::SetBackColor(TColor color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    update();
}

int TCGauge::FilledHeight() const
{
    if (maxValue_ <= 0 || progress_ <= 0)
        return 0;
    // The product is taken in 64 bits so a tall widget times a large progress cannot overflow.
    // With height 100 and max 120, a progress of 30 fills 100*30/120 = 25 rows, and a progress of
    // 150 is clamped to 120 and fills all 100.
    const qint64 shown = std::min(progress_, maxValue_);
    return static_cast<int>(qint64(height()) * shown / maxValue_);
}

void TCGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, ToQColor(backColor_));
    const int filled = FilledHeight();
    if (filled > 0)
        painter.fillRect(QRect(0, all.height() - filled, all.width(), filled), ToQColor(foreColor_));
    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one so the right and bottom frame lines fall inside the widget.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
}
