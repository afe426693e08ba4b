/*
 * Draws a row of fixed-width panels, each with a separator, a sunken frame and a text that shrinks
 * to fit. It also shows a panel's text as its tool tip and reports which panel a click fell on.
 * Every panel's place comes from PanelRect, which sums widths through PanelLeft, and PanelAt finds
 * the panel under an x by scanning those rectangles, so painting, tool tips and clicks all agree
 * on where a panel is. texts_ holds exactly one entry per width from construction on, which the
 * index checks rely on.
 */
#include "platform/StatusBar.h"

#include <QMouseEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

#include <algorithm>

#include "platform/Skin.h"

namespace {
const QColor kShadow(0xa3, 0xa9, 0xb0);
const QColor kLight(0xf8, 0xf9, 0xfa);
const QColor kSeparator(0xb9, 0xbe, 0xc4);
constexpr int kTextMargin = 4;
}

TStatusBar::TStatusBar(const QList<int>& widths, QWidget* parent)
    : QWidget(parent), widths_(widths)
{
    // Negative widths become 0 so that PanelLeft's running sum never moves left; a zero-width
    // panel, unless it is the last, is never painted or hit.
    for (int& w : widths_)
        w = std::max(w, 0);
    // One empty text per panel keeps texts_ indexable by any valid panel index.
    for (int i = 0; i < widths_.size(); ++i)
        texts_.append(QString());
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SetSkinSection(this, QStringLiteral("STATUSBAR"));
}

void TStatusBar::SetPanelText(int panel, const QString& text)
{
    // An unchanged text costs no repaint, and a changed one repaints only its own panel.
    if (panel < 0 || panel >= PanelCount() || texts_[panel] == text)
        return;
    texts_[panel] = text;
    update(PanelRect(panel));
}

QString TStatusBar::PanelText(int panel) const
{
    if (panel < 0 || panel >= PanelCount())
        return QString();
    return texts_[panel];
}

int TStatusBar::PanelLeft(int panel) const
{
    int x = 0;
    // With widths {100, 50, 80}, panel 2 starts at 150, and PanelLeft(3) is 230, the width that
    // sizeHint asks for.
    for (int i = 0; i < panel; ++i)
        x += widths_[i];
    return x;
}

QRect TStatusBar::PanelRect(int panel) const
{
    if (panel < 0 || panel >= PanelCount())
        return QRect();
    const int left = PanelLeft(panel);
    int width = widths_[panel];
    // With those widths in a bar 400 wide, the last panel gets max(80, 400 - 150) = 250.
    if (panel == PanelCount() - 1)
        width = std::max(width, this->width() - left);
    return QRect(left, 0, width, height());
}

int TStatusBar::PanelAt(int x) const
{
    if (x < 0)
        return -1;
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect r = PanelRect(i);
        // right() is left + width - 1, so both edges count as inside and a zero-width rectangle
        // matches no x.
        if (x >= r.left() && x <= r.right())
            return i;
    }
    return -1;
}

QSize TStatusBar::sizeHint() const
{
    return {PanelLeft(PanelCount()), BarHeight};
}

void TStatusBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The skin's background for this section.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    const QColor text = palette().color(QPalette::WindowText);
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect whole = PanelRect(i);
        if (whole.width() <= 0 || !whole.intersects(event->rect()))
            continue;
        // The separator is the panel's last column; the sunken frame is inside it.
        painter.setPen(kSeparator);
        painter.drawLine(whole.right(), 1, whole.right(), whole.bottom() - 1);
        // For a panel 100 by 22 at x 0, the frame runs from (1,2) to (97,19), which leaves the
        // separator column and a one-pixel gap beside it.
        const QRect frame = whole.adjusted(1, 2, -2, -2);
        if (frame.width() < 2 || frame.height() < 2)
            continue;
        painter.setPen(kShadow);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(kLight);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());

        const QRect textRect = frame.adjusted(kTextMargin, 1, -kTextMargin, -1);
        if (texts_[i].isEmpty() || textRect.width() <= 0)
            continue;
        painter.setPen(text);
        // A text longer than its panel takes a smaller font, down to 8 pixels,
        // and is cut with an ellipsis only then (its tool tip shows it whole).
        QFont font = this->font();
        // Pixel size is read through QFontInfo so that a font given in points shrinks too, one
        // pixel at a time.
        for (int px = QFontInfo(font).pixelSize();
             px > 8 && QFontMetrics(font).horizontalAdvance(texts_[i]) > textRect.width();)
            font.setPixelSize(--px);
        painter.setFont(font);
        const QString shown = QFontMetrics(font).elidedText(texts_[i], Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}

bool TStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Outside every panel, PanelAt gives -1 and PanelText gives an empty text, so the tip is
        // hidden; returning true keeps the widget's own tool tip from showing.
        const QString tip = PanelText(PanelAt(help->pos().x()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void TStatusBar::mousePressEvent(QMouseEvent* event)
{
    emit clicked(PanelAt(qFloor(event->position().x())));
    QWidget::mousePressEvent(event);
}
