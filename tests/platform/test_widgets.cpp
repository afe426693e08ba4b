// Colours, the painted widgets (shape, gauge) and the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Gauge.h"
#include "platform/Shape.h"
#include "platform/StatusBar.h"
#include "tests/platform/QtPrinters.h"

namespace {

// Renders the widget without showing it; the Shape and Gauge tests never show theirs.
QImage Picture(QWidget& w) { return w.grab().toImage(); }

// Sends a left-button press only, with no release, straight to the widget; handlers and signals
// run before Press returns.
void Press(QWidget& w, int x, int y)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), w.mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

// Stored colours keep red in the lowest byte and blue in the highest: 0x123456 gives red 0x56,
// green 0x34 and blue 0x12, and 15921906 is 0xF2F2F2.
TEST(Colors, StoredColoursHaveRedInTheLowByte)
{
    struct Case {
        TColor stored;
        int r, g, b;
    };
    const Case cases[] = {
        {clRed, 255, 0, 0},         {clBlue, 0, 0, 255},          {clGreenNorm, 0x03, 0xA6, 0x4A},
        {clSilver, 192, 192, 192},  {clGray, 128, 128, 128},      {clWhite, 255, 255, 255},
        {clBlack, 0, 0, 0},         {15921906, 0xF2, 0xF2, 0xF2}, {0x123456, 0x56, 0x34, 0x12},
    };
    for (const Case& c : cases) {
        // std::hex prints the failing stored value in hex; each case is checked in both
        // directions.
        EXPECT_EQ(ToQColor(c.stored), QColor(c.r, c.g, c.b)) << std::hex << c.stored;
        EXPECT_EQ(FromQColor(QColor(c.r, c.g, c.b)), c.stored) << std::hex << c.stored;
    }
    // Any colour model comes back as the same stored value.
    EXPECT_EQ(FromQColor(QColor(3, 166, 74).toHsv()), clGreenNorm);
}

// The brush colour fills the whole rectangle, corners included, and a new colour shows in the next
// picture.
TEST(Shape, PaintsItsBrushColourAndReportsPresses)
{
    TShape shape;
    shape.resize(10, 8);
    shape.SetBrushColor(clGreenNorm);
    EXPECT_EQ(shape.BrushColor(), clGreenNorm);
    const QImage green = Picture(shape);
    for (QPoint p : {QPoint(0, 0), QPoint(5, 4), QPoint(9, 7)})
        EXPECT_EQ(green.pixelColor(p), ToQColor(clGreenNorm));
    shape.SetBrushColor(clRed);
    EXPECT_EQ(Picture(shape).pixelColor(5, 4), ToQColor(clRed));

    int presses = 0;
    QObject::connect(&shape, &TShape::mouseDown, [&] { ++presses; });
    Press(shape, 3, 3);
    EXPECT_EQ(presses, 1);
}

// The expected heights follow progress × 200 / maximum, rounded down and held between 0 and 200: 1
// of 3 gives 66.67, so 66, and 2000000000 of 2100000000 gives 190.47, so 190, although 2000000000
// × 200 would not fit in 32 bits.
TEST(Gauge, FilledHeightFollowsProgressWithinItsMaximum)
{
    struct Case {
        const char* name;
        int progress;
        int maxValue;
        int filled;  // of a 200 px high gauge
    };
    const Case cases[] = {
        {"empty", 0, 100, 0},
        {"half", 50, 100, 100},
        {"full", 100, 100, 200},
        {"above the maximum draws full", 150, 100, 200},
        {"negative draws empty", -5, 100, 0},
        {"maximum 0 draws empty", 30, 0, 0},
        {"negative maximum draws empty", 30, -10, 0},
        {"a third rounds down", 1, 3, 66},
        {"large values do not overflow", 2000000000, 2100000000, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCGauge gauge;
        gauge.resize(20, 200);
        gauge.SetForeColor(clGreenNorm);
        gauge.SetBackColor(clWhite);
        gauge.SetMaxValue(c.maxValue);
        gauge.SetProgress(c.progress);
        // Progress gives back the value as it was set, even 150 or -5; only the drawing is held
        // inside the range.
        EXPECT_EQ(gauge.Progress(), c.progress);
        // An ASSERT, so a wrong height ends the test before its picture is checked.
        ASSERT_EQ(gauge.FilledHeight(), c.filled);

        // The painting agrees: inside the frame, fore colour up to the
        // filled height from the bottom, back colour above it.
        const QImage image = Picture(gauge);
        const int x = 10;
        const int top = 200 - c.filled;
        // Only heights from 2 to 198 keep both rows clear of the frame rows 0 and 199; at half,
        // row 100 is fore colour and row 99 back colour.
        if (c.filled > 1 && c.filled < 199) {
            EXPECT_EQ(image.pixelColor(x, top), ToQColor(clGreenNorm));
            EXPECT_EQ(image.pixelColor(x, top - 1), ToQColor(clWhite));
        }
        // An empty gauge shows back colour just above the bottom frame row, and a full one shows
        // fore colour just below the top frame row.
        if (c.filled == 0) {
            EXPECT_EQ(image.pixelColor(x, 198), ToQColor(clWhite));
        }
        if (c.filled == 200) {
            EXPECT_EQ(image.pixelColor(x, 1), ToQColor(clGreenNorm));
        }
        // A thin dark frame round it all.
        for (QPoint p : {QPoint(0, 100), QPoint(19, 100), QPoint(10, 0), QPoint(10, 199)})
            EXPECT_LT(image.pixelColor(p).lightness(), 128) << p.x() << "," << p.y();
    }
}

TEST(Gauge, DefaultsToAMaximumOf100OnLightGrey)
{
    TCGauge gauge;
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
    const QColor back = ToQColor(gauge.BackColor());
    EXPECT_EQ(back.saturation(), 0);
    EXPECT_GT(back.lightness(), 190);
    EXPECT_LT(back.lightness(), 255);
}

// The bar's height is fixed at TStatusBar::BarHeight; only its width changes in these tests.
class StatusBarTest : public testing::Test {
protected:
    // 180+120+70+150+280 = 800: the last panel starts at x = 800.
    TStatusBar bar{{180, 120, 70, 150, 280, 40}};
    QList<int> clicks;
    void SetUp() override
    {
        // bar and clicks are both fixture members, so they live as long as this connection.
        QObject::connect(&bar, &TStatusBar::clicked, [this](int panel) { clicks.append(panel); });
    }
};

// The panel edges fall at 180, 300, 370, 520, 800 and 840, so x = 179 is panel 0 and x = 180 is
// panel 1. In a 600 px bar, panel 5 is cut off and x = 599 lands in panel 4.
TEST_F(StatusBarTest, ClickMapsXToThePanelUnderIt)
{
    struct Case {
        int barWidth;
        int x;
        int panel;
    };
    const Case cases[] = {
        {1000, 0, 0},   {1000, 179, 0}, {1000, 180, 1}, {1000, 299, 1}, {1000, 300, 2},
        {1000, 369, 2}, {1000, 370, 3}, {1000, 519, 3}, {1000, 520, 4}, {1000, 799, 4},
        {1000, 800, 5}, {1000, 839, 5},
        {1000, 999, 5},  // the last panel stretches to the right edge
        {600, 599, 4},   // a bar narrower than its panels: the last ones are cut off
    };
    for (const Case& c : cases) {
        bar.resize(c.barWidth, bar.height());
        clicks.clear();
        Press(bar, c.x, 11);
        EXPECT_EQ(clicks, QList<int>{c.panel}) << "bar " << c.barWidth << ", x " << c.x;
    }
    EXPECT_EQ(bar.height(), TStatusBar::BarHeight);
    bar.resize(1000, bar.height());
    // Both -1 and x = 1000, the bar's own width, lie outside it.
    EXPECT_EQ(bar.PanelAt(-1), -1);
    EXPECT_EQ(bar.PanelAt(1000), -1);
    EXPECT_EQ(bar.PanelRect(5), QRect(800, 0, 200, TStatusBar::BarHeight));
    bar.resize(820, bar.height());
    // At 820 px only 20 px would be left past x = 800, yet the rectangle keeps the panel's own 40.
    EXPECT_EQ(bar.PanelRect(5).width(), 40);  // never narrower than its own width
}

// Even with no panels a press still emits clicked, with -1.
TEST(StatusBar, ClickWithoutPanelsGivesMinusOne)
{
    TStatusBar bar{{}};
    bar.resize(300, bar.height());
    QList<int> clicks;
    QObject::connect(&bar, &TStatusBar::clicked, [&](int panel) { clicks.append(panel); });
    Press(bar, 100, 5);
    EXPECT_EQ(clicks, QList<int>{-1});
}

TEST_F(StatusBarTest, PanelTextsAreKeptPerPanelAndStayInsideIt)
{
    EXPECT_EQ(bar.PanelCount(), 6);
    bar.SetPanelText(1, "COM3");
    bar.SetPanelText(4, "Датчик 7: норма");
    // Indices 6 and -1 are out of range: setting them changes nothing, and reading one gives an
    // empty string.
    bar.SetPanelText(6, "out of range");
    bar.SetPanelText(-1, "out of range");
    EXPECT_EQ(bar.PanelText(1), QStringLiteral("COM3"));
    EXPECT_EQ(bar.PanelText(4), QStringLiteral("Датчик 7: норма"));
    EXPECT_EQ(bar.PanelText(0), QString());
    EXPECT_EQ(bar.PanelText(6), QString());

    // A text far too long for its 70 px panel stays inside it.
    bar.resize(1000, bar.height());
    // The picture without text is taken at the same width, so every pixel that differs afterwards
    // comes from the long text.
    const QImage empty = Picture(bar);
    bar.SetPanelText(2, QString(200, QLatin1Char('W')));
    const QImage drawn = Picture(bar);
    bool inside = false;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == empty.pixel(x, y))
                continue;
            // Each changed pixel must lie in panel 2, which spans x 300 to 369.
            EXPECT_TRUE(bar.PanelRect(2).contains(x, y)) << x << "," << y;
            inside = true;
        }
    }
    // Without this flag the loop would also pass if nothing had been drawn.
    EXPECT_TRUE(inside) << "the text was not drawn";
}

}  // namespace

namespace {

// Each control that takes the keyboard focus shows that it has it: its
// picture with the focus differs from its picture without, and the ring is
// in the focus colour.
TEST(Focus, ButtonsAndClickAreasShowTheFocus)
{
    QWidget window;
    window.resize(400, 200);
    auto* button = new TsButton(&window);
    button->setGeometry(10, 10, 120, 30);
    button->setText("Next");
    auto* speed = new TsSpeedButton(&window);
    speed->setGeometry(140, 10, 46, 46);
    auto* area = new TPaintBox(&window);
    area->setGeometry(200, 10, 100, 150);
    area->setFocusPolicy(Qt::StrongFocus);
    auto* other = new TsButton(&window);
    other->setGeometry(10, 100, 120, 30);
    window.show();
    QApplication::setActiveWindow(&window);   // the focus goes to an active window only
    // The casts give the list a single element type, QWidget*.
    for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(speed), static_cast<QWidget*>(area)}) {
        SCOPED_TRACE(control->metaObject()->className());
        // Another button takes the focus first, so the picture without it is really unfocused.
        other->setFocus();
        ASSERT_FALSE(control->hasFocus());
        const QImage without = Picture(*control);
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        const QImage with = Picture(*control);
        EXPECT_NE(with, without);
        // The ring 2 px inside the left edge, half-way down.
        EXPECT_EQ(with.pixelColor(2, control->height() / 2), QColor(0, 90, 200));
    }
}

} // namespace
