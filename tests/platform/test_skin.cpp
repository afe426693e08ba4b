// The skin: every section drawn by the skin's style, the colours of each
// section's edges, sections taking effect at once, and the hover look of
// push buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "platform/Colors.h"
#include "platform/Skin.h"
#include "platform/StatusBar.h"
#include "tests/platform/QtPrinters.h"

namespace {

// Collects the warnings of one test; a global because Collect is installed as a plain message
// handler and cannot capture anything.
QStringList gWarnings;
// Keeps every message that is neither debug nor info, so warnings, criticals and fatals all land
// in gWarnings, apart from the offscreen platform's notice.
void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own notice is not about us.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
        gWarnings.append(text);
}

// A window under the skin's style; the application's own style comes back
// afterwards, so that nothing leaks into other tests.
class SkinTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The style's name is saved so that TearDown can have the application build that style
        // again by name once the skin's style has been used.
        previousStyle = QApplication::style()->name();
        QApplication::setStyle(NewSkinStyle());
        SetSkinSection(&window, "FORM");
        window.resize(400, 400);
    }
    void TearDown() override { QApplication::setStyle(previousStyle); }
    // Creates the widget as a child of window, so window owns and deletes it, puts it under the
    // layout and gives it its skin section. It returns the raw pointer so the test can set text,
    // values or state afterwards.
    template <class W>
    W* Add(const char* section)
    {
        auto* w = new W(&window);
        layout->addWidget(w);
        SetSkinSection(w, section);
        return w;
    }
    // Renders the widget afresh on each call, so a change of section or state shows in the next
    // sample without any event loop; the point is in the widget's own coordinates.
    static QColor At(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }
    // The middle of the top edge, away from rounded corners: a 100 px wide widget is sampled at
    // (50, 0).
    static QColor TopMiddle(QWidget* w) { return At(w, QPoint(w->width() / 2, 0)); }

    QString previousStyle;
    QWidget window;
    // Declared after window, so window already exists when the layout is built on it; the layout
    // then belongs to window.
    QVBoxLayout* layout = new QVBoxLayout(&window);
};

TEST_F(SkinTest, EverySectionDrawsWithoutWarnings)
{
    gWarnings.clear();
    // The handler is installed only around building and drawing, and the previous one comes back
    // right after the grab, so the assertions and later tests run under the usual handler.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    Add<QFrame>("PANEL");
    Add<QFrame>("PANEL_LOW");
    Add<QPushButton>("SCROLLSLIDERH")->setText("Поиск");
    Add<QPushButton>("UPDOWNBTN")->setEnabled(false);
    Add<QToolButton>("SPEEDBUTTON");
    Add<QLineEdit>("EDIT");
    Add<QComboBox>("COMBOBOX")->addItems({"COM1", "COM3"});
    Add<QProgressBar>("GAUGE")->setValue(40);
    Add<QSlider>("TRACKBAR")->setOrientation(Qt::Horizontal);
    // The status bar is not given a section here; the last check shows that it names its own
    // section, STATUSBAR.
    auto* bar = new TStatusBar({100, 100}, &window);
    layout->addWidget(bar);
    window.show();
    // Grabbing the whole window paints every child, so a section that warns while drawing is
    // caught.
    const QImage shot = window.grab().toImage();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(gWarnings, QStringList());
    EXPECT_EQ(SkinSection(bar), QStringLiteral("STATUSBAR"));
}

TEST_F(SkinTest, EditBackgroundIsTheStoredF2F2F2)
{
    QLineEdit* edit = Add<QLineEdit>("EDIT");
    window.show();
    // The edit is empty, so a point 5 px in from its right edge at mid-height lies on its face
    // inside the border; 15921906 is the stored value of F2F2F2.
    EXPECT_EQ(At(edit, QPoint(edit->width() - 5, edit->height() / 2)), ToQColor(15921906));
}

// The edges and faces that give each section its look, in the middle of an
// edge (away from rounded corners), and a focused edit's accent border.
TEST_F(SkinTest, SectionEdgesAndFacesKeepTheirColours)
{
    auto* panel = Add<QFrame>("PANEL");
    auto* low = Add<QFrame>("PANEL_LOW");
    auto* edit = Add<QLineEdit>("EDIT");
    auto* focused = Add<QLineEdit>("EDIT");
    auto* button = Add<QPushButton>("SCROLLSLIDERH");
    button->setText("OK");
    auto* disabled = Add<QPushButton>("SCROLLSLIDERH");
    disabled->setText("Off");
    disabled->setEnabled(false);
    auto* gauge = Add<QProgressBar>("GAUGE");
    gauge->setValue(50);
    auto* bar = new TStatusBar({100, 100}, &window);
    layout->addWidget(bar);
    window.show();
    // The focus goes only to an active window, and the ASSERT stops the test if it still misses,
    // since the focused border case would then mean nothing.
    QApplication::setActiveWindow(&window);
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());

    const QColor strong(0xa7, 0xad, 0xb4), soft(0xc4, 0xc8, 0xcd);
    struct Case {
        const char* what;
        QWidget* widget;
        QPoint at;
        QColor colour;
    };
    // A recessed panel is strong on its top and left edges and soft at the bottom; with the gauge
    // at 50 the empty part is sampled at three quarters of its width.
    const Case cases[] = {
        {"panel border", panel, {panel->width() / 2, 0}, soft},
        {"recessed panel, top edge", low, {low->width() / 2, 0}, strong},
        {"recessed panel, left edge", low, {0, low->height() / 2}, strong},
        {"recessed panel, bottom edge", low, {low->width() / 2, low->height() - 1}, soft},
        {"edit border", edit, {0, edit->height() / 2}, strong},
        {"focused edit border", focused, {focused->width() / 2, focused->height() - 1}, QColor(0x5b, 0x70, 0x88)},
        {"button border", button, {button->width() / 2, button->height() - 1}, strong},
        {"disabled button border", disabled, {disabled->width() / 2, 0}, soft},
        {"disabled button face", disabled, {4, disabled->height() / 2}, QColor(0xec, 0xee, 0xf0)},
        {"gauge border", gauge, {gauge->width() / 2, 0}, strong},
        {"gauge, empty part", gauge, {gauge->width() * 3 / 4, gauge->height() / 2}, QColor(0xd9, 0xdc, 0xe0)},
        {"status bar, top line", bar, {bar->width() / 2, 0}, soft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.widget, c.at), c.colour) << c.what;
    // A quarter of the way across lies inside the filled half; only its greenness is checked, not
    // an exact colour.
    const QColor chunk = At(gauge, QPoint(gauge->width() / 4, gauge->height() / 2));
    EXPECT_GT(chunk.green(), chunk.red() + 30) << "the filled part of a gauge is green";
}

TEST_F(SkinTest, SectionChangeTakesEffectAtOnce)
{
    QPushButton* button = Add<QPushButton>("SCROLLSLIDERH");
    button->setText("OK");
    window.show();
    const QColor normal = TopMiddle(button);
    // The new section is drawn at the next grab without showing the window again, and going back
    // gives exactly the first colour.
    SetSkinSection(button, "UPDOWNBTN");
    EXPECT_EQ(SkinSection(button), QStringLiteral("UPDOWNBTN"));
    const QColor hover = TopMiddle(button);
    EXPECT_NE(hover, normal);
    EXPECT_GT(hover.hslSaturation(), normal.hslSaturation()) << "the hover border is the blue-grey accent";
    SetSkinSection(button, "SCROLLSLIDERH");
    EXPECT_EQ(TopMiddle(button), normal);
    // A null widget is ignored by both calls, and SkinSection gives an empty string for it.
    SetSkinSection(nullptr, "PANEL");  // ignored
    EXPECT_EQ(SkinSection(nullptr), QString());
}

TEST_F(SkinTest, HoverSwitchesTheButtonSectionAndNothingElse)
{
    struct Case {
        bool enabled;
        const char* caption;
    };
    for (const Case c : {Case{true, "Поиск"}, Case{false, "Запись"}}) {
        SCOPED_TRACE(c.caption);
        // Deleting a child removes it from its parent in Qt, so the unique_ptr frees each pass's
        // button and the next pass starts with a fresh one.
        auto button = std::make_unique<QPushButton>(QString::fromUtf8(c.caption), &window);
        layout->addWidget(button.get());
        button->setEnabled(c.enabled);
        HoverSkin::Attach(button.get());
        HoverSkin::Attach(button.get());  // a second attach adds nothing
        // Attach sets the normal section at once, before any hover.
        EXPECT_EQ(SkinSection(button.get()), QStringLiteral("SCROLLSLIDERH"));
        window.show();
        const QColor normal = TopMiddle(button.get());

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        // sendEvent delivers the event at once, so the section can be checked on the very next
        // line.
        QCoreApplication::sendEvent(button.get(), &enter);
        EXPECT_EQ(SkinSection(button.get()), QStringLiteral("UPDOWNBTN"));
        // For the disabled button only the section name is checked here, not its pixels.
        if (c.enabled) {
            EXPECT_NE(TopMiddle(button.get()), normal);
        }
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->isEnabled(), c.enabled);

        // A plain Leave event is enough to bring back the normal section and the exact first
        // colour.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button.get(), &leave);
        EXPECT_EQ(SkinSection(button.get()), QStringLiteral("SCROLLSLIDERH"));
        EXPECT_EQ(TopMiddle(button.get()), normal);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }
}

}  // namespace
