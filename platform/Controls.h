// The window's control kinds: thin Qt widgets that carry a skin section and
// report the clicks and mouse presses the handlers listen to.
#pragma once

class QPainter;

#include <QCheckBox>
#include <initializer_list>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "platform/Gauge.h"
#include "platform/Shape.h"
#include "platform/Skin.h"
#include "platform/StatusBar.h"

// A panel: a plain container with a skin section.
class TsPanel : public QFrame {
    Q_OBJECT
public:
    explicit TsPanel(QWidget* parent = nullptr);
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// How a caption is drawn in its place: with the control's own font and
// text when they fit; else a label wraps its words and, if that is not
// enough, takes a smaller font; a button takes a smaller font or two lines.
// fits is false only when even the smallest font leaves the text cut.
struct CaptionFit {
    QFont font;
    QString text;
    int flags = 0;   // Qt::AlignmentFlag | Qt::TextFlag
    QRect area;      // where the text goes, in the control's coordinates
    bool fits = true;
};
// The fit of a TsLabel's or a push button's caption; for other controls the
// control's own font and text over its whole rectangle.
CaptionFit FitCaption(const QWidget* control);
// Smallest pixel size a caption is shrunk to.
constexpr int MinCaptionPixelSize = 7;

// A caption. Transparent over its panel; multi-line texts keep their breaks.
// A text longer than its place wraps (see CaptionFit).
class TsLabel : public QLabel {
    Q_OBJECT
public:
    explicit TsLabel(QWidget* parent = nullptr);
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A framed static text that shows a figure (letter, speed, number).
class TsStaticText : public TsLabel {
    Q_OBJECT
public:
    explicit TsStaticText(QWidget* parent = nullptr);
    // Background of the box.
    void SetColor(TColor color);
    TColor Color() const { return color_; }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    TColor color_ = 15921906;
};

// The system's scroll-bar grey, the design colour of some figures.
constexpr TColor clScrollBar = 0xC8C8C8;

// A picture; reports presses, moves and releases for the sliders.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
signals:
    void clicked();
    void mouseDown(QPoint pos);
    void mouseMove(QPoint pos);
    void mouseUp(QPoint pos);
protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// An invisible surface over a gauge that reports clicks with their place.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);
signals:
    void mouseDown(QPoint pos);
    void clicked(QPoint pos);
protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Draws nothing but a frame while it has the keyboard focus.
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A push button; a caption too long for it is drawn smaller or on two lines.
class TsButton : public QPushButton {
    Q_OBJECT
public:
    explicit TsButton(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

class TsSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TsSpeedButton(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

// The keyboard focus ring of the window's own controls: a clear blue frame
// inside the control's rectangle. Every control kind that takes the focus
// (buttons, speed buttons, edits, lists, check and radio buttons, track bars
// and the scales' click areas) draws it over its own look while focused.
void DrawFocusRing(QPainter& p, const QRect& r);

class TsEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TsEdit(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

class TsComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TsComboBox(QWidget* parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
protected:
    void paintEvent(QPaintEvent* e) override;
signals:
    // The drop-down list is about to open (its items may still change).
    void droppingDown();
    // The drop-down list has closed.
    void closedUp();
};

class TsProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TsProgressBar(QWidget* parent = nullptr);
};

class TsTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TsTrackBar(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

// A separator line.
class TsBevel : public QFrame {
    Q_OBJECT
public:
    explicit TsBevel(QWidget* parent = nullptr);
};

class TsRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TsRadioButton(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

class TsCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TsCheckBox(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

using TsStatusBar = TStatusBar;

// Sets the font colour of a control.
void SetFontColor(QWidget* control, TColor color);

// Sets the visible text of any control kind (caption, button text, window title).
void SetCaption(QWidget* control, const QString& text);
QString Caption(const QWidget* control);

// Sets a control's font size given in points, as the window's design gives
// font sizes (96 dots per inch: a point is 4/3 of a pixel).
void SetPointSize(QWidget* control, int points);

// Shows or hides every control of the list.
void ShowAll(std::initializer_list<QWidget*> controls);
void HideAll(std::initializer_list<QWidget*> controls);
