// The proportional layout through the real main window: places of the
// controls at the design size and maximised in the five languages, worked
// out here from the layout rules; the staircase of level bars; a language
// without a layout; and every caption readable whole in every text set.
#include <QFontMetrics>
#include <QTextLayout>
#include <QTest>

#include "WindowFixture.h"
#include "monitor/Levels.h"

namespace {

QByteArray ManualStart(int language)
{
    return "[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
           "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n[General]\nLanguage=" +
           QByteArray::number(language) + "\n";
}

// A share of a length given in per-mille, truncated.
int Pm(int length, int permille)
{
    return static_cast<int>(static_cast<long long>(length) * permille / 1000);
}


class Layout : public WindowFixture {
protected:
    void Start(int language, bool maximise)
    {
        CopyDataFiles();
        WriteSettings(ManualStart(language));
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

// Each row: a control and one of its coordinates, and the value the rules give.
struct Place {
    const char* control;
    char what;   // 'L', 'T', 'W', 'H'
    int expected;
};

int Coordinate(const QWidget* w, char what)
{
    switch (what) {
    case 'L': return w->x();
    case 'T': return w->y();
    case 'W': return w->width();
    default: return w->height();
    }
}

TEST_F(Layout, PlacesAtTheDesignSizeAndMaximisedInEveryLanguage)
{
    for (const bool max : {false, true}) {
        for (int language = 0; language <= 4; ++language) {
            SCOPED_TRACE(testing::Message() << "language " << language << (max ? " maximised" : " design size"));
            Start(language, max);
            if (HasFatalFailure())
                return;
            const int formW = window->width(), formH = window->height();
            // Sizes of the design that the layout reads but never sets.
            const int cardW = 320, leftW = 320, stepW = 450, gaugeH = 350, gaugeW = 100;
            // The threshold column's pictures as described: slider and scale marks.
            const int sliderW = 103, sliderH = 18, markW = 7, markH = 62;
            const int pct100W = W("lbPercent100")->width(), pct10W = W("lbPercent10")->width();
            const int lineW = W("Image2")->width();
            const int thresholdW = W("lbTreshold")->width();

            // Columns and margins.
            const int bandTop = formH - 19 - 46;   // sPanel4 above the status bar
            const int columnH = bandTop - 46;
            int margin = 0;
            if (max)
                margin = Pm(formW - 2 * leftW, 250);   // a quarter of the centre column without margins
            const int centreL = margin + leftW;
            const int rightL = formW - margin - leftW;
            const int centreW = rightL - centreL;
            const int setupW = formW - margin - stepW - margin;

            // Cards.
            const int titleH = Pm(columnH, 66), firstH = Pm(columnH, 310);
            const int cardH = (columnH * 312 + 1000) / 1000;
            const int topShare = max ? 250 : 170, buttonShare = max ? 750 : 830;

            // Gauge block of the centre column.
            const int pct100L = max ? (centreW - pct100W - 15 - gaugeW - thresholdW) / 2 : Pm(centreW, 130);
            const int pct10L = pct100L + 14;
            const int markL = pct10L + pct10W - 1 - markW;
            const int gaugeL = markL + markW + 15;
            const int gaugeT = (columnH + titleH - gaugeH) / 2;
            const int thresholdShift[5] = {0, 0, 5, -75, 0};
            int thresholdRight =
                max ? gaugeL + lineW - (language == 2 ? 15 : 20) : Pm(centreW, 870) + thresholdShift[language];
            {
                // Its right-aligned text keeps 6 px clear of the gauge: a
                // caption that would reach nearer goes right by the difference.
                const CaptionFit fit = FitCaption(W("lbTreshold"));
                const int textLeftInBox = QFontMetrics(fit.font).boundingRect(fit.area, fit.flags, fit.text).left();
                const int textLeft = thresholdRight - thresholdW + textLeftInBox;
                if (textLeft < gaugeL + gaugeW + 6)
                    thresholdRight += gaugeL + gaugeW + 6 - textLeft;
            }
            const int lineT = static_cast<int>(gaugeH - gaugeH * 2.2 / 3 + gaugeT);

            // Speed card.
            const int speedTop = Pm(cardH, topShare);
            const int speedBoxL = Pm(cardW, 850) + (language == 2 ? 5 : 0) - 80;
            const int unitGap[5] = {5, 10, 1, 5, 5};
            const int letterL[5] = {64, 64, 44, 11, 64};

            // Alignment caption: two lines in English, three in the others (German only horizontally).
            const bool threeLinesHigh = language == 1 || language == 3 || language == 4;
            const int aruTop = (Pm(firstH, 600) - 16 - 16 - (threeLinesHigh ? 16 : 0) + 8) / 2;

            // Wizard left part and alignment page.
            const int rest = columnH - 52;
            const int hintT = max ? (rest - 330 - 30 - 35) / 2 + 52 : 52 + Pm(rest, 50);
            const int stepButtonT = max ? hintT + 330 + 35 : (52 * 100 + rest * 95 - 30 * 100) / 100;
            const int figureT = max ? Pm(columnH, 300) : (columnH / 2 - 30) / 2;
            const int minT = max ? Pm(columnH, 700) - 16 : columnH - 16 - 50;

            // Search screens.
            const int searchT = (formH - 20 - 20 - 16 - 70) / 2 - 50;
            const int wizard2L = (formW - 140) / 2;
            const int manualL = max ? (formW - 1017) / 2 : 0, manualT = max ? (formH - 546) / 2 : 0;

            const Place places[] = {
                {"pnLeft", 'W', margin}, {"pnRight", 'W', margin}, {"pnRight", 'L', formW - margin},
                {"sPanel5", 'L', margin}, {"sPanel5", 'H', columnH},
                {"sPanel2", 'L', rightL}, {"sPanel2", 'H', columnH},
                {"sPanel3", 'L', centreL}, {"sPanel3", 'W', centreW}, {"sPanel3", 'T', 46}, {"sPanel3", 'H', columnH},
                {"PanelStep", 'L', margin}, {"PanelStep", 'H', columnH},
                {"PanelSetup", 'L', margin + stepW}, {"PanelSetup", 'W', setupW},
                {"Image3", 'L', formW - 140}, {"Image3", 'T', (46 - 38) / 2 + 1},
                {"lbState", 'L', (formW + 3 * 46 - 250) / 2},
                {"lbStep", 'T', (52 - 29) / 2},
                // Cards, stacked from the top of both side columns.
                {"sPanel15", 'H', titleH}, {"sPanel12", 'H', titleH}, {"sPanel18", 'H', titleH},
                {"sPanel14", 'T', titleH}, {"sPanel14", 'H', firstH}, {"sPanel6", 'H', firstH},
                {"sPanel11", 'T', titleH + firstH}, {"sPanel11", 'H', cardH}, {"sPanel7", 'H', cardH},
                {"sPanel16", 'T', titleH + firstH + cardH}, {"sPanel8", 'T', titleH + firstH + cardH},
                {"sPanel9", 'H', Pm(columnH, 470)},
                {"sLabel7", 'T', (titleH - 17) / 2},
                {"cbAddress", 'T', Pm(firstH, max ? 350 : 220)}, {"cbAddress", 'L', 256 - 100},
                {"lbAddress", 'T', Pm(firstH, max ? 350 : 220) + 4}, {"lbAddress", 'L', 64 - 40},
                {"lbAddress2", 'T', Pm(firstH, max ? 650 : 780) - 30}, {"lbAddress2", 'W', 256},
                {"lbAddress2", 'L', 32},
                {"lbRxPower", 'T', Pm(cardH, topShare)}, {"btSetupWizard", 'T', Pm(cardH, buttonShare) - 30},
                {"stLetter", 'T', Pm(cardH, topShare)}, {"stLetter", 'L', 256 - 60},
                {"lbLetter", 'T', Pm(cardH, topShare) + 7}, {"lbLetter", 'L', letterL[language]},
                {"lbSpeed", 'T', speedTop}, {"lbSpeed", 'L', Pm(cardW, language == 2 ? 20 : 50)},
                {"stSpeed", 'T', speedTop}, {"stSpeed", 'L', speedBoxL},
                {"lbSpeed3", 'T', speedTop + 7 - (language == 0 ? 5 : 0)},
                {"lbSpeed3", 'L', speedBoxL + 80 + unitGap[language]},
                {"btSpeed", 'T', Pm(cardH, buttonShare) - 30}, {"btSpeed", 'L', 100},
                {"lbAddr2", 'T', speedTop}, {"stAddr", 'T', speedTop - 7}, {"stAddr", 'L', Pm(cardW, 850) - 60},
                {"btChangeAddr", 'T', Pm(cardH, buttonShare) - 30},
                {"stARUValue", 'T', (Pm(firstH, 600) - 30) / 2}, {"stARUValue", 'L', Pm(cardW, 850) - 70},
                {"lbARUValue", 'T', aruTop}, {"lbARUValue2", 'T', aruTop + 16 - 4},
                {language == 0 ? "lbARUValue" : "lbARUValue2", 'L', Pm(cardW, 50)},
                {"btARU", 'T', Pm(firstH, buttonShare) - 30},
                // Centre column.
                {"cZone1", 'T', gaugeT}, {"cZone1", 'L', gaugeL}, {"PaintBox1", 'L', gaugeL},
                {"lbPercent100", 'L', pct100L}, {"lbPercent40", 'L', pct10L}, {"imScale3", 'L', markL},
                {"lbPercent10", 'T', gaugeT + gaugeH - 7 - 10}, {"lbPercent20", 'T', gaugeT + gaugeH - 17 - 60},
                {"imScale1", 'T', gaugeT + gaugeH - 77 + 14 - 14},
                {"lbPercent100", 'T', gaugeT + gaugeH - 17 - 60 - 4 * 70},
                {"Image2", 'T', lineT}, {"lbTreshold", 'T', lineT - 18 - W("lbTreshold")->height()},
                {"lbTreshold", 'L', thresholdRight - thresholdW}, {"imSlider", 'L', gaugeL - 3},
                {"cZone1", 'W', gaugeW}, {"cZone1", 'H', gaugeH}, {"PaintBox1", 'W', gaugeW},
                {"imSlider", 'W', sliderW}, {"imSlider", 'H', sliderH}, {"imStepSlider", 'W', sliderW},
                {"imStepSlider", 'H', sliderH}, {"imStepSlider", 'L', (setupW - gaugeW) / 2 - 3},
                {"cStepZone1", 'W', gaugeW}, {"cStepZone1", 'H', gaugeH},
                {"imScale1", 'W', markW}, {"imScale5", 'H', markH}, {"imStepScale2", 'W', markW},
                {"imStepScale4", 'H', markH}, {"sPanel2", 'W', cardW}, {"sPanel14", 'W', cardW},
                // Wizard and alignment page.
                {"lbHint", 'T', hintT}, {"btNextStep", 'T', stepButtonT}, {"btBack", 'T', stepButtonT},
                {"PanelAddress", 'L', (setupW - 320) / 2}, {"PanelAddress", 'T', (columnH - 213) / 2},
                {"cStepZone1", 'L', (setupW - gaugeW) / 2},
                {"edStepUst", 'T', figureT}, {"stStepUst", 'L', (setupW - W("stStepUst")->width()) / 2 - 20},
                {"lb0", 'T', minT}, {"lb0", 'L', (setupW - 482) / 2 + 77},
                {"imUstScale", 'T', minT - 10 - 24}, {"Image5", 'T', minT - 10 - 24 - 10 - 18},
                // Search screens.
                {"lbSearch", 'T', searchT}, {"pbSearch", 'T', searchT + 20 + 20},
                {"lbCountDevice", 'T', searchT + 20 + 20 + 20 + 20},
                {"btSetupWizard2", 'L', wizard2L}, {"btNext2", 'L', wizard2L + 140 + 30},
                {"btStopSearch", 'L', wizard2L - 30 - 120}, {"btReSearch", 'L', wizard2L - 30 - 120},
                {"btNext2", 'T', searchT + 250},
                {"sPanel17", 'L', manualL}, {"sPanel17", 'T', manualT},
                {"lbComPort", 'T', (546 - (16 + 7 + 55 + 16 + 7 + 24 - 30)) / 3 - 20}, {"lbComPort", 'L', (1017 - 300) / 2},
                {"btStart", 'T', 130 + 16 + 7 + 55 + 16 + 7 + 24 + 110}, {"btStart", 'L', (1017 - 140) / 2 - 30 - 120},
                {"lbDetectSensor", 'T', 130 + 16 + 7 + 55 + 16 + 7 + 50},
            };
            for (const Place& p : places) {
                if (const QWidget* w = W(p.control)) {
                    EXPECT_EQ(Coordinate(w, p.what), p.expected) << p.control << " " << p.what;
                }
            }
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

// The wizard's step cards (all 320 × 213, centred in the wizard's right
// part): each control's place from the card rules, in every language and
// both sizes.
TEST_F(Layout, WizardCardsInEveryLanguage)
{
    for (const bool max : {false, true}) {
        for (int language = 0; language <= 4; ++language) {
            SCOPED_TRACE(testing::Message() << "language " << language << (max ? " maximised" : " design size"));
            Start(language, max);
            if (HasFatalFailure())
                return;
            const int cardW = 320, cardH = 213, buttonH = 30, secondH = 30;
            const int columnH = window->height() - 19 - 46 - 46;
            const int third = Pm(columnH, 310) / 3;   // of the first card of the side columns
            const int listT = (cardH - third - W("cbAddress")->height()) / 2 + 5;
            const int captionT = listT + 4;
            const int buttonT = Pm(cardH, 830) - buttonH;
            const int secondT = cardH - secondH - (third - secondH) / 2 - 10;
            const int figureRight = Pm(cardW, 800), speedRight = Pm(cardW, 850);
            const int rxW = W("stStepRxPower")->width(), speedW = W("stStepSpeed")->width();
            const int unitH = W("lbStepSpeed3")->height(), speedH = W("stStepSpeed")->height();
            auto centred = [&](const char* name) { return (cardW - W(name)->width()) / 2; };

            const Place places[] = {
                // The list of sensors.
                {"cbStepAddress", 'T', listT}, {"cbStepAddress", 'L', 150},
                {"lbStepAddress", 'T', captionT}, {"lbStepAddress", 'L', (150 - W("lbStepAddress")->width()) / 2 + 8},
                {"lbStepAddress2", 'T', secondT}, {"lbStepAddress2", 'L', centred("lbStepAddress2")},
                // The received power.
                {"stStepRxPower", 'T', listT}, {"stStepRxPower", 'L', figureRight - rxW},
                {"lbStepRxPower", 'T', captionT}, {"lbStepRxPower", 'L', Pm(cardW, 200)},
                {"lbStepRxPower2", 'T', secondT}, {"lbStepRxPower2", 'L', centred("lbStepRxPower2")},
                // The letter.
                {"stStepLetter", 'T', listT}, {"stStepLetter", 'L', figureRight - W("stStepLetter")->width()},
                {"lbStepLetter", 'T', captionT - (language == 2 || language == 3 ? 10 : 0)},
                {"lbStepLetter", 'L', Pm(cardW, 200) - (language == 3 ? 35 : 0)},
                {"lbStepLetter2", 'T', secondT}, {"lbStepLetter2", 'L', centred("lbStepLetter2")},
                {"btStepLetter", 'T', buttonT}, {"btStepLetter", 'L', centred("btStepLetter")},
                // The crossing speed: the figure's right edge at 85 %, its unit beside it.
                {"stStepSpeed", 'T', captionT}, {"stStepSpeed", 'L', speedRight - speedW},
                {"lbStepSpeed3", 'L', speedRight + 5}, {"lbStepSpeed3", 'T', captionT + (speedH - unitH) / 2},
                {"lbStepSpeed", 'T', listT - (language == 3 || language == 4 ? 20 : 0)},
                {"lbStepSpeed2", 'L', centred("lbStepSpeed2")},
                {"btStepSpeed", 'T', buttonT}, {"btStepSpeed", 'L', centred("btStepSpeed")},
                // The logical number.
                {"edStepAddr", 'T', listT}, {"edStepAddr", 'L', figureRight - rxW},
                {"lbStepAddr2", 'T', listT + 2}, {"lbStepAddr2", 'L', Pm(cardW, 50)},
                {"lbStepAddr", 'L', centred("lbStepAddr")},
                {"btStepChangeAddr", 'T', buttonT}, {"btStepChangeAddr", 'L', centred("btStepChangeAddr")},
                {"btStepOk", 'T', buttonT}, {"btStepCancel", 'T', buttonT},
            };
            for (const Place& p : places) {
                if (const QWidget* w = W(p.control)) {
                    EXPECT_EQ(Coordinate(w, p.what), p.expected) << p.control << " " << p.what;
                }
            }
            if (language == 2) {
                EXPECT_EQ(W("lbStepSpeed")->x(), Pm(cardW, 20));
            }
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

void ExpectAllReadable(const QWidget* window, const std::string& where)
{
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
