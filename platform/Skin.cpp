/*
 * Draws the application's skin as a QProxyStyle over Fusion. A widget opts in by carrying a
 * section name in the kSkinSectionProperty property. SectionOf maps that name to a Section,
 * SectionFits drops it unless the widget is of the kind that section draws, and every style hook
 * starts from the resulting fitting section. polish sets palettes, attributes and margins for each
 * widget; the drawing and metric overrides paint and size the skinned parts and pass everything
 * else to the base style. SetSkinSection re-polishes an already polished widget, and HoverSkin
 * switches a button between two sections on enter and leave.
 */
#include "platform/Skin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace {
// The two section names HoverSkin swaps between; SectionOf's table maps them to Section::Button
// and Section::HoverButton.
const QString kNormalButton = QStringLiteral("SCROLLSLIDERH");
const QString kHoverButton = QStringLiteral("UPDOWNBTN");
// Marks the item view of a skinned list's drop-down.
constexpr char kComboListProperty[] = "skinComboList";

// Palette of the skin:
//   #f3f4f6 .. #d9dce0   aluminium greys, light to dark
//   #a7adb4 / #c4c8cd    borders, strong / soft
//   #2b2f33              text
//   #9aa0a6              disabled text
//   #5b7088              accent: muted blue-grey
//   #6f9a6a .. #5c8a58   muted green of gauges
const QColor kText(0x2b, 0x2f, 0x33);
const QColor kDisabledText(0x9a, 0xa0, 0xa6);
const QColor kBorder(0xa7, 0xad, 0xb4);
const QColor kSoftBorder(0xc4, 0xc8, 0xcd);
const QColor kAccent(0x5b, 0x70, 0x88);
const QColor kWhite(0xff, 0xff, 0xff);

// None means "not skinned": every hook that gets None falls through to the base style.
enum class Section { None, Form, Panel, PanelLow, Button, HoverButton, SpeedButton, Edit, ComboBox, Gauge, TrackBar, StatusBar };

// A null widget, a missing property or a name not in the table gives None. The comparison is exact
// and case-sensitive, so a lower-case "form" does not match FORM.
Section SectionOf(const QWidget* widget)
{
    if (!widget)
        return Section::None;
    const QVariant value = widget->property(kSkinSectionProperty);
    if (!value.isValid())
        return Section::None;
    const QString name = value.toString();
    static const std::pair<const char*, Section> kNames[] = {
        {"FORM", Section::Form},           {"PANEL", Section::Panel},         {"PANEL_LOW", Section::PanelLow},
        {"SCROLLSLIDERH", Section::Button}, {"UPDOWNBTN", Section::HoverButton}, {"SPEEDBUTTON", Section::SpeedButton},
        {"EDIT", Section::Edit},           {"COMBOBOX", Section::ComboBox},   {"GAUGE", Section::Gauge},
        {"TRACKBAR", Section::TrackBar},   {"STATUSBAR", Section::StatusBar},
    };
    // A linear search over eleven entries, done on each style call that needs the section.
    for (const auto& [text, section] : kNames)
        if (name == QLatin1String(text))
            return section;
    return Section::None;
}

// Each section applies to one kind of widget only, as the look of a kind
// is drawn by that kind's parts.
bool SectionFits(Section section, const QWidget* widget)
{
    switch (section) {
    case Section::None: return false;
    // Form fits any widget, so any widget can carry the form gradient through PE_Widget.
    case Section::Form: return true;
    case Section::Panel:
    case Section::PanelLow: return qobject_cast<const QFrame*>(widget);
    case Section::Button:
    case Section::HoverButton: return qobject_cast<const QAbstractButton*>(widget);
    case Section::SpeedButton: return qobject_cast<const QToolButton*>(widget);
    case Section::Edit: return qobject_cast<const QLineEdit*>(widget);
    case Section::ComboBox: return qobject_cast<const QComboBox*>(widget);
    case Section::Gauge: return qobject_cast<const QProgressBar*>(widget);
    case Section::TrackBar: return qobject_cast<const QSlider*>(widget);
    // Matched through QObject::inherits by class name, which also accepts subclasses of
    // TStatusBar.
    case Section::StatusBar: return widget->inherits("TStatusBar");
    }
    // Reached only for a Section value outside the enumerators.
    return false;
}

// A section name set on the wrong kind of widget, such as EDIT on a button, is treated as None by
// every hook that calls this.
Section FittingSection(const QWidget* widget)
{
    const Section section = SectionOf(widget);
    return SectionFits(section, widget) ? section : Section::None;
}

// A gradient from top to bottom (or left to right) of whatever it fills.
QBrush Gradient(std::initializer_list<std::pair<qreal, QColor>> stops, bool horizontal = false)
{
    // In ObjectBoundingMode the 0..1 coordinates scale to each filled rectangle, so one brush
    // serves any size: (0,0) to (0,1) runs top to bottom, and (0,0) to (1,0) runs left to right.
    QLinearGradient g(0, 0, horizontal ? 1 : 0, horizontal ? 0 : 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    for (const auto& [at, colour] : stops)
        g.setColorAt(at, colour);
    return QBrush(g);
}

// The fill brushes are built anew on each call; each one runs from its first stop's colour at the
// top to its last stop's colour at the bottom.
QBrush FormBackground() { return Gradient({{0, QColor(0xf3, 0xf4, 0xf6)}, {1, QColor(0xdd, 0xe0, 0xe4)}}); }
QBrush PanelBackground()
{
    return Gradient({{0, QColor(0xf1, 0xf2, 0xf4)}, {0.5, QColor(0xe9, 0xeb, 0xee)}, {1, QColor(0xe1, 0xe4, 0xe8)}});
}
QBrush PanelLowBackground() { return Gradient({{0, QColor(0xd9, 0xdc, 0xe0)}, {1, QColor(0xe4, 0xe6, 0xe9)}}); }
QBrush ButtonBackground() { return Gradient({{0, QColor(0xf7, 0xf8, 0xf9)}, {1, QColor(0xdd, 0xe0, 0xe4)}}); }
QBrush HoverButtonBackground() { return Gradient({{0, kWhite}, {1, QColor(0xe8, 0xeb, 0xee)}}); }
QBrush PressedButtonBackground() { return Gradient({{0, QColor(0xd9, 0xdc, 0xe0)}, {1, QColor(0xe6, 0xe8, 0xeb)}}); }
QBrush ComboBackground() { return Gradient({{0, QColor(0xf7, 0xf8, 0xf9)}, {1, QColor(0xe4, 0xe6, 0xe9)}}); }
QBrush StatusBarBackground() { return Gradient({{0, QColor(0xe8, 0xea, 0xed)}, {1, QColor(0xd9, 0xdc, 0xe0)}}); }

// A box: its background over the whole rectangle, then a one-pixel border
// with a colour per edge (an invalid colour: no edge).
struct Edges {
    QColor top, right, bottom, left;
};
Edges Around(const QColor& c) { return {c, c, c, c}; }

// The edges are painted bottom, right, top, left, so at each corner the later edge covers the
// shared pixel. The top edge owns the top-right pixel, the left edge owns both left corners, and
// the right edge owns the bottom-right pixel. For QRect(0,0,10,4), the bottom row is y 3 and the
// right column is x 9.
void DrawBox(QPainter* p, const QRect& r, const QBrush& background, const Edges& edges)
{
    if (background.style() != Qt::NoBrush)
        p->fillRect(r, background);
    if (edges.bottom.isValid())
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), edges.bottom);
    if (edges.right.isValid())
        p->fillRect(QRect(r.right(), r.top(), 1, r.height()), edges.right);
    if (edges.top.isValid())
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), edges.top);
    if (edges.left.isValid())
        p->fillRect(QRect(r.left(), r.top(), 1, r.height()), edges.left);
}

// A box with rounded corners and a one-pixel border of one colour: the
// background fills the rounded shape; the border is straight lines between
// the corners and, in each corner, two eighth-circle arcs (one per edge
// that meets there), which leaves the join of the arcs a shade darker.
void DrawRoundBox(QPainter* p, const QRect& r, const QBrush& background, const QColor& border, int radius)
{
    // save and restore keep antialiasing, pen and brush from leaking into the caller's painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    if (background.style() != Qt::NoBrush) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), radius, radius);
        p->fillPath(path, background);
    }
    // An invalid or fully transparent border colour skips the whole outline and leaves only the
    // fill.
    if (border.isValid() && border.alpha() > 0) {
        // The corners' arcs are drawn inside the border: one pixel less round than the background.
        const int inner = radius - 1;
        // Example: radius 3 gives inner 2 and d 3. On QRect(0,0,20,10) the top line covers x
        // 2..17, the left line covers y 2..7, and the top-right arcs sit in the 3x3 square at
        // (16.5, 0.5). Radius 2 gives inner 1 and d 1.
        const int d = 2 * inner - 1;   // the arcs' circle, along the middle of the border pixels
        p->fillRect(QRect(r.left() + inner, r.top(), r.width() - 2 * inner, 1), border);
        p->fillRect(QRect(r.left() + inner, r.bottom(), r.width() - 2 * inner, 1), border);
        p->fillRect(QRect(r.left(), r.top() + inner, 1, r.height() - 2 * inner), border);
        p->fillRect(QRect(r.right(), r.top() + inner, 1, r.height() - 2 * inner), border);
        p->setPen(QPen(border, 1, Qt::SolidLine, Qt::FlatCap));
        p->setBrush(Qt::NoBrush);
        const qreal left = r.left() + 0.5, top = r.top() + 0.5;
        const qreal right = r.right() - d + 0.5, bottom = r.bottom() - d + 0.5;
        // Qt counts arc angles counter-clockwise from three o'clock, so start 0 is the top-right
        // quarter, 90 the top-left, 180 the bottom-left and 270 the bottom-right.
        const struct { qreal x, y; int start; } corners[] = {{right, top, 0}, {left, top, 90}, {left, bottom, 180}, {right, bottom, 270}};
        for (const auto& c : corners) {
            // drawArc takes angles in sixteenths of a degree, so 45 * 16 is an eighth of a circle.
            p->drawArc(QRectF(c.x, c.y, d, d), c.start * 16, 45 * 16);
            p->drawArc(QRectF(c.x, c.y, d, d), (c.start + 45) * 16, 45 * 16);
        }
    }
    p->restore();
}

// Sets what a look gives the palette, as a style sheet's rule would: a plain
// background colour for the widget's background role (gradients are drawn,
// not passed on), the text colour for its text roles, per group.
void SetLookPalette(QPalette& p, QPalette::ColorGroup group, const QWidget* w, const QBrush& background,
                    const QColor& text)
{
    // Only a solid brush is written into the palette, and QBrush(Qt::transparent) counts as solid,
    // so it does clear the role. A gradient or the empty QBrush() leaves the background role as it
    // was, which is how callers say "the style paints this background".
    if (background.style() == Qt::SolidPattern)
        p.setBrush(group, w->backgroundRole(), background);
    // An invalid text colour, such as the track bar's QColor(), leaves every text role as it was.
    if (text.isValid()) {
        p.setBrush(group, QPalette::ButtonText, text);
        p.setBrush(group, w->foregroundRole(), text);
        p.setBrush(group, QPalette::WindowText, text);
        p.setBrush(group, QPalette::Text, text);
        QColor placeholder = text;
        // The placeholder keeps the text's colour at half its alpha, rounded up: opaque 255 gives
        // (255 + 1) / 2 = 128.
        placeholder.setAlpha((text.alpha() + 1) / 2);
        p.setBrush(group, QPalette::PlaceholderText, placeholder);
    }
}

void SetSelection(QPalette& p, QPalette::ColorGroup group)
{
    p.setBrush(group, QPalette::Highlight, kAccent);
    p.setBrush(group, QPalette::HighlightedText, kWhite);
}

// The palette of a section's widget, enabled and disabled.
void ApplySectionPalette(QWidget* w, Section section)
{
    // Starts from the widget's current palette, so roles not set here keep their values. Active
    // and Inactive get the same colours, and Disabled gets its own.
    QPalette p = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        switch (section) {
        case Section::Form:
        case Section::Panel:
        case Section::PanelLow: break;   // containers: their text colour is not passed on to what they hold
        case Section::StatusBar: SetLookPalette(p, group, w, QBrush(), kText); break;
        case Section::Button:
        case Section::HoverButton:
            // An enabled button gets QBrush(), so its palette background stays untouched and
            // DrawButtonBevel paints the gradient. A disabled one gets the same flat grey that
            // DrawButtonBevel fills.
            SetLookPalette(p, group, w, disabled ? QBrush(QColor(0xec, 0xee, 0xf0)) : QBrush(),
                           disabled ? kDisabledText : kText);
            break;
        case Section::SpeedButton: SetLookPalette(p, group, w, QBrush(Qt::transparent), disabled ? kDisabledText : kText); break;
        case Section::Edit:
            SetLookPalette(p, group, w, QBrush(disabled ? QColor(0xe6, 0xe8, 0xeb) : QColor(0xf2, 0xf2, 0xf2)),
                           disabled ? kDisabledText : kText);
            SetSelection(p, group);
            break;
        case Section::ComboBox:
            SetLookPalette(p, group, w, QBrush(), disabled ? kDisabledText : kText);
            SetSelection(p, group);
            break;
        // A gauge keeps kText even when disabled; only its background role is set, to the groove's
        // grey.
        case Section::Gauge: SetLookPalette(p, group, w, QBrush(QColor(0xd9, 0xdc, 0xe0)), kText); break;
        case Section::TrackBar: SetLookPalette(p, group, w, QBrush(Qt::transparent), QColor()); break;
        case Section::None: break;
        }
    }
    w->setPalette(p);
}

// See SettleSkinFont.
void SettleFont(QWidget* w)
{
    // A child that set no font, under a parent that set none either, gets the application's font
    // for its own class in place of what it would inherit. setFont marks the child WA_SetFont, so
    // its own children then skip this and inherit from it. Windows and parentless widgets are left
    // alone.
    QWidget* parent = w->parentWidget();
    if (parent && !w->isWindow() && !w->testAttribute(Qt::WA_SetFont) && !parent->testAttribute(Qt::WA_SetFont))
        w->setFont(QApplication::font(w));
}

// The text colours of the application's palette, set on the widget.
void SetApplicationTextColours(QWidget* w)
{
    // QApplication::palette(w) is the application palette for w's class. Only the three text roles
    // are copied, in all three groups; setPalette then marks w WA_SetPalette.
    const QPalette application = QApplication::palette(w);
    QPalette p = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setBrush(group, role, application.brush(group, role));
    w->setPalette(p);
}

// The drawn look of the skin over Qt's Fusion style: every widget with a
// skin section gets its section's colours, borders and spacing; every other
// widget is drawn by Fusion, with the colours its skinned parent passes on.
class SkinStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style created here and uses it as the base for
    // everything not overridden.
    SkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void polish(QWidget* w) override
    {
        QProxyStyle::polish(w);
        // A control takes its parent's font and text colours only where the
        // parent was given its own (as a window's font); below a control that
        // merely passes on what it inherited, what a control does not set
        // itself comes from the application.
        SettleFont(w);
        // Same rule as for fonts: a widget whose parent carries no explicit palette gets the
        // application's text colours. After that it is WA_SetPalette itself, so its own children
        // keep its colours.
        if (QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
            if (!w->testAttribute(Qt::WA_SetPalette) && !parent->testAttribute(Qt::WA_SetPalette))
                SetApplicationTextColours(w);
        }
        const Section section = FittingSection(w);
        // Only a line edit with no fitting section of its own qualifies here. A line edit
        // explicitly given EDIT inside a combo is skinned as an Edit instead. The early return
        // skips every section step below.
        if (auto* edit = qobject_cast<QLineEdit*>(w);
            edit && section == Section::None && FittingSection(w->parentWidget()) == Section::ComboBox) {
            // The text field of an editable list: the list's gradient shows through it.
            QPalette p = edit->palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                p.setBrush(group, QPalette::Base, Qt::transparent);
                p.setBrush(group, QPalette::Text, group == QPalette::Disabled ? kDisabledText : kText);
                SetSelection(p, group);
            }
            edit->setPalette(p);
            return;
        }
        // The view's parent is the popup container and the container's parent is the combo, hence
        // the grandparent test. The property set below makes CE_ShapedFrame draw the view's
        // one-pixel kBorder box.
        if (auto* view = qobject_cast<QAbstractItemView*>(w);
            view && section == Section::None && view->parentWidget() &&
            FittingSection(view->parentWidget()->parentWidget()) == Section::ComboBox) {
            // The drop-down list of a skinned list (its popup is the list's child):
            // light items in a one-pixel border.
            QPalette p = view->palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                p.setBrush(group, QPalette::Base, QColor(0xf7, 0xf8, 0xf9));
                p.setBrush(group, QPalette::Window, QColor(0xf7, 0xf8, 0xf9));
                p.setBrush(group, QPalette::Text, kText);
                p.setBrush(group, QPalette::WindowText, kText);
                SetSelection(p, group);
            }
            view->setPalette(p);
            view->setProperty(kComboListProperty, true);
            view->setFrameStyle(QFrame::Box | QFrame::Plain);
            view->setLineWidth(1);
            return;
        }
        // An unskinned widget keeps only Fusion's polish plus the font and text-colour settling
        // above.
        if (section == Section::None)
            return;
        // Containers are skipped because ApplySectionPalette sets nothing for them; their look is
        // drawn in PE_Widget.
        if (section != Section::Form && section != Section::Panel && section != Section::PanelLow)
            ApplySectionPalette(w, section);
        switch (section) {
        case Section::Form:
        case Section::Panel:
        case Section::PanelLow:
            // WA_StyledBackground makes a widget ask the style for PE_Widget, which is where the
            // form and panel gradients and borders are drawn.
            w->setAttribute(Qt::WA_StyledBackground, true);
            break;
        case Section::SpeedButton:
        case Section::TrackBar:
        case Section::ComboBox:
            // With WA_Hover, Qt repaints these widgets as the pointer enters and leaves and sets
            // State_MouseOver, which DrawSpeedButton and DrawSlider read.
            w->setAttribute(Qt::WA_Hover, true);
            break;
        default: break;
        }
        if (auto* frame = qobject_cast<QFrame*>(w); frame && (section == Section::Panel || section == Section::PanelLow))
            frame->setContentsMargins(1, 1, 1, 1);   // inside the border
        // Also sets the combo's current view's Base, Text and selection here. The view then has
        // these colours even if it was polished before the combo carried its section, when the
        // drop-down branch above could not match.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && section == Section::ComboBox) {
            QAbstractItemView* view = combo->view();
            QPalette p = view->palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                p.setBrush(group, QPalette::Base, QColor(0xf7, 0xf8, 0xf9));
                p.setBrush(group, QPalette::Text, kText);
                SetSelection(p, group);
            }
            view->setPalette(p);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                       const QWidget* w) const override
    {
        // w may be null; FittingSection then gives None and the base style draws.
        const Section section = FittingSection(w);
        switch (element) {
        case PE_Widget:
            switch (section) {
            // The form gets its gradient only, with no border.
            case Section::Form: p->fillRect(option->rect, FormBackground()); return;
            case Section::Panel: DrawBox(p, option->rect, PanelBackground(), Around(kSoftBorder)); return;
            case Section::PanelLow:
                // Strong top and left edges with soft right and bottom edges make the low panel
                // look sunk.
                DrawBox(p, option->rect, PanelLowBackground(), {kBorder, kSoftBorder, kSoftBorder, kBorder});
                return;
            case Section::StatusBar:
                // The status bar gets a single soft line along its top edge.
                DrawBox(p, option->rect, StatusBarBackground(), {kSoftBorder, QColor(), QColor(), QColor()});
                return;
            default: break;
            }
            break;
        case PE_PanelLineEdit:
            if (section == Section::None && w && FittingSection(w->parentWidget()) == Section::ComboBox)
                return;   // the text field of an editable list: the list's gradient shows through
            if (section == Section::Edit) {
                const bool enabled = option->state & State_Enabled;
                // The accent border shows only while the edit is enabled and focused.
                const QColor border = !enabled ? kBorder : (option->state & State_HasFocus) ? kAccent : kBorder;
                DrawBox(p, option->rect, QColor(enabled ? QColor(0xf2, 0xf2, 0xf2) : QColor(0xe6, 0xe8, 0xeb)),
                        Around(border));
                return;
            }
            break;
        case PE_FrameLineEdit:
            // The Edit's border is already drawn with its panel in PE_PanelLineEdit, so the base
            // style's frame is skipped to avoid a second outline.
            if (section == Section::Edit)
                return;
            break;
        case PE_PanelButtonTool:
            if (section == Section::SpeedButton) {
                DrawSpeedButton(option, p);
                return;
            }
            break;
        case PE_PanelButtonCommand:
            if (section == Section::Button || section == Section::HoverButton) {
                DrawButtonBevel(section, option, p);
                return;
            }
            break;
        case PE_FrameFocusRect:
            // Skinned buttons get no dotted focus rectangle; a focused Button shows focus through
            // its border colour in DrawButtonBevel.
            if (section == Section::Button || section == Section::HoverButton || section == Section::SpeedButton)
                return;
            break;
        default: break;
        }
        QProxyStyle::drawPrimitive(element, option, p, w);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* w) const override
    {
        const Section section = FittingSection(w);
        switch (element) {
        case CE_PushButtonBevel:
            // The same bevel is drawn whether the base style asks for CE_PushButtonBevel or a
            // caller asks for PE_PanelButtonCommand directly.
            if (section == Section::Button || section == Section::HoverButton) {
                DrawButtonBevel(section, option, p);
                return;
            }
            break;
        case CE_PushButtonLabel:
            if (section == Section::Button || section == Section::HoverButton) {
                if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                    // The copy leaves the caller's option untouched. Together with the zero button
                    // shifts from pixelMetric, it keeps the caption in place while the button is
                    // pressed or checked.
                    QStyleOptionButton label = *button;
                    label.state &= ~(State_On | State_Sunken);   // the caption does not move when pressed
                    QProxyStyle::drawControl(element, &label, p, w);
                    return;
                }
            }
            break;
        case CE_ComboBoxLabel:
            if (section == Section::ComboBox) {
                // A non-editable list draws only its current text, left-aligned, vertically
                // centred and clipped to the edit field. An editable list falls through to the
                // base style, since its line edit shows the text.
                if (auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option); combo && !combo->editable) {
                    const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, w);
                    p->save();
                    p->setClipRect(field);
                    drawItemText(p, field, Qt::AlignLeft | Qt::AlignVCenter, option->palette,
                                 option->state & State_Enabled, combo->currentText, QPalette::Text);
                    p->restore();
                    return;
                }
            }
            break;
        case CE_ShapedFrame:
            if (section == Section::Panel || section == Section::PanelLow)
                return;   // the border is drawn with the background
            // The drop-down view tagged in polish gets a plain one-pixel kBorder box in place of
            // the base style's frame.
            if (w && w->property(kComboListProperty).toBool()) {
                DrawBox(p, option->rect, QBrush(), Around(kBorder));
                return;
            }
            break;
        case CE_ProgressBar:
            if (section == Section::Gauge) {
                // The groove with its border, the chunk inside the border, the text over both.
                DrawRoundBox(p, option->rect, QColor(0xd9, 0xdc, 0xe0), kBorder, 2);
                if (auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
                    QStyleOptionProgressBar inside = *bar;
                    // The chunk area shrinks one pixel per side, so the border stays visible
                    // around the fill: a 100x20 bar fills within 98x18 at (1,1).
                    inside.rect = option->rect.adjusted(1, 1, -1, -1);
                    DrawGaugeChunk(&inside, p);
                    // The text is centred over the whole bar, border included, and drawn after the
                    // chunk so it stays readable.
                    if (bar->textVisible)
                        drawItemText(p, option->rect, Qt::AlignCenter, option->palette, option->state & State_Enabled,
                                     bar->text, QPalette::Text);
                }
                return;
            }
            break;
        case CE_ProgressBarGroove:
            // The groove, label and contents elements repeat the pieces of CE_ProgressBar for
            // callers that draw the bar in parts.
            if (section == Section::Gauge) {
                DrawRoundBox(p, option->rect, QColor(0xd9, 0xdc, 0xe0), kBorder, 2);
                return;
            }
            break;
        case CE_ProgressBarLabel:
            if (section == Section::Gauge) {
                if (auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option); bar && bar->textVisible)
                    drawItemText(p, option->rect, Qt::AlignCenter, option->palette, option->state & State_Enabled,
                                 bar->text, QPalette::Text);
                return;
            }
            break;
        case CE_ProgressBarContents:
            if (section == Section::Gauge) {
                DrawGaugeChunk(option, p);
                return;
            }
            break;
        default: break;
        }
        QProxyStyle::drawControl(element, option, p, w);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* w) const override
    {
        const Section section = FittingSection(w);
        // A slider or combo with no fitting section, or an option of the wrong class, falls
        // through to the base style.
        if (control == CC_Slider && section == Section::TrackBar) {
            if (auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                DrawSlider(slider, p, w);
                return;
            }
        }
        if (control == CC_ComboBox && section == Section::ComboBox) {
            if (auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                DrawComboBox(combo, p, w);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, p, w);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* w) const override
    {
        // Only these sub-elements can change; all others go straight to the base style without the
        // section lookup.
        switch (element) {
        case SE_PushButtonContents:
        case SE_PushButtonFocusRect:
        case SE_LineEditContents:
        case SE_ProgressBarGroove:
        case SE_ProgressBarContents:
        case SE_ProgressBarLabel: break;
        default: return QProxyStyle::subElementRect(element, option, w);
        }
        const Section section = FittingSection(w);
        switch (element) {
        case SE_PushButtonContents:
            if (section == Section::Button || section == Section::HoverButton)
                return option->rect.adjusted(11, 4, -11, -4);
            break;
        case SE_PushButtonFocusRect:
            if (section == Section::Button || section == Section::HoverButton)
                return option->rect.adjusted(11, 4, -11, -4);
            break;
        case SE_LineEditContents:
            if (section == Section::Edit)
                return option->rect.adjusted(4, 2, -4, -2);
            break;
        case SE_ProgressBarGroove:
        case SE_ProgressBarContents:
            if (section == Section::Gauge)
                return element == SE_ProgressBarGroove ? option->rect : option->rect.adjusted(1, 1, -1, -1);
            break;
        case SE_ProgressBarLabel:
            if (section == Section::Gauge)
                return option->rect.adjusted(1, 1, -1, -1);
            break;
        default: break;
        }
        return QProxyStyle::subElementRect(element, option, w);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* w) const override
    {
        if (control != CC_ComboBox && control != CC_Slider)
            return QProxyStyle::subControlRect(control, option, sub, w);
        const Section section = FittingSection(w);
        if (control == CC_ComboBox && section == Section::ComboBox) {
            // inside is the box within the one-pixel border, and padded adds 4 pixels at the sides
            // and 1 at the top and bottom. For QRect(0,0,120,24): inside is (1,1)-(118,22), the
            // arrow covers x 103..118, and the field is 94x20 at (5,2). An editable field starts
            // at x 2 and is 97 wide.
            const QRect inside = option->rect.adjusted(1, 1, -1, -1);
            const QRect padded = inside.adjusted(4, 1, -4, -1);
            switch (sub) {
            case SC_ComboBoxFrame: return option->rect;
            // The frame and the popup both span the whole combo, so the drop-down opens at the
            // combo's full width.
            case SC_ComboBoxListBoxPopup: return option->rect;
            case SC_ComboBoxArrow: return QRect(inside.right() - 15, inside.top(), 16, inside.height());
            case SC_ComboBoxEditField: {
                // The caption keeps the left padding; an editable list's text
                // field starts right inside the border and sets its own margin.
                const QRect field(padded.left(), padded.top(), padded.width() - 16, padded.height());
                auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
                return combo && combo->editable ? field.adjusted(inside.left() + 1 - field.left(), 0, 0, 0) : field;
            }
            default: break;
            }
        }
        if (control == CC_Slider && section == Section::TrackBar) {
            if (auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
                return SliderRect(slider, sub);
        }
        return QProxyStyle::subControlRect(control, option, sub, w);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* w) const override
    {
        // Asked very often: the widget's section is looked up only for the metrics the skin sets.
        switch (metric) {
        case PM_DefaultFrameWidth:
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
        case PM_MenuVMargin:
        case PM_SliderLength:
        case PM_SliderThickness:
        case PM_SliderControlThickness: break;
        default: return QProxyStyle::pixelMetric(metric, option, w);
        }
        const Section section = FittingSection(w);
        switch (metric) {
        // A one-pixel frame for panels and edits matches the one-pixel borders drawn by DrawBox,
        // which keeps contents off the border.
        case PM_DefaultFrameWidth:
            if (section == Section::Panel || section == Section::PanelLow || section == Section::Edit)
                return 1;
            if (section == Section::SpeedButton)
                return 3;   // the border and the padding around the icon and text
            break;
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
            if (section == Section::Button || section == Section::HoverButton || section == Section::SpeedButton)
                return 0;
            break;
        case PM_MenuVMargin:
            if (section == Section::ComboBox)
                return 1;   // the drop-down's outline above and below its list
            break;
        case PM_SliderLength:
            // 12 must equal the handle length in SliderRect, or Qt's hit-testing and dragging
            // would not line up with the drawn handle.
            if (section == Section::TrackBar)
                return 12;
            break;
        case PM_SliderThickness:
        case PM_SliderControlThickness:
            // 16 equals the handle's drawn thickness: the 6-pixel groove plus 5 pixels on each
            // side.
            if (section == Section::TrackBar)
                return 16;
            break;
        default: break;
        }
        return QProxyStyle::pixelMetric(metric, option, w);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* w, QStyleHintReturn* ret) const override
    {
        // A skinned list's drop-down has no frame of its own: its list's border is the edge.
        if (hint == SH_ComboBox_PopupFrameStyle && FittingSection(w) == Section::ComboBox)
            return QFrame::NoFrame;
        return QProxyStyle::styleHint(hint, option, w, ret);
    }

private:
    static void DrawButtonBevel(Section section, const QStyleOption* option, QPainter* p)
    {
        // A disabled button always gets the flat grey and the soft border. When enabled, a pressed
        // or checked state swaps in the pressed gradient, and focus darkens only the Button
        // border; HoverButton keeps its accent border.
        const State s = option->state;
        QBrush background = section == Section::Button ? ButtonBackground() : HoverButtonBackground();
        QColor border = section == Section::Button ? kBorder : kAccent;
        if (!(s & State_Enabled)) {
            background = QColor(0xec, 0xee, 0xf0);
            border = kSoftBorder;
        } else {
            if (s & (State_Sunken | State_On))
                background = PressedButtonBackground();
            if (section == Section::Button && (s & State_HasFocus))
                border = QColor(0x7d, 0x8e, 0xa2);
        }
        DrawRoundBox(p, option->rect, background, border, 3);
    }

    static void DrawSpeedButton(const QStyleOption* option, QPainter* p)
    {
        const State s = option->state;
        // A speed button has no background at rest or when disabled; only a pressed, checked or
        // hovered one draws a box.
        if (!(s & State_Enabled))
            return;
        if (s & (State_Sunken | State_On))
            DrawRoundBox(p, option->rect, QColor(0xd9, 0xdc, 0xe0), kBorder, 3);
        else if (s & State_MouseOver)
            DrawRoundBox(p, option->rect, QColor(0xf7, 0xf8, 0xfa), QColor(0xb7, 0xc0, 0xca), 3);
    }

    static void DrawGaugeChunk(const QStyleOption* option, QPainter* p)
    {
        auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        // Nothing is drawn for an empty range, which includes Qt's busy indicator with minimum and
        // maximum both 0, or when progress is at or below the minimum.
        if (!bar || bar->maximum <= bar->minimum || bar->progress <= bar->minimum)
            return;
        const QRect inside = option->rect;
        // Example: minimum 0, maximum 200 and progress 50 give a share of 0.25, so a 98-pixel-wide
        // area gets a chunk int(24.5) = 24 pixels wide.
        const qreal share = qreal(bar->progress - bar->minimum) / qreal(bar->maximum - bar->minimum);
        // Without State_Horizontal the bar is vertical, and the chunk grows up from the bottom
        // edge: h 5 with bottom 18 covers rows 14..18.
        const bool vertical = !(bar->state & State_Horizontal);
        QRect chunk = inside;
        if (vertical) {
            const int h = int(inside.height() * share);
            chunk = QRect(inside.left(), inside.bottom() - h + 1, inside.width(), h);
        } else {
            chunk.setWidth(int(inside.width() * share));
        }
        p->fillRect(chunk, Gradient({{0, QColor(0x7e, 0xa8, 0x79)}, {1, QColor(0x5c, 0x8a, 0x58)}}));
    }

    QRect SliderRect(const QStyleOptionSlider* slider, SubControl sub) const
    {
        const QRect r = slider->rect;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        // Must stay equal to the PM_SliderLength value of 12.
        const int length = 12;   // the handle along the groove, border included
        // The handle travels inside the groove's border.
        const int span = (horizontal ? r.width() : r.height()) - 2 - length;
        const int at = 1 + sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition, span,
                                               slider->upsideDown);
        switch (sub) {
        case SC_SliderGroove: {
            if (horizontal)
                return QRect(r.left(), r.center().y() - 2, r.width(), 6);
            return QRect(r.center().x() - 2, r.top(), 6, r.height());
        }
        case SC_SliderHandle: {
            const QRect groove = SliderRect(slider, SC_SliderGroove);
            // The handle reaches 5 pixels beyond the groove on each side: with the groove on rows
            // 7..12 it covers rows 2..17, which is 16 pixels, matching PM_SliderThickness.
            if (horizontal)
                return QRect(r.left() + at, groove.top() - 5, length, groove.height() + 10);
            return QRect(groove.left() - 5, r.top() + at, groove.width() + 10, length);
        }
        default: return QRect();
        }
    }

    void DrawSlider(const QStyleOptionSlider* slider, QPainter* p, const QWidget*) const
    {
        const bool horizontal = slider->orientation == Qt::Horizontal;
        if (slider->subControls & SC_SliderGroove)
            DrawRoundBox(p, SliderRect(slider, SC_SliderGroove), QColor(0xc9, 0xcd, 0xd2), kBorder, 2);
        if (slider->subControls & SC_SliderHandle) {
            const QRect handle = SliderRect(slider, SC_SliderHandle);
            // The handle's border turns to the accent only while the slider is enabled, the
            // pointer is over it, and the handle itself is the active sub-control.
            const bool hover = (slider->state & State_Enabled) && (slider->activeSubControls & SC_SliderHandle) &&
                               (slider->state & State_MouseOver);
            // The handle's gradient runs across the groove: top to bottom on a horizontal slider
            // and left to right on a vertical one.
            DrawRoundBox(p, handle,
                         Gradient({{0, QColor(0xfa, 0xfb, 0xfc)}, {1, QColor(0xd9, 0xdc, 0xe0)}}, !horizontal),
                         hover ? kAccent : QColor(0x7d, 0x89, 0x94), 3);
        }
    }

    void DrawComboBox(const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w) const
    {
        const bool enabled = combo->state & State_Enabled;
        // The combo border is soft when disabled, the accent when focused, and kBorder otherwise.
        const QColor border = !enabled ? kSoftBorder : (combo->state & State_HasFocus) ? kAccent : kBorder;
        DrawRoundBox(p, combo->rect, ComboBackground(), border, 3);
        if (combo->subControls & SC_ComboBoxArrow) {
            // The drop-down: a raised bevel at the right inside the border,
            // the combo's gradient inside it, the arrow in its middle.
            const QRect r = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, w);
            // The gradient fill goes in first, two pixels inside the arrow area, so the bevel
            // lines drawn after it frame it without being covered.
            p->fillRect(r.adjusted(2, 2, -2, -2), ComboBackground());
            const QColor dark = combo->palette.color(QPalette::Dark), shadow = combo->palette.color(QPalette::Shadow);
            const QRect inner = r.adjusted(1, 1, -1, -1);
            p->fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(Qt::black));
            p->fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(Qt::black));
            p->fillRect(QRect(inner.left(), inner.top(), inner.width(), 1), kWhite);
            p->fillRect(QRect(inner.left(), inner.top(), 1, inner.height()), kWhite);
            p->fillRect(QRect(inner.left(), inner.bottom(), inner.width(), 1), dark);
            p->fillRect(QRect(inner.right(), inner.top(), 1, inner.height()), dark);
            p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), shadow);
            p->fillRect(QRect(r.right(), r.top(), 1, r.height()), shadow);
            QStyleOptionComboBox arrow = *combo;
            arrow.rect = r;
            // baseStyle() draws the arrow with Fusion directly, bypassing this proxy's overrides,
            // inside the arrow area's rectangle.
            baseStyle()->drawPrimitive(PE_IndicatorArrowDown, &arrow, p, w);
        }
    }
};

}  // namespace

// A null widget is ignored.
void SetSkinSection(QWidget* widget, const QString& section)
{
    if (!widget)
        return;
    widget->setProperty(kSkinSectionProperty, section);
    // The section's colours are set when a widget is polished; a widget not
    // polished yet picks the section up when it first is.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    QStyle* style = widget->style();
    // unpolish before polish so the widget's per-widget style setup is redone from the new
    // section; update repaints it even when no palette role changed.
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

// Gives an empty string for a null widget or one without the property.
QString SkinSection(const QWidget* widget)
{
    return widget ? widget->property(kSkinSectionProperty).toString() : QString();
}

void SettleSkinFont(QWidget* widget)
{
    // Does nothing unless the application's current style is a SkinStyle, so the font rule applies
    // only while the skin is installed.
    if (widget && dynamic_cast<SkinStyle*>(QApplication::style()))
        SettleFont(widget);
}

void HoldApplicationFont(QWidget* container)
{
    if (!container)
        return;
    // Setting the font and text colours explicitly marks the container WA_SetFont and
    // WA_SetPalette. By the polish rules its children then inherit from it rather than settling to
    // the application's values themselves.
    container->setFont(QApplication::font(container));
    SetApplicationTextColours(container);
}

QStyle* NewSkinStyle()
{
    // The caller owns the returned style until it is handed to QApplication::setStyle, which takes
    // ownership.
    return new SkinStyle;
}

void ApplySkin(QApplication&)
{
    // QApplication::setStyle takes ownership of the new style and re-polishes the widgets that
    // already exist.
    QApplication::setStyle(NewSkinStyle());
}

void HoverSkin::Attach(QAbstractButton* button)
{
    // At most one HoverSkin per button: a HoverSkin among the button's direct children means one
    // is already attached. A null button is ignored.
    if (!button || button->findChild<HoverSkin*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // A button with a section already set keeps it until the first Enter or Leave replaces it with
    // one of the two hover-switch names.
    if (SkinSection(button).isEmpty())
        SetSkinSection(button, kNormalButton);
    button->installEventFilter(new HoverSkin(button));
}

bool HoverSkin::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget) {
        // Each switch goes through SetSkinSection, which re-polishes the button so its palette and
        // bevel follow the new section.
        if (event->type() == QEvent::Enter)
            SetSkinSection(widget, kHoverButton);
        else if (event->type() == QEvent::Leave)
            SetSkinSection(widget, kNormalButton);
    }
    // QObject::eventFilter returns false, so the event always continues on to the button.
    return QObject::eventFilter(watched, event);
}
