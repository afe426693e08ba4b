// A filled rectangle without an outline: indicator lamps and colour swatches.
#pragma once

#include <QWidget>

#include "platform/Colors.h"

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    void SetBrushColor(TColor color);
    TColor BrushColor() const { return brushColor_; }

signals:
    // Any mouse button pressed on the shape (a click-away handler listens to it).
    void mouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TColor brushColor_ = clWhite;
};
