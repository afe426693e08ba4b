/*
 * Fits captions into their controls and draws the program's skinned widgets. FitCaption sends a
 * TsLabel to FitLabel and a QPushButton to FitButton; both measure with TextFits and step the
 * pixel size down from PixelSize to MinCaptionPixelSize, and the paint events of TsLabel and
 * TsButton draw what they return. Most controls mark their skin section on construction, and those
 * that can take focus paint DrawFocusRing over their own drawing. SetCaption and Caption keep a
 * label's stored text, carriage returns included, beside the text it shows.
 */
#include "platform/Controls.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

bool TextFits(const QFont& font, const QRect& area, int flags, const QString& text)
{
    // The rectangle is measured with the same flags it will be drawn with, so a word-wrapped text
    // is measured wrapped.
    const QRect r = QFontMetrics(font).boundingRect(area, flags, text);
    return r.width() <= area.width() && r.height() <= area.height();
}

int PixelSize(const QFont& font)
{
    // A font set in points has no pixel size of its own (pixelSize() gives -1), so the size the
    // font resolves to is asked instead.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The text broken into two lines at the blank nearest its middle; the text
// itself when it has no blank.
QString TwoLines(const QString& text)
{
    // The blank nearest the middle wins, and on a tie the earlier one is kept: "Save all" has
    // eight characters and its blank sits at 4, its middle, so it becomes "Save\nall".
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    if (best < 0)
        return text;
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

CaptionFit FitLabel(const QLabel* label)
{
    CaptionFit fit{label->font(), label->text(), int(label->alignment()), label->contentsRect(), true};
    if (label->wordWrap())
        fit.flags |= Qt::TextWordWrap;
    // An empty text, or one that fits as the label would draw it, is returned unchanged with fits
    // true.
    if (fit.text.isEmpty() || TextFits(fit.font, fit.area, fit.flags, fit.text))
        return fit;
    // Once the text does not fit, word wrap is forced even for a label that does not wrap, so a
    // smaller size may also fit by taking more lines.
    fit.flags = int(label->alignment()) | Qt::TextWordWrap;
    for (int px = PixelSize(fit.font); px >= MinCaptionPixelSize; --px) {
        fit.font.setPixelSize(px);
        if (TextFits(fit.font, fit.area, fit.flags, fit.text))
            return fit;
    }
    // The font is left at MinCaptionPixelSize, the smallest size tried; a font that already starts
    // below that minimum is never resized.
    fit.fits = false;
    return fit;
}

CaptionFit FitButton(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Measured against the style's contents rectangle, so the bevel and padding of the button are
    // kept clear of the text.
    const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    CaptionFit fit{button->font(), button->text(), Qt::AlignCenter | Qt::TextShowMnemonic, area, true};
    if (fit.text.isEmpty() || TextFits(fit.font, area, fit.flags, fit.text))
        return fit;
    const QString twoLines = TwoLines(fit.text);
    for (int px = PixelSize(fit.font); px >= MinCaptionPixelSize; --px) {
        fit.font.setPixelSize(px);
        // At each size the single line is tried before the broken one, so a caption is broken in
        // two before it is shrunk further.
        for (const QString& text : {button->text(), twoLines}) {
            if (TextFits(fit.font, area, fit.flags, text)) {
                fit.text = text;
                return fit;
            }
        }
    }
    // When nothing fits, the two-line text is drawn at the smallest size tried.
    fit.text = twoLines;
    fit.fits = false;
    return fit;
}

} // namespace

CaptionFit FitCaption(const QWidget* control)
{
    // TsLabel is asked before QPushButton; a control of any other kind is not measured and comes
    // back with fits true.
    if (auto* label = qobject_cast<const TsLabel*>(control))
        return FitLabel(label);
    if (auto* button = qobject_cast<const QPushButton*>(control))
        return FitButton(button);
    return CaptionFit{control->font(), Caption(control), Qt::AlignLeft, control->rect(), true};
}

TsPanel::TsPanel(QWidget* parent) : QFrame(parent)
{
    SetSkinSection(this, "PANEL");
    // What a panel holds takes the application's font and text colours,
    // not those the panel inherits (see SettleSkinFont).
    HoldApplicationFont(this);
}

void TsPanel::mouseReleaseEvent(QMouseEvent* e)
{
    // Clicked only when the release falls inside the panel, so a press dragged off it and released
    // outside does not count.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(e);
}

TsLabel::TsLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setTextFormat(Qt::PlainText);
}

void TsLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void TsLabel::paintEvent(QPaintEvent* e)
{
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    // When the text fits, QLabel draws it as usual; the label is drawn by hand only when the font
    // or the line breaks have to change.
    if (text().isEmpty() || TextFits(font(), contentsRect(), flags, text())) {
        QLabel::paintEvent(e);
        return;
    }
    const CaptionFit fit = FitLabel(this);
    QPainter p(this);
    p.setFont(fit.font);
    // Drawn in the palette's foreground role and greyed through isEnabled(), as QLabel would draw
    // it.
    style()->drawItemText(&p, fit.area, fit.flags, palette(), isEnabled(), fit.text, foregroundRole());
}

TsStaticText::TsStaticText(QWidget* parent) : TsLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    SetSkinSection(this, "EDIT");
}

void TsStaticText::SetColor(TColor color)
{
    // Setting the same colour again causes no repaint.
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TsStaticText::paintEvent(QPaintEvent* e)
{
    // A recessed box in the colour of the edit boxes, the figure on top.
    QPainter p(this);
    p.fillRect(rect(), ToQColor(color_));
    p.setPen(QColor(0xa7, 0xad, 0xb4));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The painter is ended before TsLabel::paintEvent, which opens a painter of its own on this
    // widget; a widget takes only one active painter at a time.
    p.end();
    TsLabel::paintEvent(e);
}

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setScaledContents(false);
}

void TImage::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit mouseDown(e->position().toPoint());
    QLabel::mousePressEvent(e);
}

void TImage::mouseMoveEvent(QMouseEvent* e)
{
    // Moves are reported only while the left button is held, so they fall between a mouseDown and
    // its mouseUp.
    if (e->buttons() & Qt::LeftButton)
        emit mouseMove(e->position().toPoint());
    QLabel::mouseMoveEvent(e);
}

void TImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // mouseUp follows every left release, wherever it falls; clicked only one inside the
        // image.
        emit mouseUp(e->position().toPoint());
        if (rect().contains(e->position().toPoint()))
            emit clicked();
    }
    QLabel::mouseReleaseEvent(e);
}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TPaintBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit mouseDown(e->position().toPoint());
    QWidget::mousePressEvent(e);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked(e->position().toPoint());
    QWidget::mouseReleaseEvent(e);
}

void DrawFocusRing(QPainter& p, const QRect& r)
{
    // The painter's state is saved and restored, so the caller gets its pen and brush back; the
    // rectangle is inset by 2 so the 2-pixel pen stays inside the control.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 90, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(2, 2, -2, -2));
    p.restore();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // A paint box draws nothing but its focus ring, so without focus it stays transparent.
    if (!hasFocus())
        return;
    QPainter p(this);
    DrawFocusRing(p, rect());
}

void TPaintBox::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Repaints so that the ring appears as focus comes in and disappears as it goes.
    update();
}

void TPaintBox::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

TsButton::TsButton(QWidget* parent) : QPushButton(parent)
{
    SetSkinSection(this, "SCROLLSLIDERH");
    setAutoDefault(false);
}

void TsButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const CaptionFit fit = FitButton(this);
    // The option's font metrics are replaced along with the painter's font, so the style lays the
    // caption out with the smaller font it is drawn in.
    if (fit.text != option.text || fit.font != font()) {
        option.text = fit.text;
        option.fontMetrics = QFontMetrics(fit.font);
        p.setFont(fit.font);
    }
    p.drawControl(QStyle::CE_PushButton, option);
    if (hasFocus())
        DrawFocusRing(p, rect());
}

TsSpeedButton::TsSpeedButton(QWidget* parent) : QToolButton(parent)
{
    SetSkinSection(this, "SPEEDBUTTON");
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TsSpeedButton::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
    if (hasFocus()) {
        QPainter p(this);
        DrawFocusRing(p, rect());
    }
}

namespace {
// The ring over what the control's own paintEvent drew.
void RingIfFocused(QWidget* control)
{
    if (!control->hasFocus())
        return;
    QPainter p(control);
    DrawFocusRing(p, control->rect());
}
} // namespace

TsEdit::TsEdit(QWidget* parent) : QLineEdit(parent)
{
    SetSkinSection(this, "EDIT");
}

void TsEdit::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    RingIfFocused(this);
}

TsComboBox::TsComboBox(QWidget* parent) : QComboBox(parent)
{
    SetSkinSection(this, "COMBOBOX");
}

void TsComboBox::paintEvent(QPaintEvent* e)
{
    QComboBox::paintEvent(e);
    RingIfFocused(this);
}

void TsComboBox::showPopup()
{
    // droppingDown comes before the list opens and closedUp after it has closed.
    emit droppingDown();
    QComboBox::showPopup();
}

void TsComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closedUp();
}

TsProgressBar::TsProgressBar(QWidget* parent) : QProgressBar(parent)
{
    SetSkinSection(this, "GAUGE");
    setTextVisible(false);
}

TsTrackBar::TsTrackBar(QWidget* parent) : QSlider(Qt::Vertical, parent)
{
    SetSkinSection(this, "TRACKBAR");
}

void TsTrackBar::paintEvent(QPaintEvent* e)
{
    QSlider::paintEvent(e);
    RingIfFocused(this);
}

TsBevel::TsBevel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

TsRadioButton::TsRadioButton(QWidget* parent) : QRadioButton(parent) {}

void TsRadioButton::paintEvent(QPaintEvent* e)
{
    QRadioButton::paintEvent(e);
    RingIfFocused(this);
}

TsCheckBox::TsCheckBox(QWidget* parent) : QCheckBox(parent) {}

void TsCheckBox::paintEvent(QPaintEvent* e)
{
    QCheckBox::paintEvent(e);
    RingIfFocused(this);
}

void SetFontColor(QWidget* control, TColor color)
{
    QPalette p = control->palette();
    // WindowText colours labels and buttons, Text colours edit boxes, so one call covers both
    // kinds.
    p.setColor(QPalette::WindowText, ToQColor(color));
    p.setColor(QPalette::Text, ToQColor(color));
    control->setPalette(p);
}

void SetCaption(QWidget* control, const QString& text)
{
    // Texts keep their stored line ends (LF CR, CR LF); a label shows the
    // line breaks without the carriage returns.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // The stored text keeps its carriage returns: "A\r\nB" is stored as given and shown as
        // "A\nB".
        label->setProperty("caption", text);
        label->setText(QString(text).remove(QLatin1Char('\r')));
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (control->isWindow())
        control->setWindowTitle(text);
}

QString Caption(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        const QVariant stored = label->property("caption");
        // The stored text is returned only while the shown text is still that text without its
        // carriage returns; after a plain setText, the shown text is returned.
        if (stored.isValid() && QString(stored.toString()).remove(QLatin1Char('\r')) == label->text())
            return stored.toString();
        return label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return control->windowTitle();
}

void SetPointSize(QWidget* control, int points)
{
    QFont f = control->font();
    // At 96 pixels to 72 points, and truncated: 9 points give 12 pixels and 10 points give 13.
    f.setPixelSize(points * 4 / 3);
    control->setFont(f);
}

void ShowAll(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls)
        w->show();
}

void HideAll(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls)
        w->hide();
}
