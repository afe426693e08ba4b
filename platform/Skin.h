// The window's look: a calm brushed-aluminium skin, chosen per widget by a
// "skin section" (a string property the skin's style draws by). The skin is
// drawn in code over Qt's Fusion style: no style sheet is parsed or matched,
// which keeps the window's start quick.
//
// Sections:
//   FORM           window background
//   PANEL          raised aluminium panel
//   PANEL_LOW      recessed, slightly darker panel
//   SCROLLSLIDERH  push button, normal look
//   UPDOWNBTN      push button under the mouse (see HoverSkin)
//   SPEEDBUTTON    flat tool button
//   EDIT           line and text edits, spin boxes
//   COMBOBOX       drop-down lists
//   GAUGE          progress bars
//   TRACKBAR       sliders
//   STATUSBAR      the status bar
#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QApplication;
class QStyle;
class QWidget;

// Name of the dynamic property that holds a widget's section.
inline constexpr char kSkinSectionProperty[] = "skinSection";

// Sets the section and re-polishes the widget so the look changes at once.
// A null widget is ignored.
void SetSkinSection(QWidget* widget, const QString& section);
QString SkinSection(const QWidget* widget);

// A new instance of the skin's style (Fusion with the sections drawn on top);
// the caller owns it.
QStyle* NewSkinStyle();

// The skin's style for the whole application.
void ApplySkin(QApplication& app);

// A control takes its parent's font only where the parent was given a font
// of its own (a window's design font); else what it does not set itself
// comes from the application's font. The skin's style settles this when it
// polishes a control; this settles it earlier, for a control whose polish is
// put off until it is first shown, so that its size, asked before that,
// comes out the same. Nothing happens unless the skin's style is in use.
void SettleSkinFont(QWidget* widget);

// For a container (a panel) made before what it holds: gives it the
// application's font and text colours, which is what the rule above gives
// the controls it will hold, so that they start with them and need no change
// when they are polished.
void HoldApplicationFont(QWidget* container);

// Gives a push button the hover look: entering it switches its section to
// UPDOWNBTN, leaving it back to SCROLLSLIDERH. Nothing else of the button is
// touched. The filter is owned by the button.
class HoverSkin : public QObject {
    Q_OBJECT
public:
    // Installs the filter once per button; a button without a section gets
    // SCROLLSLIDERH, its normal look.
    static void Attach(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HoverSkin(QObject* parent) : QObject(parent) {}
};
