#include "platform/Skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace {
const QString kNormalButton = QStringLiteral("SCROLLSLIDERH");
const QString kHoverButton = QStringLiteral("UPDOWNBTN");

// Every rule names the widget class it is for: the style sheet engine then
// checks each widget against its own class's rules only, which keeps the
// window's start quick.
//
// Palette of the skin:
//   #f3f4f6 .. #d9dce0   aluminium greys, light to dark
//   #a7adb4 / #c4c8cd    borders, strong / soft
//   #2b2f33              text
//   #9aa0a6              disabled text
//   #5b7088              accent: muted blue-grey
//   #6f9a6a .. #5c8a58   muted green of gauges
const char kStyleSheet[] = R"QSS(
QWidget[skinSection="FORM"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f4f6, stop:1 #dde0e4);
    color: #2b2f33;
}

QFrame[skinSection="PANEL"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f1f2f4, stop:0.5 #e9ebee, stop:1 #e1e4e8);
    border: 1px solid #c4c8cd;
    color: #2b2f33;
}

QFrame[skinSection="PANEL_LOW"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d9dce0, stop:1 #e4e6e9);
    border: 1px solid #c4c8cd;
    border-top-color: #a7adb4;
    border-left-color: #a7adb4;
    color: #2b2f33;
}

QAbstractButton[skinSection="SCROLLSLIDERH"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f8f9, stop:1 #dde0e4);
    color: #2b2f33;
    border: 1px solid #a7adb4;
    border-radius: 3px;
    padding: 3px 10px;
}
QAbstractButton[skinSection="SCROLLSLIDERH"]:pressed,
QAbstractButton[skinSection="SCROLLSLIDERH"]:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d9dce0, stop:1 #e6e8eb);
}
QAbstractButton[skinSection="SCROLLSLIDERH"]:focus {
    border-color: #7d8ea2;
}

QAbstractButton[skinSection="UPDOWNBTN"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e8ebee);
    color: #2b2f33;
    border: 1px solid #5b7088;
    border-radius: 3px;
    padding: 3px 10px;
}
QAbstractButton[skinSection="UPDOWNBTN"]:pressed,
QAbstractButton[skinSection="UPDOWNBTN"]:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d9dce0, stop:1 #e6e8eb);
}

QAbstractButton[skinSection="SCROLLSLIDERH"]:disabled,
QAbstractButton[skinSection="UPDOWNBTN"]:disabled {
    background: #eceef0;
    color: #9aa0a6;
    border-color: #c4c8cd;
}

QToolButton[skinSection="SPEEDBUTTON"] {
    background: transparent;
    color: #2b2f33;
    border: 1px solid transparent;
    border-radius: 3px;
    padding: 2px;
}
QToolButton[skinSection="SPEEDBUTTON"]:hover {
    background: #f7f8fa;
    border-color: #b7c0ca;
}
QToolButton[skinSection="SPEEDBUTTON"]:pressed,
QToolButton[skinSection="SPEEDBUTTON"]:checked {
    background: #d9dce0;
    border-color: #a7adb4;
}
QToolButton[skinSection="SPEEDBUTTON"]:disabled {
    color: #9aa0a6;
}

QLineEdit[skinSection="EDIT"] {
    background: #f2f2f2;
    color: #2b2f33;
    border: 1px solid #a7adb4;
    padding: 1px 3px;
    selection-background-color: #5b7088;
    selection-color: #ffffff;
}
QLineEdit[skinSection="EDIT"]:focus {
    border-color: #5b7088;
}
QLineEdit[skinSection="EDIT"]:disabled {
    background: #e6e8eb;
    color: #9aa0a6;
}

QComboBox[skinSection="COMBOBOX"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f8f9, stop:1 #e4e6e9);
    color: #2b2f33;
    border: 1px solid #a7adb4;
    border-radius: 3px;
    padding: 1px 4px;
    selection-background-color: #5b7088;
    selection-color: #ffffff;
}
QComboBox[skinSection="COMBOBOX"]:focus {
    border-color: #5b7088;
}
QComboBox[skinSection="COMBOBOX"]:disabled {
    color: #9aa0a6;
    border-color: #c4c8cd;
}
QComboBox[skinSection="COMBOBOX"] QAbstractItemView {
    background: #f7f8f9;
    color: #2b2f33;
    border: 1px solid #a7adb4;
    selection-background-color: #5b7088;
    selection-color: #ffffff;
}

QProgressBar[skinSection="GAUGE"] {
    background: #d9dce0;
    color: #2b2f33;
    border: 1px solid #a7adb4;
    border-radius: 2px;
    text-align: center;
}
QProgressBar[skinSection="GAUGE"]::chunk {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7ea879, stop:1 #5c8a58);
}

QSlider[skinSection="TRACKBAR"] {
    background: transparent;
}
QSlider[skinSection="TRACKBAR"]::groove:horizontal {
    height: 4px;
    background: #c9cdd2;
    border: 1px solid #a7adb4;
    border-radius: 2px;
}
QSlider[skinSection="TRACKBAR"]::groove:vertical {
    width: 4px;
    background: #c9cdd2;
    border: 1px solid #a7adb4;
    border-radius: 2px;
}
QSlider[skinSection="TRACKBAR"]::handle:horizontal {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafbfc, stop:1 #d9dce0);
    border: 1px solid #7d8994;
    border-radius: 3px;
    width: 10px;
    margin: -6px 0;
}
QSlider[skinSection="TRACKBAR"]::handle:vertical {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #fafbfc, stop:1 #d9dce0);
    border: 1px solid #7d8994;
    border-radius: 3px;
    height: 10px;
    margin: 0 -6px;
}
QSlider[skinSection="TRACKBAR"]::handle:hover {
    border-color: #5b7088;
}

TStatusBar[skinSection="STATUSBAR"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8eaed, stop:1 #d9dce0);
    color: #2b2f33;
    border-top: 1px solid #c4c8cd;
}
)QSS";
}

void SetSkinSection(QWidget* widget, const QString& section)
{
    if (!widget)
        return;
    widget->setProperty(kSkinSectionProperty, section);
    // Property selectors are evaluated when a widget is polished; a widget
    // not polished yet picks the section up when it first is.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

QString SkinSection(const QWidget* widget)
{
    return widget ? widget->property(kSkinSectionProperty).toString() : QString();
}

QString SkinStyleSheet()
{
    return QString::fromUtf8(kStyleSheet);
}

void ApplySkin(QApplication& app)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    app.setStyleSheet(SkinStyleSheet());
}

void HoverSkin::Attach(QAbstractButton* button)
{
    if (!button || button->findChild<HoverSkin*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    if (SkinSection(button).isEmpty())
        SetSkinSection(button, kNormalButton);
    button->installEventFilter(new HoverSkin(button));
}

bool HoverSkin::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget) {
        if (event->type() == QEvent::Enter)
            SetSkinSection(widget, kHoverButton);
        else if (event->type() == QEvent::Leave)
            SetSkinSection(widget, kNormalButton);
    }
    return QObject::eventFilter(watched, event);
}
