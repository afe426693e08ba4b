// The proportional layout through the real main window: places of key
// controls at the design size and maximised, worked out by hand from the
// window's figures; the staircase of level bars; a language without a
// layout; and on every screen, in every text set and size, every control
// inside its container, no two controls on top of each other unless stacked
// on purpose, and every caption readable whole.
#include <QFontMetrics>
#include <QTextLayout>
#include <QTest>
#include <climits>
#include <functional>
#include <iterator>
#include <vector>

#include "WindowFixture.h"
#include "monitor/Levels.h"

namespace {

class Layout : public WindowFixture {
protected:
    void Start(int language, bool maximise)
    {
        CopyDataFiles();
        WriteSettings(ManualStartSettings(language));
        MakeWindow();
        window->show();
        if (maximise) {
            window->showMaximized();
        }
        QTest::qWait(20);
        ASSERT_EQ(window->maximised, maximise);
        if (maximise) {   // the screen's size, wider than the design
            ASSERT_GT(window->width(), DesignClientWidth);
        }
        if (!maximise) {
            ASSERT_EQ(window->size(), QSize(DesignClientWidth, DesignClientHeight));
        }
    }

    QWidget* W(const char* name) const
    {
        auto* w = window->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

// A place (left, top, width, height); kAny where the layout does not set the
// value (the slider's height on the scale follows the sensor's threshold).
constexpr int kAny = INT_MIN;
struct Box {
    int l, t, w, h;
};

void ExpectAt(const QWidget* w, const Box& b, const std::string& what)
{
    const int got[] = {w->x(), w->y(), w->width(), w->height()};
    const int want[] = {b.l, b.t, b.w, b.h};
    const char* const names[] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i)
        if (want[i] != kAny) {
            EXPECT_EQ(got[i], want[i]) << what << " " << names[i];
        }
}

// The figures, worked out by hand from the window's design:
//   design: client area 1016 x 565; top bar 46; status bar 19 at the bottom
//   with the status band of 46 above it at 565 - 19 - 46 = 500; columns from
//   46 to 500, 454 high; left and right columns 320 wide with no margins, so
//   the right column at 1016 - 320 = 696 and the centre one 696 - 320 = 376
//   wide.
//   maximised: the test program's screen of 1600 x 900, a client area of
//   1596 x 896 inside the window's frame; band at 896 - 19 - 46 = 831,
//   columns 785 high; without margins the centre column is 1596 - 640 = 956
//   wide, a quarter of it (239) becomes each margin: left column at 239,
//   right one at 1596 - 239 - 320 = 1037, centre 559 .. 1037 (478 wide);
//   wizard parts at 239 (450 wide) and 689 (1357 - 450 - 239 = 668 wide).
//   cards of the right column, shares of 454 / 785: title 6.6 % = 29 / 51,
//   first card 31 % = 140 / 243, the others 31.2 % + 1 = 142 / 245.
//   gauge 100 x 350: top (454 + 29 - 350) / 2 = 66 / (785 + 51 - 350) / 2 =
//   243. Its scale: the 100 % label (40 wide) at 13 % of 376 = 48, the others
//   at 62 (right edge 102), marks ending at 101, the gauge at 116; maximised
//   the 100 % label at (478 - 40 - 15 - 100 - 120) / 2 = 101, the others at
//   115, marks ending at 154, the gauge at 169. The 10 % label 14 high at
//   bottom - 7 - 10, i.e. 399 / 576, the 100 % label 60 + 4 x 70 = 340
//   higher: 59 / 236. The threshold line at 350 - 350 x 2.2 / 3 + top =
//   159.33 / 336.33. The slider 3 left of the gauge.
//   wizard card 320 x 213 centred in the wizard's right part:
//   ((566 - 320) / 2, (454 - 213) / 2) = (123, 120) / ((668 - 320) / 2,
//   (785 - 213) / 2) = (174, 286).
struct KeyPlace {
    const char* control;
    Box design, maximised;
};
const KeyPlace kKeyPlaces[] = {
    {"sPanel1", {0, 0, 1016, 46}, {0, 0, 1596, 46}},   // the state bar
    {"shState", {0, 0, 1016, 46}, {0, 0, 1596, 46}},
    {"sPanel5", {0, 46, 320, 454}, {239, 46, 320, 785}},
    {"sPanel3", {320, 46, 376, 454}, {559, 46, 478, 785}},
    {"sPanel2", {696, 46, 320, 454}, {1037, 46, 320, 785}},
    {"pnLeft", {0, kAny, 0, kAny}, {0, kAny, 239, kAny}},
    {"pnRight", {1016, kAny, 0, kAny}, {1357, kAny, 239, kAny}},
    {"sPanel4", {0, 500, 1016, 46}, {0, 831, 1596, 46}},
    {"StatusBar1", {0, 546, 1016, 19}, {0, 877, 1596, 19}},
    {"sPanel15", {0, 0, 320, 29}, {0, 0, 320, 51}},
    {"sPanel14", {0, 29, 320, 140}, {0, 51, 320, 243}},
    {"sPanel11", {0, 169, 320, 142}, {0, 294, 320, 245}},
    {"sPanel16", {0, 311, 320, 142}, {0, 539, 320, 245}},
    {"sPanel8", {0, 311, 320, 142}, {0, 539, 320, 245}},
    {"cZone1", {116, 66, 100, 350}, {169, 243, 100, 350}},
    {"PaintBox1", {116, 66, 100, 350}, {169, 243, 100, 350}},
    {"imSlider", {113, kAny, 103, 18}, {166, kAny, 103, 18}},
    {"Image2", {116, 159, 220, 7}, {169, 336, 220, 7}},
    {"lbPercent100", {48, 59, 40, 14}, {101, 236, 40, 14}},
    {"lbPercent10", {62, 399, 40, 14}, {115, 576, 40, 14}},
    {"imScale1", {94, kAny, 7, 62}, {147, kAny, 7, 62}},
    {"PanelStep", {0, 46, 450, 454}, {239, 46, 450, 785}},
    {"PanelSetup", {450, 46, 566, 454}, {689, 46, 668, 785}},
    {"PanelAddress", {123, 120, 320, 213}, {174, 286, 320, 213}},
    {"PanelSpeed", {123, 120, 320, 213}, {174, 286, 320, 213}},
};

// What a language moves, by hand from the per-language adjustments.
//   speed card (320 wide, 142 / 245 high): caption at 17 % = 24 / 25 % = 61;
//   the figure box (80 x 30) centred on the caption (30 high), right edge at
//   85 % = 272 (German 277); the unit (16 high) centred on the box, 7 lower,
//   English 5 higher again; the unit 5 (Russian 10, German 1) right of the box.
//   alignment card (140 / 243 high, 60 % = 84 / 145): its caption lines 16
//   high, the first at (84 - 16 - 16 + 8) / 2 = 30 / (145 - 32 + 8) / 2 = 60
//   in two lines (English; German vertically too), less a third line's 16 in
//   Russian: 22 / 52; the next line 4 into the one above.
//   wizard cards: a third of the first card, 140 / 3 = 46 / 243 / 3 = 81; the
//   list (24 high) at (213 - 46 - 24) / 2 + 5 = 76 / (213 - 81 - 24) / 2 + 5 =
//   59, its caption 4 lower; the letter caption at 20 % = 64 and at the list
//   caption's top, German 10 higher; the speed caption at the list's top,
//   German at 2 % = 6 from the left.
struct LanguagePlace {
    const char* control;
    int language;
    Box design, maximised;
};
const LanguagePlace kLanguagePlaces[] = {
    {"stSpeed", 0, {192, 24, 80, 30}, {192, 61, 80, 30}},
    {"stSpeed", 1, {192, 24, 80, 30}, {192, 61, 80, 30}},
    {"stSpeed", 2, {197, 24, 80, 30}, {197, 61, 80, 30}},
    {"lbSpeed3", 0, {277, 26, kAny, 16}, {277, 63, kAny, 16}},
    {"lbSpeed3", 1, {282, 31, kAny, 16}, {282, 68, kAny, 16}},
    {"lbSpeed3", 2, {278, 31, kAny, 16}, {278, 68, kAny, 16}},
    {"lbARUValue", 0, {16, 30, 90, 16}, {16, 60, 90, 16}},
    {"lbARUValue2", 0, {16, 42, 90, 16}, {16, 72, 90, 16}},
    {"lbARUValue", 1, {16, 22, 90, 16}, {16, 52, 90, 16}},
    {"lbARUValue2", 1, {16, 34, 90, 16}, {16, 64, 90, 16}},
    {"lbARUValue", 2, {16, 30, 90, 16}, {16, 60, 90, 16}},
    {"lbARUValue2", 2, {16, 42, 90, 16}, {16, 72, 90, 16}},
    {"cbStepAddress", 0, {150, 76, 100, 24}, {150, 59, 100, 24}},
    {"lbStepLetter", 0, {64, 80, kAny, kAny}, {64, 63, kAny, kAny}},
    {"lbStepLetter", 1, {64, 80, kAny, kAny}, {64, 63, kAny, kAny}},
    {"lbStepLetter", 2, {64, 70, kAny, kAny}, {64, 53, kAny, kAny}},
    {"lbStepSpeed", 0, {kAny, 76, kAny, kAny}, {kAny, 59, kAny, kAny}},
    {"lbStepSpeed", 1, {kAny, 76, kAny, kAny}, {kAny, 59, kAny, kAny}},
    {"lbStepSpeed", 2, {6, 76, kAny, kAny}, {6, 59, kAny, kAny}},
};

TEST_F(Layout, KeyPlacesAtTheDesignSizeAndMaximisedInRussianEnglishAndGerman)
{
    for (const bool max : {false, true}) {
        for (const int language : {1, 0, 2}) {
            const std::string where =
                "language " + std::to_string(language) + (max ? ", maximised" : ", design size");
            SCOPED_TRACE(where);
            Start(language, max);
            if (HasFatalFailure())
                return;
            if (max) {
                ASSERT_EQ(window->frameGeometry().size(), QSize(1600, 900));
                ASSERT_EQ(window->size(), QSize(1596, 896));
            }
            for (const KeyPlace& p : kKeyPlaces)
                if (const QWidget* w = W(p.control))
                    ExpectAt(w, max ? p.maximised : p.design, p.control);
            for (const LanguagePlace& p : kLanguagePlaces)
                if (p.language == language)
                    if (const QWidget* w = W(p.control))
                        ExpectAt(w, max ? p.maximised : p.design, p.control);
            // The scale's figures carry their dashes.
            const char* const scaleCaptions[][2] = {
                {"lbPercent100", "100 - "}, {"lbPercent80", "80 - "}, {"lbPercent20", "20 - "},
                {"lbPercent10", "10 -"}, {"lbStepPercent100", "100 - "}, {"lbStepPercent10", "10 - "},
            };
            for (const auto& c : scaleCaptions)
                EXPECT_EQ(Caption(W(c[0])), QString::fromUtf8(c[1])) << c[0];
            window.reset();
            sensorRecord.reset();
        }
    }
}

TEST_F(Layout, LevelBarsStandSideBySideWithTheirBottomsInOneLine)
{
    for (const bool max : {false, true}) {
        SCOPED_TRACE(max ? "maximised" : "design size");
        Start(0, max);
        if (HasFatalFailure())
            return;
        const QWidget* scale = W("imUstScale");
        const int firstLeft = (window->PanelSetup->width() - 482) / 2;
        for (int place = 1; place <= 80; ++place) {
            const TShape* bar = window->LevelBar(place);
            EXPECT_EQ(bar->x(), firstLeft + 6 * (place - 1)) << place;
            EXPECT_EQ(bar->height(), 10 + 4 * (place - 1)) << place;
            EXPECT_EQ(bar->y() + bar->height(), scale->y() - 15 + 10) << place;
        }
        EXPECT_EQ(window->shUst[0]->x(), window->LevelBar(1)->x());
        EXPECT_LE(window->LevelBar(80)->x() + window->LevelBar(80)->width(), window->PanelSetup->width());
        window.reset();
        sensorRecord.reset();
    }
}

TEST_F(Layout, LanguagesWithoutALayoutMoveNothing)
{
    for (const int language : {6, 11, -1}) {
        SCOPED_TRACE(language);
        Start(language, false);
        if (HasFatalFailure())
            return;
        // Aligned panels follow the window's edges; everything else keeps its place.
        const QStringList aligned = {"sPanel1", "shState", "sPanel4", "shStatus", "StatusBar1", "pnLeft",
                                     "pnRight", "sPanel18", "PanelUst", "sbtSound", "sbtLang", "sbtAboutProgramm"};
        QHash<QWidget*, QRect> before;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (!aligned.contains(w->objectName()))
                before.insert(w, w->geometry());
        EXPECT_EQ(window->sPanel2->geometry(), QRect(695, 46, 320, 454));   // the design place
        EXPECT_EQ(window->cZone1->geometry(), QRect(116, 66, 100, 350));
        window->showMaximized();
        QTest::qWait(20);
        ASSERT_TRUE(window->maximised);
        window->ApplyLayout(language);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(it.key()->geometry(), it.value()) << it.key()->objectName().toStdString();
        window.reset();
        sensorRecord.reset();
    }
}

// Maximised, the margins beside the columns are background: no frame line
// at their inner edge, where the search screen's panel and the columns
// stand against them.
TEST_F(Layout, MarginsBesideTheColumnsShowNoFrame)
{
    Start(1, true);
    if (HasFatalFailure())
        return;
    for (QWidget* margin : {W("pnLeft"), W("pnRight")}) {
        SCOPED_TRACE(margin->objectName().toStdString());
        ASSERT_GT(margin->width(), 20);
        const QImage image = margin->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int inner = margin == W("pnLeft") ? image.width() - 1 : 0;
        int lined = 0;
        for (int y = 4; y < image.height() - 4; ++y)
            lined += image.pixel(inner, y) != image.pixel(image.width() / 2, y);
        EXPECT_EQ(lined, 0);
    }
}

// The text of a visible caption, drawn as the control draws it, lies inside
// the control's text area and inside every container up to the window.
void ExpectReadable(const QWidget* control, const QWidget* window, const std::string& where)
{
    const CaptionFit fit = FitCaption(control);
    const std::string name = control->objectName().toStdString() + " \"" + fit.text.toStdString() + "\" " + where;
    EXPECT_TRUE(fit.fits) << name;
    EXPECT_GE(QFontInfo(fit.font).pixelSize(), MinCaptionPixelSize) << name;
    const QRect text = QFontMetrics(fit.font).boundingRect(fit.area, fit.flags, fit.text);
    EXPECT_LE(text.width(), fit.area.width()) << name;
    EXPECT_LE(text.height(), fit.area.height()) << name;
    // The caption keeps its words: a button may only have a blank turned into a line break.
    QString drawn = fit.text;
    EXPECT_EQ(drawn.replace('\n', ' '), QString(Caption(control)).remove('\r').replace('\n', ' ')) << name;
    // Where the caption wraps, no line starts with a lone punctuation mark
    // (French sets a blank before ":") and no unit is cut at its slash ("m/" "s").
    for (const QString& paragraph : fit.text.split('\n')) {
        if (!(fit.flags & Qt::TextWordWrap))
            break;
        QTextLayout layout(paragraph, fit.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(fit.area.width());
            const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            EXPECT_FALSE(line.textStart() > 0 && !part.isEmpty() && QString(":;!?").contains(part.front()))
                << name << ": a line begins with \"" << part.toStdString() << "\"";
            EXPECT_FALSE(part.endsWith('/')) << name << ": a line ends with \"" << part.toStdString() << "\"";
        }
        layout.endLayout();
    }
    // Not cut by a container: the text's rectangle within each ancestor's rectangle.
    const QRect inArea = text.intersected(fit.area);
    for (const QWidget* w = control; w && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        const QRect mapped(control->mapTo(parent, inArea.topLeft()), inArea.size());
        EXPECT_TRUE(parent->rect().contains(mapped)) << name << " cut by " << parent->objectName().toStdString();
    }
    // Clear of every other control beside it: the text neither overlaps nor
    // touches a shown sibling. A sibling that holds the whole control is its
    // background (the state bar's shape under its text) and is left out.
    // Nor does it touch the border of the panel or card it stands in.
    {
        const QWidget* card = control->parentWidget();
        if (card != window) {
            const QRect mapped(control->mapTo(card, inArea.topLeft()), inArea.size());
            EXPECT_TRUE(card->rect().adjusted(4, 1, -4, -1).contains(mapped))
                << name << " touches the border of " << card->objectName().toStdString();
        }
    }
    // The lines of one caption stacked in labels of their own are one caption.
    const QStringList captionLines = {"lbARUValue", "lbARUValue2", "lbARUValue3"};
    const QWidget* parent = control->parentWidget();
    const QRect textInParent = QRect(control->mapTo(parent, inArea.topLeft()), inArea.size()).adjusted(-1, -1, 1, 1);
    for (const QObject* o : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (!sibling || sibling == control || !sibling->isVisibleTo(window) || sibling->isWindow())
            continue;
        if (sibling->geometry().contains(control->geometry()))
            continue;
        if (captionLines.contains(control->objectName()) && captionLines.contains(sibling->objectName()))
            continue;
        EXPECT_FALSE(textInParent.intersects(sibling->geometry()))
            << name << " touches " << sibling->objectName().toStdString() << " at "
            << sibling->geometry().x() << "," << sibling->geometry().y() << " " << sibling->width() << "x"
            << sibling->height() << "; text " << textInParent.x() << "," << textInParent.y() << " "
            << textInParent.width() << "x" << textInParent.height();
    }
}

// Controls that stand on purpose where the checks below would object, each
// with the reason. A name ending in '*' stands for every name it begins.
bool NameMatches(const QString& name, const char* pattern)
{
    const QString p = QString::fromLatin1(pattern);
    return p.endsWith('*') ? name.startsWith(p.chopped(1)) : name == p;
}

// Which of a stacked pair must be drawn over the other, if either.
enum class Over { Either, A, B };
struct Stacked {
    const char *a, *b;
    Over over;
    const char* reason;
};
// The two threshold gauges (the sensor screen's and the wizard's) and what
// is stacked on each.
struct GaugeParts {
    const char *gauge, *clickArea, *line, *slider, *caption, *marks, *figures;
};
const GaugeParts kGauges[] = {
    {"cZone1", "PaintBox1", "Image2", "imSlider", "lbTreshold", "imScale*", "lbPercent*"},
    {"cStepZone1", "StepPaintBox1", "imTresStep", "imStepSlider", "lbStepTres_new", "imStepScale*", "lbStepPercent*"},
};

std::vector<Stacked> StackedOnPurposeRows()
{
    std::vector<Stacked> rows = {
        {"shState", "*", Over::B, "the state bar's shape fills the bar under its buttons, text and logo"},
        {"shStatus", "*", Over::B, "the status band's shape fills the band under its text"},
        {"PanelUst", "*", Over::A, "the alignment page fills the wizard's right part over the step gauge"},
        {"sPanel17", "*", Over::A, "the manual-search screen covers the form, the automatic-search buttons among it"},
        {"btReSearch", "btStopSearch", Over::Either,
         "the repeat-search button takes the stop button's place; the search shows one of them at a time"},
        {"lbARUValue*", "lbARUValue*", Over::Either, "the lines of the alignment caption stand each 4 into the one above"},
        {"shUst*", "Image5", Over::Either, "the level bars end 5 above the alignment scale and the strip picture "
                                           "10 above it: the first bars stand on the strip's lower 5 pixels"},
        {"imPolzunok", "Image5", Over::A, "the alignment pointer stands on its strip"},
        {"shUst*", "imPolzunok", Over::Either, "the alignment pointer reaches from its strip down to the scale, "
                                               "past the bars' lower ends"},
        {"shUst*", "lbStepUst2", Over::Either, "the caption's box reaches over the staircase's empty upper-left "
                                               "corner; its text keeps clear of the bars (the caption check)"},
    };
    for (const GaugeParts& g : kGauges) {
        const Stacked onGauge[] = {
            {g.clickArea, g.gauge, Over::A, "the click area lies over the gauge"},
            {g.line, g.gauge, Over::A, "the threshold line crosses the gauge"},
            {g.line, g.clickArea, Over::Either, "the threshold line crosses the gauge"},
            {g.slider, g.gauge, Over::A, "the slider's arrow reaches across the gauge"},
            {g.slider, g.clickArea, Over::Either, "the slider's arrow reaches across the gauge"},
            {g.slider, g.line, Over::Either, "slider and threshold line meet on the gauge"},
            {g.caption, g.gauge, Over::Either, "the threshold caption's box reaches over the gauge and the slider "
                                               "on it; its right-aligned text keeps clear (the caption check)"},
            {g.caption, g.clickArea, Over::Either, "as over the gauge"},
            {g.caption, g.slider, Over::Either, "as over the gauge"},
            {g.marks, g.figures, Over::Either, "the scale marks end inside their figures' places"},
        };
        rows.insert(rows.end(), std::begin(onGauge), std::end(onGauge));
    }
    return rows;
}
const std::vector<Stacked> kStackedOnPurpose = StackedOnPurposeRows();

// Controls that leave their container on purpose.
const Stacked kOutsideOnPurpose[] = {
    {"sPanel17", "frmMain", Over::Either,
     "the manual-search screen is designed 1017 wide, one more than the client area, at (0, 0)"},
};

// Whether a and b may cover each other; when one of them must be drawn over
// the other, also that it is.
bool StackedOnPurpose(const QWidget* a, const QWidget* b)
{
    const QObjectList& order = a->parentWidget()->children();
    for (const Stacked& s : kStackedOnPurpose)
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
            if (NameMatches(x->objectName(), s.a) && NameMatches(y->objectName(), s.b)) {
                const bool xOver = order.indexOf(x) > order.indexOf(y);
                EXPECT_TRUE(s.over == Over::Either || (s.over == Over::A) == xOver)
                    << (s.over == Over::A ? x : y)->objectName().toStdString() << " is not drawn over "
                    << (s.over == Over::A ? y : x)->objectName().toStdString() << ": " << s.reason;
                return true;
            }
    return false;
}

bool OutsideOnPurpose(const QWidget* w)
{
    for (const Stacked& s : kOutsideOnPurpose)
        if (NameMatches(w->objectName(), s.a) && NameMatches(w->parentWidget()->objectName(), s.b))
            return true;
    return false;
}

// Every shown control lies inside its container, and no two shown controls
// of one container cover each other unless stacked on purpose.
void ExpectInPlace(const QWidget* window, const std::string& where)
{
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Only the window's own controls: not the inner parts of a combo box.
        if (!w->isVisible() || w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        const QWidget* parent = w->parentWidget();
        const std::string name = w->objectName().toStdString() + " " + where;
        EXPECT_TRUE(parent->rect().contains(w->geometry()) || OutsideOnPurpose(w))
            << name << " leaves " << parent->objectName().toStdString() << ": " << w->x() << "," << w->y() << " "
            << w->width() << "x" << w->height() << " in " << parent->width() << "x" << parent->height();
        for (const QObject* o : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(o);
            if (!sibling || !std::less<const QWidget*>()(w, sibling) || !sibling->isVisible() || sibling->isWindow() ||
                sibling->objectName().isEmpty() || sibling->objectName().startsWith("qt_"))
                continue;
            // A margin of width 0 takes no pixel.
            if (w->geometry().isEmpty() || sibling->geometry().isEmpty())
                continue;
            if (sibling->geometry().intersects(w->geometry()) && !StackedOnPurpose(w, sibling)) {
                ADD_FAILURE() << name << ": " << w->objectName().toStdString() << " and "
                              << sibling->objectName().toStdString() << " overlap";
            }
        }
    }
}

// A screen as shown: every control in place, every caption readable.
void ExpectAllReadable(const QWidget* window, const std::string& where)
{
    ExpectInPlace(window, where);
    int checked = 0;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || Caption(w).trimmed().isEmpty())
            continue;
        if (!qobject_cast<const TsLabel*>(w) && !qobject_cast<const QPushButton*>(w))
            continue;
        ExpectReadable(w, window, where);
        ++checked;
    }
    EXPECT_GT(checked, 0) << where;
}

TEST_F(Layout, EveryVisibleCaptionFitsInEveryTextSetAndSize)
{
    for (const bool max : {false, true}) {
        // Design captions, before a language is chosen: the first-launch screen.
        {
            CopyDataFiles();
            MakeWindow();
            window->show();
            if (max)
                window->showMaximized();
            QTest::qWait(20);
            ExpectAllReadable(window.get(), max ? "first launch, maximised" : "first launch");
            window.reset();
            sensorRecord.reset();
        }
        for (int language = 0; language <= 4; ++language) {
            const std::string where = "language " + std::to_string(language) + (max ? ", maximised" : "");
            Start(language, max);
            if (HasFatalFailure())
                return;
            // The automatic-search buttons and the manual-search screen.
            for (QWidget* b : {window->btStopSearch, window->btReSearch, window->btSetupWizard2, window->btNext2})
                b->show();
            window->sPanel17->hide();
            ExpectAllReadable(window.get(), where + ", automatic search");
            window->sPanel17->show();
            ExpectAllReadable(window.get(), where + ", manual search");
            // The sensor screen, several sensors found.
            window->btNext2Click();
            SetCaption(window->lbAddress2, msgChooseSensorNumber);
            window->lbAddress->hide();
            window->ApplyLayout(languageNumber);
            ExpectAllReadable(window.get(), where + ", sensor screen");
            // The alignment page.
            window->ShowAlignmentPage();
            ExpectAllReadable(window.get(), where + ", alignment page");
            // The wizard's sensitivity step: its scale beside the step texts.
            window->PanelUst->hide();
            for (QWidget* w : {static_cast<QWidget*>(window->cStepZone1), static_cast<QWidget*>(window->imStepSlider),
                               static_cast<QWidget*>(window->lbStepTres_new), static_cast<QWidget*>(window->imTresStep)})
                w->show();
            SetCaption(window->lbStep, msgStepPrefix + "5: " + msgStepSensitivity);
            SetCaption(window->lbHint, msgHintSensitivity + msgHintBackFinish);
            ExpectAllReadable(window.get(), where + ", sensitivity step");
            // The hints of the other steps in the same place.
            for (const QString& hint : {msgHintSelectSensor, msgHintSetNumber, msgHintLetter, msgHintSpeed,
                                        msgHintAlignment + msgHintBackNext}) {
                SetCaption(window->lbHint, hint);
                ExpectReadable(window->lbHint, window.get(), where + ", a step's hint");
            }
            window.reset();
            sensorRecord.reset();
        }
    }
}

// The wizard's step cards as the wizard shows them, one at a time, with the
// longest figures they take: every caption readable whole.
TEST_F(Layout, WizardCardCaptionsFitInEveryTextSetAndSize)
{
    for (const bool max : {false, true}) {
        for (int language = 0; language <= 4; ++language) {
            const std::string where = "language " + std::to_string(language) + (max ? ", maximised" : "");
            Start(language, max);
            if (HasFatalFailure())
                return;
            window->sPanel17->hide();
            window->PanelSetup->show();
            // Steps 1 to 4 show their card without the sensitivity scale of step 5.
            for (QWidget* w : window->PanelSetup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->objectName().startsWith("lbStepPercent") || w->objectName().startsWith("imStepScale") ||
                    w->objectName().startsWith("lbStepTres_new"))
                    w->hide();
            for (QWidget* w : {static_cast<QWidget*>(window->cStepZone1), static_cast<QWidget*>(window->imTresStep),
                               static_cast<QWidget*>(window->StepPaintBox1),
                               static_cast<QWidget*>(window->imStepSlider)})
                w->hide();
            QWidget* const cards[] = {window->PanelAddress, window->PanelLetter, window->PanelSpeed,
                                      window->PanelNumberChange};
            for (QWidget* card : cards) {
                for (QWidget* other : cards)
                    other->setVisible(other == card);
                window->lbStepLetter2->hide();
                window->lbStepSpeed2->hide();
                SetCaption(window->lbStepAddress2, msgSensorCountPrefix + "32");
                SetCaption(window->stStepLetter, "8");
                SetCaption(window->edStepAddr, "31");
                for (int speed = 0; speed <= 2; ++speed) {
                    SetCaption(window->stStepSpeed, SpeedRangeText(speed));
                    ExpectAllReadable(window.get(), where + ", " + card->objectName().toStdString() +
                                                        ", speed " + std::to_string(speed));
                }
            }
            window.reset();
            sensorRecord.reset();
        }
    }
}

// The caption rule itself on small cases: a long label wraps, a word too long
// for any line shrinks, a button takes two lines or a smaller font.
TEST(CaptionFit, LabelsWrapAndButtonsShrinkOrBreak)
{
    QWidget parent;
    TsLabel label(&parent);
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    label.setFont(f);
    label.setAlignment(Qt::AlignCenter);
    label.setGeometry(0, 0, 120, 30);

    label.setText("Short");
    CaptionFit fit = FitCaption(&label);
    EXPECT_EQ(fit.font.pixelSize(), 11);
    EXPECT_FALSE(fit.flags & Qt::TextWordWrap);

    label.setText("You can choose the necessary sensor number");
    fit = FitCaption(&label);
    EXPECT_TRUE(fit.fits);
    EXPECT_TRUE(fit.flags & Qt::TextWordWrap);
    EXPECT_GT(QFontMetrics(f).horizontalAdvance(label.text()), 120);   // it did not fit on one line

    label.setText("Sensorkonfigurationen");
    fit = FitCaption(&label);
    EXPECT_LT(fit.font.pixelSize(), 11);
    EXPECT_TRUE(fit.fits);

    label.setText(QString(400, QChar('x')));   // beyond any font: reported, not hidden
    EXPECT_FALSE(FitCaption(&label).fits);

    TsButton button(&parent);
    button.setFont(f);
    button.setGeometry(0, 0, 120, 30);
    button.setText("Next");
    fit = FitCaption(&button);
    EXPECT_EQ(fit.text, "Next");
    EXPECT_EQ(fit.font.pixelSize(), 11);
    button.setText("Assistant de configuration");
    fit = FitCaption(&button);
    EXPECT_TRUE(fit.fits);
    EXPECT_TRUE(fit.font.pixelSize() < 11 || fit.text.contains('\n'));
    EXPECT_EQ(QString(fit.text).replace('\n', ' '), button.text());
}

} // namespace
