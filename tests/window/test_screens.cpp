// Which screen the user sees, through the real window against a simulated
// line: after every step of a walk (search, working view, wizard, alignment
// page, back) exactly the panels of one screen are visible, the panel a
// click would reach at each part of the window is that screen's, and the
// polls that follow leave it so.
#include <QTest>
#include <map>
#include <set>

#include "LineFixture.h"
#include "sim/SimLine.h"

namespace {

// Where the user looks: the top bar, the left, middle and right columns and
// the status band.
enum class Spot { Top, Left, Middle, Right, Bottom };

struct Seen {
    std::set<std::string> visible;            // panels shown
    std::map<Spot, std::string> onTop;        // the panel a click at each spot reaches ("-": none)
};

const std::set<std::string> kWorking = {"sPanel1", "sPanel2", "sPanel3", "sPanel4", "sPanel5",
                                        "sPanel6", "sPanel7", "sPanel8"};
const std::map<Spot, std::string> kWorkingOnTop = {{Spot::Top, "sPanel1"},
                                                   {Spot::Left, "sPanel5"},
                                                   {Spot::Middle, "sPanel3"},
                                                   {Spot::Right, "sPanel2"},
                                                   {Spot::Bottom, "sPanel4"}};
// The wizard's columns between the state bar and the status band.
const std::set<std::string> kWizard = {"sPanel1", "sPanel4", "PanelStep", "PanelSetup"};
const std::map<Spot, std::string> kWizardOnTop = {{Spot::Top, "sPanel1"},
                                                  {Spot::Left, "PanelStep"},
                                                  {Spot::Middle, "PanelSetup"},
                                                  {Spot::Right, "PanelSetup"},
                                                  {Spot::Bottom, "sPanel4"}};
std::set<std::string> With(std::set<std::string> s, const std::string& more)
{
    s.insert(more);
    return s;
}
const std::set<std::string> kAlignment = With(kWizard, "PanelUst");
const std::map<Spot, std::string> kAlignmentOnTop = {{Spot::Top, "sPanel1"},
                                                     {Spot::Left, "PanelStep"},
                                                     {Spot::Middle, "PanelUst"},
                                                     {Spot::Right, "PanelUst"},
                                                     {Spot::Bottom, "sPanel4"}};
const std::set<std::string> kManualSearch = {"sPanel17"};
const std::map<Spot, std::string> kManualSearchOnTop = {{Spot::Top, "sPanel17"},
                                                        {Spot::Left, "sPanel17"},
                                                        {Spot::Middle, "sPanel17"},
                                                        {Spot::Right, "sPanel17"},
                                                        {Spot::Bottom, "sPanel17"}};

std::string Names(const std::set<std::string>& s)
{
    std::string out;
    for (const auto& n : s)
        out += n + " ";
    return out;
}

class Screens : public LineWindowFixture {
protected:
    // A receiver in normal mode with a level inside the range.
    void AddReceiver(int address)
    {
        AddSensor(address, 42, [](veltsim::SimSensor& s) { s.receivedLevel = 100; });
    }

    // The panels that make the screens, and the cards and buttons that a
    // screen must not leave behind.
    std::vector<QWidget*> Panels() const
    {
        TfrmMain& w = *window;
        return {w.sPanel1,  w.sPanel2,  w.sPanel3,   w.sPanel4,    w.sPanel5,  w.sPanel6,       w.sPanel7,
                w.sPanel8,  w.sPanel9,  w.sPanel10,  w.sPanel17,   w.PanelStep, w.PanelSetup,   w.PanelUst,
                w.lbOnlyTX, w.lbSearch, w.btNext2,   w.btSetupWizard2, w.btStopSearch, w.btReSearch,
                w.lbLanguage, w.cbLanguage};
    }

    // The first of these panels that holds the widget a click at p reaches.
    std::string OnTopAt(QPoint p) const
    {
        const std::set<QWidget*> screens = {window->sPanel1,   window->sPanel2,    window->sPanel3,
                                            window->sPanel4,   window->sPanel5,    window->sPanel17,
                                            window->PanelStep, window->PanelSetup, window->PanelUst,
                                            window->lbOnlyTX};
        for (QWidget* w = window->childAt(p); w && w != window.get(); w = w->parentWidget())
            if (screens.count(w))
                return w->objectName().toStdString();
        return "-";
    }

    Seen WhatTheUserSees() const
    {
        Seen seen;
        for (QWidget* w : Panels())
            if (w->isVisibleTo(window.get()))
                seen.visible.insert(w->objectName().toStdString());
        const int width = window->width(), height = window->height();
        const int bottom = window->StatusBar1->y() - 20;
        seen.onTop[Spot::Top] = OnTopAt({width / 2, 20});
        seen.onTop[Spot::Left] = OnTopAt({100, height / 2});
        seen.onTop[Spot::Middle] = OnTopAt({width / 2 + 40, height / 2});
        seen.onTop[Spot::Right] = OnTopAt({width - 100, height / 2});
        seen.onTop[Spot::Bottom] = OnTopAt({width / 2, bottom});
        return seen;
    }

    void ExpectScreen(const std::set<std::string>& visible, const std::map<Spot, std::string>& onTop)
    {
        const Seen seen = WhatTheUserSees();
        EXPECT_EQ(Names(seen.visible), Names(visible));
        for (const auto& [spot, name] : onTop)
            EXPECT_EQ(seen.onTop.at(spot), name) << "spot " << static_cast<int>(spot);
    }

    // Lets two more polls be shown, so that the view a poll decides on is on screen.
    void LetPollsThrough()
    {
        const auto from = window->pollWorker->PollCount.load();
        ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollCount.load() >= from + 2; }, 3000));
        QTest::qWait(20);
    }

    void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisibleTo(window.get())) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// From the working view: the wizard, its alignment step that a poll turns
// into the alignment page, the page's end, the way out of a new run with
// Escape, and the alignment page opened by its own button. After each
// step, and again after the polls that follow it, one screen is seen.
TEST_F(Screens, FromTheWorkingViewThroughTheWizardAndTheAlignmentPageAndBack)
{
    AddReceiver(1);
    SearchManually(1);
    ExpectScreen(kManualSearch, kManualSearchOnTop);

    struct Step {
        const char* what;
        std::function<void()> act;
        const std::set<std::string>& visible;
        const std::map<Spot, std::string>& onTop;
    };
    const Step steps[] = {
        {"working view", [&] { Click(window->btNext3); }, kWorking, kWorkingOnTop},
        {"wizard step 1", [&] { Click(window->btSetupWizard); }, kWizard, kWizardOnTop},
        {"step 2", [&] { Click(window->btNextStep); }, kWizard, kWizardOnTop},
        {"back to step 1", [&] { Click(window->btBack); }, kWizard, kWizardOnTop},
        {"step 2 again", [&] { Click(window->btNextStep); }, kWizard, kWizardOnTop},
        {"step 3", [&] { Click(window->btNextStep); }, kWizard, kWizardOnTop},
        // The sensor aligns; its poll makes the step the alignment page.
        {"step 4", [&] { Click(window->btNextStep); }, kAlignment, kAlignmentOnTop},
        {"end of the page", [&] { Click(window->btEndSetting); }, kWorking, kWorkingOnTop},
        {"wizard again", [&] { Click(window->btSetupWizard); }, kWizard, kWizardOnTop},
        {"left with Escape", [&] { QTest::keyClick(window.get(), Qt::Key_Escape); }, kWorking, kWorkingOnTop},
        {"alignment page", [&] { Click(window->btARU); }, kAlignment, kAlignmentOnTop},
        {"its end", [&] { Click(window->btEndSetting); }, kWorking, kWorkingOnTop},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        if (HasFatalFailure())
            return;
        ExpectScreen(s.visible, s.onTop);
        LetPollsThrough();
        ExpectScreen(s.visible, s.onTop);
    }
    EXPECT_EQ(line.Sensor(1)->mode, 0);
}

// From the search screen the wizard runs all five steps (the polls switch no
// pages) and its finish leaves the working view, which the polls keep.
TEST_F(Screens, FromTheSearchScreenThroughAllFiveStepsToTheWorkingView)
{
    AddReceiver(1);
    SearchManually(1);
    Click(window->btSetupWizard3);
    ExpectScreen(kWizard, kWizardOnTop);
    // Step 4's card is the alignment page, over the work area.
    const std::set<std::string>* visible[] = {&kWizard, &kWizard, &kAlignment, &kWizard};
    const std::map<Spot, std::string>* onTop[] = {&kWizardOnTop, &kWizardOnTop, &kAlignmentOnTop, &kWizardOnTop};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 2);
        Click(window->btNextStep);
        ASSERT_EQ(window->wizard->WizardStep, i + 2);
        LetPollsThrough();
        ExpectScreen(*visible[i], *onTop[i]);
    }
    Click(window->btNextStep);   // Finish
    ASSERT_EQ(window->wizard->WizardStep, 6);
    ExpectScreen(kWorking, kWorkingOnTop);
    LetPollsThrough();
    ExpectScreen(kWorking, kWorkingOnTop);
}

// A transmitter found by the search gets its reduced view: the top bar
// without the sound button, the letter card and its note, nothing else.
TEST_F(Screens, ATransmitterFoundShowsOnlyItsLetter)
{
    AddSensor(12, TransmitterTypeCode, [](veltsim::SimSensor& s) { s.letter = 2; });
    SearchManually(12);
    const Seen seen = WhatTheUserSees();
    EXPECT_EQ(Names(seen.visible), Names({"sPanel1", "sPanel4", "sPanel5", "sPanel8", "lbOnlyTX"}));
    EXPECT_FALSE(window->sbtSound->isVisibleTo(window.get()));
    EXPECT_EQ(seen.onTop.at(Spot::Top), "sPanel1");
    EXPECT_EQ(seen.onTop.at(Spot::Left), "sPanel5");
    EXPECT_EQ(seen.onTop.at(Spot::Bottom), "sPanel4");
    EXPECT_NE(seen.onTop.at(Spot::Right), "sPanel2");
}

} // namespace
