#include "platform/Controls.h"

#include <QAbstractButton>
#include <QPainter>

TsPanel::TsPanel(QWidget* parent) : QFrame(parent)
{
    SetSkinSection(this, "PANEL");
}

void TsPanel::mouseReleaseEvent(QMouseEvent* e)
{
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

TsStaticText::TsStaticText(QWidget* parent) : TsLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    SetSkinSection(this, "EDIT");
}

void TsStaticText::SetColor(TColor color)
{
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
    if (e->buttons() & Qt::LeftButton)
        emit mouseMove(e->position().toPoint());
    QLabel::mouseMoveEvent(e);
}

void TImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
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

TsButton::TsButton(QWidget* parent) : QPushButton(parent)
{
    SetSkinSection(this, "SCROLLSLIDERH");
    setAutoDefault(false);
}

TsSpeedButton::TsSpeedButton(QWidget* parent) : QToolButton(parent)
{
    SetSkinSection(this, "SPEEDBUTTON");
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TsEdit::TsEdit(QWidget* parent) : QLineEdit(parent)
{
    SetSkinSection(this, "EDIT");
}

TsComboBox::TsComboBox(QWidget* parent) : QComboBox(parent)
{
    SetSkinSection(this, "COMBOBOX");
}

void TsComboBox::showPopup()
{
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

TsBevel::TsBevel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

TsRadioButton::TsRadioButton(QWidget* parent) : QRadioButton(parent) {}

TsCheckBox::TsCheckBox(QWidget* parent) : QCheckBox(parent) {}

void SetFontColor(QWidget* control, TColor color)
{
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    p.setColor(QPalette::Text, ToQColor(color));
    control->setPalette(p);
}

void SetCaption(QWidget* control, const QString& text)
{
    // Texts keep their stored line ends (LF CR, CR LF); a label shows the
    // line breaks without the carriage returns.
    if (auto* label = qobject_cast<QLabel*>(control)) {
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
