/*
 * Paints the whole widget in one brush colour and repaints only when that colour changes. Every
 * mouse press is signalled before the event is passed on to QWidget.
 */
#include "platform/Shape.h"

#include <QMouseEvent>
#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetBrushColor(TColor color)
{
    if (color == brushColor_)
        return;
    brushColor_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(brushColor_));
}

void TShape::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown();
    QWidget::mousePressEvent(event);
}
