// The setup wizard through the real main window against a simulated line:
// its starts, the byte pairs its steps write, the finish, the end of the
// alignment page, the question when the window closes in alignment mode, the
// language changes on the way and a sensor that stops answering.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>

#include "LineFixture.h"
#include "adjust/Addressform.h"
#include "adjust/Literaform.h"
#include "adjust/Speedform.h"
#include "monitor/Levels.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "sim/SimLine.h"
#include "ui/Language.h"

namespace {

// Settings written before a window starts. kAutomaticStart is passed to StartWindow by
// FindAutomatically. kManualStart is written by hand in the transmitter case, which then starts
// the search itself.
const QByteArray kManualStart = ManualStartSettings(0, 3);
const QByteArray kAutomaticStart = AutomaticStartSettings();

// A settings write the line carried.
struct Write {
    // address is byte 0 of the heard frame; b0 and b1 are bytes 3 and 4, the two settings bytes
    // the tests compare.
    int address, b0, b1;
    // All three fields must match, so comparing vectors of writes checks the count, the order and
    // each byte pair at once.
    bool operator==(const Write& o) const { return address == o.address && b0 == o.b0 && b1 == o.b1; }
};
// GoogleTest finds this printer by argument-dependent lookup in the same namespace and uses it
// when an expectation on Write fails. std::dec is restored after b1 so that later output to the
// stream is not printed in hex.
void PrintTo(const Write& w, std::ostream* os)
{
    *os << "{" << w.address << ", 0x" << std::hex << w.b0 << ", 0x" << w.b1 << std::dec << "}";
}

// Keeps only 8-byte frames whose bytes 1 and 2 are both 3, in the order the line carried them.
// Shorter frames, such as the 3-byte identity reads, are skipped.
std::vector<Write> SettingsWrites(const std::vector<veltsim::HeardFrame>& heard)
{
    std::vector<Write> writes;
    for (const auto& f : heard)
        if (f.bytes.size() == 8 && f.bytes[1] == 3 && f.bytes[2] == 3) {
            // These checks run for every matching frame. Each call of WritesSinceClear therefore
            // also asserts that bytes 5 and 6 of each write are zero.
            EXPECT_EQ(f.bytes[5], 0);
            EXPECT_EQ(f.bytes[6], 0);
            // The fields take bytes 0, 3 and 4 in that order, so {4, 0x59, 0x05} means a write to
            // address 4 with 0x59 and 0x05.
            writes.push_back({f.bytes[0], f.bytes[3], f.bytes[4]});
        }
    return writes;
}

// Line commands the line carried, without their check bytes.
std::vector<std::vector<uint8_t>> LineCommands(const std::vector<veltsim::HeardFrame>& heard)
{
    // Keeps 8-byte frames whose byte 1 is 0 and drops the last byte of each. Settings writes carry
    // 3 in byte 1, so they never appear here.
    std::vector<std::vector<uint8_t>> commands;
    for (const auto& f : heard)
        if (f.bytes.size() == 8 && f.bytes[1] == 0)
            commands.emplace_back(f.bytes.begin(), f.bytes.begin() + 7);
    return commands;
}


// Adds helpers on top of LineWindowFixture: receivers with fixed settings, manual and automatic
// search, checked clicks, visibility seen from the window, settings writes heard since the last
// ClearHeard, and waiting for polls.
class Wizard : public LineWindowFixture {
protected:

    // A receiver with distinct settings: type 42, speed range 1, step 9, letter code 5.
    void AddReceiver(int address, int type = 42)
    {
        // The settings are chosen so that their captions can be recognised. Letter code 5 is shown
        // as "6", speed range 1 as "0.1..4", and firmware 2 and 3 as "2.3" in the status bar.
        veltsim::SimSensor s;
        s.address = address;
        s.typeCode = type;
        s.firmwareMajor = 2;
        s.firmwareMinor = 3;
        s.speedRange = 1;
        s.thresholdStep = 9;
        s.letter = 5;
        s.receivedLevel = 100;
        line.AddSensor(s);
    }

    // Manual search for one sensor; the search screen stays.
    void FindManually(int address)
    {
        // The helper only returns when the manual search has enabled the wizard button on the
        // search screen. An ASSERT failing here ends only this helper, so callers go on after a
        // failed search.
        SearchManually(address);
        ASSERT_TRUE(window->btSetupWizard3->isEnabled());
    }

    // A new window for each case of a table: the receiver at 1 found anew.
    void AgainWithTheReceiverAt1()
    {
        // The old window is destroyed before StaticStart builds the next one. Removing the sensor
        // at 1 first drops any fault or mode left by the previous case, so the next AddReceiver
        // adds one fresh sensor and not a second one at the same address.
        window.reset();
        StaticStart();
        line.RemoveSensor(1);
        AddReceiver(1);
        FindManually(1);
    }

    // Automatic search over the simulated line; the search screen stays.
    void FindAutomatically()
    {
        // Starts the window with the automatic-search settings and calls the search timer's
        // handler directly, so the search runs at once instead of waiting for a timer tick.
        StartWindow(kAutomaticStart);
        window->TimerSearchTimer();
        ASSERT_TRUE(window->btSetupWizard2->isEnabled());
    }

    void Click(QAbstractButton* button)
    {
        // The object name is streamed into the failure so that a failed click names its button.
        // QTest::mouseClick on a hidden or disabled button would do nothing and only show up later
        // as an unrelated mismatch.
        ASSERT_TRUE(button->isVisibleTo(window.get())) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // isVisibleTo asks whether the widget would be visible with the window shown. The answer does
    // not depend on whether the top-level window is actually mapped on screen.
    bool Shown(const QWidget* w) const { return w->isVisibleTo(window.get()); }

    // Only frames heard since the last line.ClearHeard() count, which is why every test clears the
    // line right before the action it checks.
    std::vector<Write> WritesSinceClear() const { return SettingsWrites(line.Heard()); }

    QString StepCaption() const { return Caption(window->lbStep); }

    // Lets two more polls through, so that a poll already under way during a
    // write has been shown and the record follows the sensor again.
    void LetPollsThrough()
    {
        // The count is read before waiting, and the wait needs it to grow by two within 3000 ms.
        // The 20 ms wait afterwards lets queued GUI events, such as the display of the last poll,
        // be processed.
        const auto from = window->pollWorker->PollCount.load();
        ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollCount.load() >= from + 2; }, 3000));
        QTest::qWait(20);
    }

};

TEST_F(Wizard, FromTheSearchScreenThroughAllStepsThenAgainFromTheNormalView)
{
    // Two sensors make step 1 offer a choice of sensor rather than the number card. Sensor 0 comes
    // first in the list, so the start writes to it.
    AddReceiver(0);
    AddReceiver(4);
    FindAutomatically();
    ASSERT_EQ(window->cbAddress->count(), 2);
    // Clearing here keeps the search's own traffic out of the writes checked after the start.
    line.ClearHeard();

    Click(window->btSetupWizard2);
    EXPECT_EQ(window->wizard->WizardStep, 1);
    // With two sensors found, the number variant of step 1 is not used, so the address list is
    // shown instead of PanelNumberChange.
    EXPECT_FALSE(window->wizard->SetNumberVariant);   // two sensors: choose one
    EXPECT_EQ(StepCaption(), "Step 1: Detector Selection");
    EXPECT_EQ(Caption(window->lbHint), msgHintSelectSensor);
    EXPECT_TRUE(Shown(window->PanelAddress));
    EXPECT_FALSE(Shown(window->PanelNumberChange));
    EXPECT_EQ(Caption(window->lbStepAddress2), "Quantity of sensors in the line. - 2");
    EXPECT_TRUE(Shown(window->btBack));
    // Back is visible but disabled on step 1, since there is no earlier step.
    EXPECT_FALSE(window->btBack->isEnabled());
    EXPECT_EQ(window->btNextStep->text(), "Next");
    EXPECT_FALSE(Shown(window->btSetupWizard2));
    EXPECT_FALSE(Shown(window->btNext2));
    EXPECT_FALSE(Shown(window->sPanel3));
    EXPECT_FALSE(Shown(window->imStepSlider));
    // The start writes the first sensor's settings back in normal mode.
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{0, 0x19, 0x05}}));
    // No message box of any kind was shown, so the start neither asked nor failed.
    EXPECT_TRUE(fake.boxes.shown.empty());

    // The sensor at 4 is chosen in the wizard's list; the normal view's list follows.
    window->cbStepAddress->setCurrentIndex(1);
    {
        // The sensor chosen is asked for its identity half a second after the choice.
        line.ClearHeard();
        // The clock is read before the handler is called directly. The frame to address 4 carrying
        // CmdIdentify must then be heard at least 500 ms later.
        const auto chosen = std::chrono::steady_clock::now();
        window->wizard->cbStepAddressChange(1);
        const auto identify = HeardAt(line.Heard(), 4, CmdIdentify);
        ASSERT_TRUE(identify);
        EXPECT_GE(MsBetween(chosen, *identify), 500.0);
    }
    // The choice in the wizard's list carries over to the shared record, the normal view's address
    // list, the address caption and status-bar panels 0 and 3.
    EXPECT_EQ(sensorRecord->address, 4);
    EXPECT_EQ(window->cbAddress->currentText(), "  4");
    EXPECT_EQ(Caption(window->stAddr), "4");
    EXPECT_EQ(window->StatusBar1->PanelText(3), "Logic number 4");
    EXPECT_EQ(window->StatusBar1->PanelText(0), "TORVAN-A100");

    line.ClearHeard();
    // Each row is one Next. Entering steps 2 and 3 sends nothing. Entering step 4 writes 0x59 and
    // puts sensor 4 into mode 1. Entering step 5 writes 0x19 and puts it back into mode 0. Sensor
    // 0 stays in mode 0 throughout.
    struct Step {
        int step;
        QString caption;
        const char* card;            // shown on the step
        std::vector<Write> writes;   // what entering the step sent
        int modeAfter;               // of the simulated sensor
    };
    const Step steps[] = {
        {2, "Step 2: Setting the receiver's letter", "PanelLetter", {}, 0},
        {3, "Step 3: Setting of the crossing speed", "PanelSpeed", {}, 0},
        {4, "Step 4: Adjustment of the sensor.", "PanelUst", {{4, 0x59, 0x05}}, 1},
        {5, "Step 5: Sensitivity setting", "cStepZone1", {{4, 0x19, 0x05}}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        line.ClearHeard();
        Click(window->btNextStep);
        EXPECT_EQ(window->wizard->WizardStep, s.step);
        EXPECT_EQ(StepCaption(), s.caption);
        EXPECT_TRUE(Shown(window->findChild<QWidget*>(s.card)));
        EXPECT_TRUE(window->btBack->isEnabled());
        EXPECT_EQ(WritesSinceClear(), s.writes);
        EXPECT_EQ(line.Sensor(4)->mode, s.modeAfter);
        EXPECT_EQ(line.Sensor(0)->mode, 0);
    }
    // The step cards show the settings of sensor 4: speed range 1 as "0.1..4" and letter code 5 as
    // "6".
    EXPECT_EQ(Caption(window->stStepSpeed), "0.1..4");
    EXPECT_EQ(Caption(window->stStepLetter), "6");
    EXPECT_TRUE(Shown(window->imStepSlider));
    EXPECT_FALSE(Shown(window->PanelUst));
    EXPECT_EQ(window->btNextStep->text(), "Finish");
    EXPECT_EQ(Caption(window->lbHint), msgHintSensitivity + msgHintBackFinish);

    // The poll result switches no pages on the way, so "Finish" ends the run.
    line.ClearHeard();
    // Finish takes the step counter to 6. It writes nothing, hides the step and setup panels and
    // shows all five normal-view bars again.
    Click(window->btNextStep);
    EXPECT_EQ(window->wizard->WizardStep, 6);
    EXPECT_TRUE(WritesSinceClear().empty());
    EXPECT_FALSE(Shown(window->PanelStep));
    EXPECT_FALSE(Shown(window->PanelSetup));
    for (QWidget* w : {window->sPanel1, window->sPanel2, window->sPanel3, window->sPanel4, window->sPanel5})
        EXPECT_TRUE(Shown(w));
    EXPECT_FALSE(Shown(window->imStepSlider));
    EXPECT_TRUE(window->NormalViewShown);
    EXPECT_TRUE(fake.boxes.shown.empty());

    // Again from the normal view: a sensor answered at 0, so step 1 sets the number.
    Click(window->btSetupWizard);
    // Started from the normal view, step 1 offers the number change, and the run is flagged in
    // WizardRunning.
    EXPECT_EQ(window->wizard->WizardStep, 1);
    EXPECT_TRUE(window->wizard->SetNumberVariant);
    EXPECT_TRUE(window->WizardRunning);
    EXPECT_EQ(StepCaption(), "Step 1: Setting the Logical Number");
    EXPECT_EQ(Caption(window->lbHint), msgHintSetNumber);
    EXPECT_TRUE(Shown(window->PanelNumberChange));
    EXPECT_FALSE(Shown(window->PanelAddress));
    EXPECT_FALSE(Shown(window->cStepZone1));
    EXPECT_FALSE(window->btBack->isEnabled());
    EXPECT_EQ(window->btNextStep->text(), "Next");
    // The wizard's list keeps sensor 4 selected rather than going back to the first entry.
    EXPECT_EQ(window->cbStepAddress->currentText(), "  4");   // the sensor worked with
    EXPECT_EQ(window->edStepAddr->text(), "4");
}

TEST_F(Wizard, StepOneByStartAndSensors)
{
    struct Case {
        const char* name;
        int address;
        bool fromNormalView;
        bool setNumber;
        bool listShown;
        const QString* hint;   // read once the language is applied
    };
    // The address decides the variant: at 3 the sensor is chosen from a list of one, and at 0 its
    // number is set. Neither case shows the list, because only one sensor is found.
    const Case cases[] = {
        {"one sensor at 3, search screen", 3, false, false, false, &msgOneSensorNext},
        {"one sensor at 3, normal view", 3, true, false, false, &msgOneSensorNext},
        {"one new sensor at 0, search screen", 0, false, true, false, &msgHintSetNumber},
        {"one new sensor at 0, normal view", 0, true, true, false, &msgHintSetNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new window, and sensors 3 and 0 are removed so that only the case's
        // own sensor answers the search.
        window.reset();
        StaticStart();
        line.RemoveSensor(3);
        line.RemoveSensor(0);
        AddReceiver(c.address);
        FindManually(c.address);
        line.ClearHeard();
        // The normal-view start goes through btNext3 first and writes nothing. The search-screen
        // start writes the found sensor's settings once, in normal mode.
        if (c.fromNormalView) {
            Click(window->btNext3);
            Click(window->btSetupWizard);
            EXPECT_TRUE(WritesSinceClear().empty()) << "the start from the normal view writes nothing";
        } else {
            Click(window->btSetupWizard3);
            EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{c.address, 0x19, 0x05}}));
        }
        // Any stray write from the start would already have failed above, so these checks see the
        // state that the start alone produced.
        EXPECT_EQ(window->wizard->SetNumberVariant, c.setNumber);
        EXPECT_EQ(Caption(window->lbHint), *c.hint);
        EXPECT_EQ(Shown(window->PanelAddress), c.listShown);
        EXPECT_EQ(Shown(window->PanelNumberChange), c.setNumber);
        EXPECT_TRUE(Shown(window->PanelStep));
        EXPECT_EQ(Caption(window->lbStep), c.setNumber ? "Step 1: Setting the Logical Number" : "Step 1: Detector Selection");
        // Centred across the text column.
        EXPECT_EQ(window->lbStep->x(), (window->PanelStep->width() - window->lbStep->width()) / 2);

        // Back to step 1 from step 2 shows the same card and hint again.
        Click(window->btNextStep);
        // One Next swaps the number card, if it was shown, for the letter card.
        EXPECT_FALSE(Shown(window->PanelNumberChange));
        EXPECT_TRUE(Shown(window->PanelLetter));
        // Going Back must rebuild the hint from the same text as the first visit, so a language or
        // card change on step 2 does not leak back into step 1.
        Click(window->btBack);
        EXPECT_EQ(window->wizard->WizardStep, 1);
        EXPECT_EQ(Caption(window->lbHint), *c.hint);
        EXPECT_EQ(Shown(window->PanelNumberChange), c.setNumber);
        EXPECT_FALSE(Shown(window->PanelLetter));
        EXPECT_FALSE(window->btBack->isEnabled());
    }
}

TEST_F(Wizard, AlignmentIsWrittenOnEnteringStepFourOnlyAndLeftForwardOnly)
{
    // A search-screen start and two Nexts bring the run to the speed step, just before alignment.
    AddReceiver(1);
    FindManually(1);
    Click(window->btSetupWizard3);
    Click(window->btNextStep);
    Click(window->btNextStep);
    ASSERT_EQ(window->wizard->WizardStep, 3);

    // Alignment is written only when step 4 is entered. This happens both from 3 by Next and from
    // 5 by Back. Leaving step 4 forward writes normal mode. Leaving it by Back asks a question,
    // and with the fake's answer of No nothing is sent, so the sensor stays in mode 1.
    const struct {
        const char* action;
        bool next;
        int step;
        std::vector<Write> writes;
        int mode;
    } moves[] = {
        {"Next from 3", true, 4, {{1, 0x59, 0x05}}, 1},
        {"Back from 4: asked, No: nothing sent, still aligning", false, 3, {}, 1},
        {"Next from 3 again", true, 4, {{1, 0x59, 0x05}}, 1},
        {"Next from 4", true, 5, {{1, 0x19, 0x05}}, 0},
        {"Back from 5: alignment again", false, 4, {{1, 0x59, 0x05}}, 1},
        {"Next from 4 again", true, 5, {{1, 0x19, 0x05}}, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.action);
        line.ClearHeard();
        // Each move clears the heard frames first, so m.writes holds exactly what this one click
        // sent.
        Click(m.next ? window->btNextStep : window->btBack);
        EXPECT_EQ(window->wizard->WizardStep, m.step);
        EXPECT_EQ(WritesSinceClear(), m.writes);
        EXPECT_EQ(line.Sensor(1)->mode, m.mode);
        // Exactly one of the three cards belongs to each step: the alignment card to 4, speed to 3
        // and the slider to 5.
        EXPECT_EQ(Shown(window->PanelUst), m.step == 4);
        EXPECT_EQ(Shown(window->PanelSpeed), m.step == 3);
        EXPECT_EQ(Shown(window->imStepSlider), m.step == 5);
        EXPECT_EQ(window->btNextStep->text(), m.step == 5 ? "Finish" : "Next");
    }
    EXPECT_EQ(sensorRecord->mode, 1) << "the alignment echo was confirmed";
    // Only the Back from step 4 asked; Back from step 5 went into alignment without a question.
    EXPECT_EQ(fake.boxes.Questions(), QStringList{msgAskNormalModeLeave}) << "Back from 4 told the user";
    // No message box was shown, so none of the writes failed.
    EXPECT_TRUE(fake.boxes.Messages().isEmpty());
}

// The way out of a running wizard, at every step, by Escape or by the Exit
// button: back to the normal view; with the sensor aligning (step 4) the user
// is told that it does not guard its zone and chooses whether it returns to
// normal mode. Back from step 4 asks the same.
TEST_F(Wizard, CanBeLeftAtEveryStepAndSaysWhenTheSensorIsLeftAligning)
{
    // One sensor at 1 serves every case; the loop restores its normal mode before each start.
    AddReceiver(1);
    FindManually(1);
    // Only step 4 asks on leaving. Yes writes normal mode once and leaves the sensor in mode 0. No
    // sends nothing and leaves it in mode 1, which the next round then resets through the
    // simulated line.
    struct Case {
        int step;
        bool escape;   // else the Exit button
        bool yes;
        bool asked;
        std::vector<Write> writes;
        int mode;
    } cases[] = {
        {1, true, false, false, {}, 0},
        {2, false, false, false, {}, 0},
        {3, true, false, false, {}, 0},
        {4, true, true, true, {{1, 0x19, 0x05}}, 0},
        {4, false, false, true, {}, 1},
        {5, false, false, false, {}, 0},
    };
    // The first run starts from the search screen. Each exit then returns to the normal view, so
    // later runs start with btSetupWizard.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << (c.escape ? " Escape" : " Exit")
                                        << (c.yes ? " Yes" : " No"));
        // The sensor in normal mode at each start.
        if (sensorRecord->mode != 0) {
            // The mode is set directly on the simulated sensor and AlignmentModeByProgram is
            // cleared. The polls that follow bring the shared record back to mode 0 before the
            // next start.
            line.Update(1, [](veltsim::SimSensor& s) { s.mode = 0; });
            window->wizard->AlignmentModeByProgram = false;
            LetPollsThrough();
        }
        Click(first ? window->btSetupWizard3 : window->btSetupWizard);
        first = false;
        // The Exit button must be visible on every step, or the Exit cases below could not click
        // it.
        ASSERT_EQ(window->wizard->WizardStep, 1);
        ASSERT_TRUE(Shown(window->btExit));
        // Enter is Next.
        while (window->wizard->WizardStep < c.step)
            QTest::keyClick(window.get(), Qt::Key_Return);
        // Return acts as Next, so the loop above ends exactly on the case's step.
        ASSERT_EQ(window->wizard->WizardStep, c.step);
        if (c.step == 4) {
            // Entering step 4 must already have written alignment mode, otherwise the question
            // checked below would not be about a sensor left aligning.
            ASSERT_EQ(line.Sensor(1)->mode, 1);
        }
        // Two polls pass, so the record has taken up the sensor's mode before the exit is tried.
        LetPollsThrough();
        fake.boxes.shown.clear();
        fake.boxes.yesAnswer = c.yes;
        line.ClearHeard();
        if (c.escape)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            Click(window->btExit);
        // Whatever the step or the way out, the run ends at step 0 with the normal view's bars
        // shown and the window still open.
        EXPECT_EQ(window->wizard->WizardStep, 0);
        EXPECT_FALSE(Shown(window->PanelStep));
        EXPECT_TRUE(Shown(window->sPanel3));
        EXPECT_TRUE(Shown(window->sPanel2));
        EXPECT_EQ(fake.boxes.Questions(), c.asked ? QStringList{msgAskNormalModeLeave} : QStringList{});
        EXPECT_EQ(WritesSinceClear(), c.writes);
        EXPECT_EQ(line.Sensor(1)->mode, c.mode);
        EXPECT_TRUE(window->isVisible()) << "the window stays";
    }
    // Back from step 4 asks too; Yes returns the sensor before step 3 opens.
    line.Update(1, [](veltsim::SimSensor& s) { s.mode = 0; });
    // The sensor is set back to normal mode and polled, so the run below starts from the state the
    // loop's cases each had.
    LetPollsThrough();
    Click(window->btSetupWizard);
    for (int i = 0; i < 3; ++i)
        Click(window->btNextStep);
    ASSERT_EQ(line.Sensor(1)->mode, 1);
    LetPollsThrough();
    fake.boxes.shown.clear();
    fake.boxes.yesAnswer = true;
    line.ClearHeard();
    // With the answer Yes, Back from 4 writes normal mode before step 3 opens, so the sensor ends
    // in mode 0.
    Click(window->btBack);
    EXPECT_EQ(window->wizard->WizardStep, 3);
    EXPECT_EQ(fake.boxes.Questions(), QStringList{msgAskNormalModeLeave});
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x05}}));
    EXPECT_EQ(line.Sensor(1)->mode, 0);
}

// Enter and Escape on the "Adjustment" page both lead off it through its one
// button, which returns the sensor to normal mode.
TEST_F(Wizard, AdjustmentPageTakesEnterAndEscape)
{
    // The adjustment page here is opened by btARU outside a wizard run, not by step 4.
    AddReceiver(1);
    FindManually(1);
    window->btNext2Click();
    // Each key goes through a full round. btARU puts the sensor into mode 1, the key leaves the
    // page with one normal-mode write, and the polls let the record see mode 0 before the next
    // round.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Click(window->btARU);
        ASSERT_EQ(line.Sensor(1)->mode, 1);
        ASSERT_TRUE(window->wizard->AdjustmentPageShown());
        line.ClearHeard();
        QTest::keyClick(window.get(), key);
        EXPECT_FALSE(Shown(window->PanelUst));
        EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x05}}));
        EXPECT_EQ(line.Sensor(1)->mode, 0);
        LetPollsThrough();
    }
}

// Unlike a start from the search screen, a run started from the normal view has its alignment step
// replaced by the alignment view once a poll reports mode 1.
TEST_F(Wizard, FromTheNormalViewTheAlignmentPollEndsTheRunWithTheEndButton)
{
    AddReceiver(1);
    FindManually(1);
    Click(window->btNext3);
    Click(window->btSetupWizard);
    for (int i = 0; i < 3; ++i)
        Click(window->btNextStep);
    ASSERT_EQ(line.Sensor(1)->mode, 1);
    // The poll that reports mode 1 turns the step into the alignment view.
    ASSERT_TRUE(WaitFor([&] { return Shown(window->btEndSetting); }, 3000));
    // In the alignment view Next and Back are hidden, so btEndSetting is the only way on.
    EXPECT_FALSE(Shown(window->btNextStep));
    EXPECT_FALSE(Shown(window->btBack));
    EXPECT_EQ(StepCaption(), msgStepAlignment);

    line.ClearHeard();
    // End writes normal mode once, ends the whole run at step 0 and clears AlignmentModeByProgram.
    Click(window->btEndSetting);
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x05}}));
    EXPECT_EQ(line.Sensor(1)->mode, 0);
    EXPECT_EQ(sensorRecord->mode, 0);
    EXPECT_EQ(window->wizard->WizardStep, 0);
    EXPECT_FALSE(Shown(window->PanelStep));
    EXPECT_TRUE(Shown(window->sPanel3));
    EXPECT_FALSE(window->wizard->AlignmentModeByProgram);
}

TEST_F(Wizard, AdjustmentPageEndsInNormalMode)
{
    AddReceiver(1);
    FindManually(1);
    Click(window->btNext3);
    Click(window->btARU);
    // btARU from the normal view writes alignment. The End button is checked at once, without
    // waiting for a poll.
    ASSERT_EQ(line.Sensor(1)->mode, 1);
    ASSERT_TRUE(Shown(window->btEndSetting));

    line.ClearHeard();
    // End leaves both the adjustment page and its button hidden and brings back the normal view's
    // bars.
    Click(window->btEndSetting);
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x05}}));
    EXPECT_EQ(line.Sensor(1)->mode, 0);
    EXPECT_EQ(window->wizard->WizardStep, 0);
    EXPECT_FALSE(Shown(window->PanelUst));
    EXPECT_FALSE(Shown(window->btEndSetting));
    EXPECT_TRUE(Shown(window->sPanel3));
    EXPECT_TRUE(Shown(window->sPanel5));
    EXPECT_TRUE(fake.boxes.shown.empty());

    // Back in normal mode, closing asks nothing.
    window->close();
    // With the sensor back in normal mode, closing shows no question.
    EXPECT_TRUE(fake.boxes.Questions().isEmpty());
}

// The adjustment button writes alignment mode with the window's write: two
// attempts, both bytes echoed, the failures told as every writer tells them.
TEST_F(Wizard, AdjustmentButtonWritesAlignmentModeTwiceAtMostAndKeepsOnlyAnEcho)
{
    // requests counts the alignment writes heard. An echoed write is sent once. A refused echo is
    // sent once and leaves a note in status panel 4. A silent sensor is tried twice and then a
    // connection-failed box appears. mode is the shared record's mode afterwards.
    struct Case {
        const char* name;
        veltsim::Fault fault;
        size_t requests;
        bool connectionFailed;   // the message box (the texts are set with the window)
        bool notConfirmedNote;
        int mode;   // the record's mode after the write
    };
    const Case cases[] = {
        {"echoed", veltsim::Fault::None, 1, false, false, 1},
        {"refused", veltsim::Fault::NoEcho, 1, false, true, 0},
        {"silent", veltsim::Fault::Silent, 2, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and a fresh sensor at 1 for each case, so a fault or mode from an earlier
        // case cannot carry over.
        AgainWithTheReceiverAt1();
        Click(window->btNext3);
        fake.boxes.shown.clear();
        // The fault is set only around the handler call and cleared right after, so the polls and
        // later cases meet a working sensor.
        line.Update(1, [&](veltsim::SimSensor& s) { s.fault = c.fault; });
        line.ClearHeard();
        window->btARUClick();
        line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
        // Builds c.requests copies of the same alignment write: one for echoed and refused, two
        // for silent.
        EXPECT_EQ(WritesSinceClear(), std::vector<Write>(c.requests, Write{1, 0x59, 0x05}));
        EXPECT_EQ(fake.boxes.Messages(), c.connectionFailed ? QStringList{msgConnectionFailed} : QStringList{});
        EXPECT_EQ(window->StatusBar1->PanelText(4) == msgWriteNotConfirmed, c.notConfirmedNote);
        EXPECT_EQ(sensorRecord->mode.load(), c.mode);
        // The adjustment page opens and the step reads 4 even when the write failed.
        EXPECT_TRUE(Shown(window->PanelUst));
        EXPECT_EQ(window->wizard->WizardStep, 4);
    }
}

TEST_F(Wizard, AdjustmentButtonSendsATransmitterNothing)
{
    // A sensor with the transmitter type code at 12, started by manual search through the handlers
    // directly, without the helpers that add a receiver.
    veltsim::SimSensor s;
    s.address = 12;
    s.typeCode = TransmitterTypeCode;
    line.AddSensor(s);
    WriteSettings(kManualStart);
    MakeWindow();
    window->show();
    window->cbComPort->setEditText("COM3");
    window->edAddress->setText("12");
    window->btStartClick();
    // The start must have read the type, or the check below would not be about a transmitter.
    ASSERT_EQ(sensorRecord->typeCode, TransmitterTypeCode);
    line.ClearHeard();
    // For a transmitter the button sends nothing, shows the settings-not-changeable message and
    // does not open the page.
    window->btARUClick();
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgSettingsNotChangeable});
    EXPECT_TRUE(WritesSinceClear().empty());
    EXPECT_FALSE(Shown(window->PanelUst));
    EXPECT_EQ(window->wizard->WizardStep, 0);
}

TEST_F(Wizard, ClosingOnTheAlignmentPageAsksOnce)
{
    struct Case {
        const char* name;
        bool yes;
        std::vector<Write> writes;
        int mode;
    };
    const Case cases[] = {
        {"Yes: normal mode written", true, {{1, 0x19, 0x05}}, 0},
        {"No: the sensor keeps aligning", false, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the window and the sensor, because closing hides the window.
        AgainWithTheReceiverAt1();
        Click(window->btNext3);
        Click(window->btARU);
        ASSERT_EQ(line.Sensor(1)->mode, 1);
        fake.boxes.shown.clear();
        fake.boxes.yesAnswer = c.yes;
        line.ClearHeard();
        // Either answer closes the window. Only Yes writes normal mode; with No the sensor keeps
        // mode 1.
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(fake.boxes.Questions(), QStringList{msgAskNormalMode});
        EXPECT_TRUE(fake.boxes.Messages().isEmpty());
        EXPECT_EQ(WritesSinceClear(), c.writes);
        EXPECT_EQ(line.Sensor(1)->mode, c.mode);
        // A second close asks no more.
        window->close();
        EXPECT_EQ(fake.boxes.Questions().size(), 1);
    }
}

TEST_F(Wizard, ClosingAsksInTheWizardsAlignmentStepAndAfterAFailedReturn)
{
    AddReceiver(1);
    FindManually(1);
    // The start is from the search screen, so step 4 stays a step rather than turning into the
    // alignment view.
    Click(window->btSetupWizard3);
    for (int i = 0; i < 3; ++i)
        Click(window->btNextStep);
    ASSERT_EQ(line.Sensor(1)->mode, 1);
    // The sensor stops answering: "Yes" tries once and says that it failed.
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    fake.boxes.yesAnswer = true;
    line.ClearHeard();
    window->close();
    EXPECT_EQ(fake.boxes.Questions(), QStringList{msgAskNormalMode});
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgConnectionFailed});
    // Closing makes one attempt, unlike the two made by btARU or by entering step 4.
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x05}})) << "one attempt";
}

TEST_F(Wizard, StartFromTheManualSearchScreenShowsTheStateBarAndTheStatusBandAsPolled)
{
    AddReceiver(1);
    FindManually(1);
    Click(window->btSetupWizard3);
    ASSERT_EQ(window->wizard->WizardStep, 1);
    // What the user sees at the middle of a bar belongs to that bar.
    const auto seenIn = [&](QWidget* bar, QWidget* shape) {
        QWidget* top = window->childAt(shape->mapTo(window.get(), shape->rect().center()));
        return top && (top == bar || bar->isAncestorOf(top));
    };
    EXPECT_TRUE(seenIn(window->sPanel1, window->shState));
    EXPECT_TRUE(seenIn(window->sPanel4, window->shStatus));
    EXPECT_FALSE(Shown(window->sPanel17));
    // The state caption comes from the poll, so the test waits up to 3000 ms for it before
    // checking the colour.
    ASSERT_TRUE(WaitFor([&] { return Caption(window->lbState) == msgNorm; }, 3000));
    EXPECT_EQ(window->shState->BrushColor(), clGreenNorm);

    // Alignment (step 4) with the sensor in alarm and a weak level.
    const int weak = 20;
    // The band of 20 is asserted first, so a change to the level bands stops the test here rather
    // than at the status caption.
    ASSERT_EQ(BandOfLevel(weak), LevelBand::BelowMin);
    for (int i = 0; i < 3; ++i)
        Click(window->btNextStep);
    ASSERT_EQ(window->wizard->WizardStep, 4);
    // The alarm and the weak level are set together, in one update of the simulated sensor.
    line.Update(1, [&](veltsim::SimSensor& s) {
        s.alarm = true;
        s.receivedLevel = weak;
    });
    // Both the state bar and the status bar turn red, and each is still seen in its own bar on the
    // alignment step.
    ASSERT_TRUE(WaitFor([&] { return Caption(window->lbState) == msgAlarm; }, 3000));
    EXPECT_EQ(window->shState->BrushColor(), clRed);
    ASSERT_TRUE(WaitFor([&] { return Caption(window->lbStatus) == msgSignalBelowMin; }, 3000));
    EXPECT_EQ(window->shStatus->BrushColor(), clRed);
    EXPECT_TRUE(seenIn(window->sPanel1, window->shState));
    EXPECT_TRUE(seenIn(window->sPanel4, window->shStatus));
    EXPECT_TRUE(Shown(window->PanelUst));
}

TEST_F(Wizard, CloseQuestionDefaultsToYesUnderTheTitleWithButtonsInTheLanguageShown)
{
    struct Case {
        int language;
        const char* flag;
        QString yes, no;
    } const cases[] = {
        {0, "image/28flag_great_britain.bmp", "Yes", "No"},
        {2, "image/28flag_germany.bmp", "Ja", "Nein"},
    };
    // Each language gets its own window, and the language is selected before the question box is
    // built.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        AgainWithTheReceiverAt1();
        window->SelectLanguage(c.language, c.flag);
        Click(window->btNext3);
        Click(window->btARU);
        ASSERT_EQ(line.Sensor(1)->mode, 1);

        // The real question box; Enter takes its default button.
        QString title, text, defaultButton, yes, no;
        // The dialog answer is registered before the close. It records the title, the text and the
        // captions of the default, Yes and No buttons, then presses Return, which takes the
        // default button.
        AnswerNextDialog([&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_TRUE(box);
            title = box->windowTitle();
            text = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The fake boxes are taken away only for the close, so the window shows the real
        // QMessageBox. They are put back right after for the rest of the tests.
        SetMessageBoxes(nullptr);
        line.ClearHeard();
        window->close();
        SetMessageBoxes(&fake.boxes);
        EXPECT_EQ(title, ApplicationTitle());
        // The non-empty check keeps the title comparison from passing with two empty strings.
        EXPECT_FALSE(title.isEmpty());
        EXPECT_EQ(text, msgAskNormalMode);
        EXPECT_EQ(defaultButton, c.yes);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
        // Return chose Yes, so normal mode was written and the sensor is back in mode 0.
        EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x05}}));
        EXPECT_EQ(line.Sensor(1)->mode, 0);
    }
}

TEST_F(Wizard, LanguageChangesOnTheWay)
{
    AddReceiver(1);
    FindManually(1);
    Click(window->btSetupWizard3);
    Click(window->btNextStep);
    ASSERT_EQ(window->wizard->WizardStep, 2);

    // The step caption is rebuilt at once from the new language's prefix and step text. The font
    // size is given in points and converted with integer division, so 13 * 4 / 3 gives 17 px.
    window->SelectLanguage(2, FlagOfLanguage(2));
    EXPECT_EQ(StepCaption(), msgStepPrefix + "2: " + msgStepLetter);
    EXPECT_TRUE(StepCaption().startsWith("Schritt 2: "));
    EXPECT_EQ(Caption(window->lbHint), msgHintLetter);
    EXPECT_EQ(window->lbStep->font().pixelSize(), 13 * 4 / 3);   // step 2 in German
    // The letter caption keeps its value "6" across the language change.
    EXPECT_EQ(Caption(window->stStepLetter), "6");
    EXPECT_EQ(window->StatusBar1->PanelText(3), msgLogicNumberPrefix + "1");
    EXPECT_EQ(window->StatusBar1->PanelText(1), msgFirmwarePrefix + "2.3");

    Click(window->btNextStep);
    Click(window->btNextStep);
    Click(window->btNextStep);
    ASSERT_EQ(window->wizard->WizardStep, 5);
    // Step 5 in language 3: 16 points gives 21 px, and the Finish text is taken from that
    // language.
    window->SelectLanguage(3, FlagOfLanguage(3));
    EXPECT_EQ(StepCaption(), msgStepPrefix + "5: " + msgStepSensitivity);
    EXPECT_TRUE(StepCaption().startsWith("Pas 5: "));
    EXPECT_EQ(Caption(window->lbHint), msgHintSensitivity + msgHintBackFinish);
    EXPECT_EQ(window->btNextStep->text(), msgFinish);
    // Finish must not be the English word, or the check above would not show that the translation
    // was applied.
    EXPECT_NE(msgFinish, "Finish");
    EXPECT_EQ(window->lbStep->font().pixelSize(), 16 * 4 / 3);

    // In French the caption is smaller reached by Next than by Back; a
    // caption too wide for the column at its size is made smaller to fit.
    // In Spanish (English texts) step 4 is larger reached by Next.
    const struct { int language; bool next; int step; int points; } moves[] = {
        {3, false, 4, 16}, {3, false, 3, 16}, {3, false, 2, 18}, {3, true, 3, 15}, {3, true, 4, 16}, {3, true, 5, 16},
        {6, false, 4, 16}, {6, false, 3, 16}, {6, true, 4, 18}, {6, true, 5, 16}};
    // The room is the text column: the panel width minus the bevel's left inset, taken on both
    // sides.
    const int room = window->PanelStep->width() - 2 * window->sBevel1->x();
    for (const auto& m : moves) {
        SCOPED_TRACE(m.language * 10 + m.step);
        // languageNumber holds the current language, so the language is only switched when the row
        // asks for a different one.
        if (m.language != languageNumber)
            window->SelectLanguage(m.language, FlagOfLanguage(m.language));
        Click(m.next ? window->btNextStep : window->btBack);
        ASSERT_EQ(window->wizard->WizardStep, m.step);
        QFont atTableSize = window->lbStep->font();
        atTableSize.setPixelSize(m.points * 4 / 3);
        // The caption is measured at the table's size and given 4 px of margin. If it fits there,
        // the label must use exactly that size; if not, a smaller one.
        const bool fits = QFontMetrics(atTableSize).boundingRect(StepCaption()).width() <= room - 4;
        // For language 6 on step 4 the test insists on a fit, so the larger size reached by Next
        // is checked at its exact value.
        if (m.language == 6 && m.step == 4) {
            ASSERT_TRUE(fits) << "the English caption of step 4 fits at both sizes";
        }
        if (fits) {
            EXPECT_EQ(window->lbStep->font().pixelSize(), m.points * 4 / 3);
        } else {
            EXPECT_LT(window->lbStep->font().pixelSize(), m.points * 4 / 3);
        }
        // Whatever the size, the label stays inside the column, and the hint stays at 12 points,
        // which is 16 px.
        EXPECT_LE(window->lbStep->width(), room);
        EXPECT_GE(window->lbStep->x(), 0);
        EXPECT_EQ(window->lbHint->font().pixelSize(), 12 * 4 / 3);
    }
    // Language 6 uses the English texts, so the last step's button reads Finish again.
    EXPECT_EQ(window->btNextStep->text(), "Finish");

    // From step 5 the Finish button ends the run at step 6 and brings back the normal view.
    Click(window->btNextStep);
    EXPECT_EQ(window->wizard->WizardStep, 6);
    EXPECT_FALSE(Shown(window->PanelStep));
    EXPECT_TRUE(Shown(window->sPanel3));
}

TEST_F(Wizard, SilentSensorGivesOneMessageAndTheStepOpens)
{
    AddReceiver(1);
    FindManually(1);
    Click(window->btSetupWizard3);
    Click(window->btNextStep);
    Click(window->btNextStep);
    // The sensor is silent only while step 4 is entered.
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    line.ClearHeard();
    Click(window->btNextStep);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgConnectionFailed});
    // Entering step 4 tries the alignment write twice and shows one message. The step still opens,
    // and since no echo came back the record keeps mode 0.
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x59, 0x05}, {1, 0x59, 0x05}})) << "tried twice";
    EXPECT_EQ(window->wizard->WizardStep, 4);
    EXPECT_TRUE(Shown(window->PanelUst));
    EXPECT_EQ(StepCaption(), "Step 4: Adjustment of the sensor.");
    EXPECT_EQ(sensorRecord->mode, 0) << "nothing confirmed";
}

// A model without a defined letter byte: the wizard's writes into and out
// of alignment send nothing and each tells the user, as every writer does.
TEST_F(Wizard, ModelWithoutLetterByteIsToldAtTheAlignmentStepBothWays)
{
    // Type 22 is the model without a letter byte. Each alignment write, going into step 4 and out
    // of it, sends nothing and shows a message.
    AddReceiver(1, 22);
    FindManually(1);
    Click(window->btSetupWizard3);
    fake.boxes.shown.clear();
    line.ClearHeard();
    for (int i = 0; i < 4; ++i)
        Click(window->btNextStep);
    EXPECT_EQ(window->wizard->WizardStep, 5);
    // The two messages come from the two alignment writes, one per direction.
    EXPECT_EQ(fake.boxes.Messages(), QStringList({msgSettingsNotChangeable, msgSettingsNotChangeable}))
        << "into alignment (3 to 4) and out of it (4 to 5)";
    EXPECT_TRUE(WritesSinceClear().empty());
}

TEST_F(Wizard, SetNumberCardGives12AndThen0)
{
    AddReceiver(0);
    FindManually(0);
    Click(window->btSetupWizard3);
    // The sensor at 0 gets the number card; its field shows "0" and cannot be edited.
    ASSERT_TRUE(Shown(window->PanelNumberChange));
    EXPECT_EQ(window->edStepAddr->text(), "0");
    EXPECT_FALSE(window->edStepAddr->isEnabled()) << "the number is chosen, not typed";

    // Answers the next number dialog by clicking the radio button rb[n], then OK. dialogsSeen
    // counts across both calls, so 12 must be chosen before 0.
    const auto choose = [this](int n) {
        AnswerNextDialog([this, n](QDialog* d) {
            auto* dialog = qobject_cast<TfrmNewAddr*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), msgLogicNumberPrefix);
            EXPECT_EQ(dialog->lbNewAddr->text(), msgSelectNumber);
            QTest::mouseClick(dialog->rb[static_cast<size_t>(n)], Qt::LeftButton);
            QTest::mouseClick(dialog->btOK, Qt::LeftButton);
        });
        Click(window->btStepChangeAddr);
        EXPECT_EQ(dialogsSeen, n == 12 ? 1 : 2);
    };

    line.ClearHeard();
    choose(12);
    // The renumbering sends a single command and no settings write. The new number 12 appears as
    // 0x0C in its fourth byte.
    EXPECT_EQ(LineCommands(line.Heard()), (std::vector<std::vector<uint8_t>>{{0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00}}));
    EXPECT_TRUE(line.Sensor(12).has_value());
    EXPECT_EQ(sensorRecord->address, 12);
    EXPECT_EQ(window->edStepAddr->text(), "12");
    EXPECT_EQ(Caption(window->stAddr), "12");
    EXPECT_EQ(window->cbAddress->count(), 1);
    EXPECT_EQ(window->cbAddress->itemText(0), "  12");
    EXPECT_EQ(window->cbStepAddress->itemText(0), "  12");
    // The occupied table moves the sensor from 0 to 12.
    EXPECT_TRUE(occupied[12]);
    EXPECT_FALSE(occupied[0]);

    // And back to 0: the reset goes to 12, the line is brought back to the
    // working speed and the sensor is read again at 0.
    line.ClearHeard();
    choose(0);
    const auto heard = line.Heard();
    // Going back to 0 takes two commands: one addressed to 12, then a broadcast at 0xFF.
    EXPECT_EQ(LineCommands(heard), (std::vector<std::vector<uint8_t>>{{12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00},
                                                                      {0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00}}));
    bool broadcastAt1200 = false, readAtZero = false;
    for (const auto& f : heard) {
        // The flag keeps the baud rate of the last broadcast heard. The 3-byte frame to address 0
        // at 19200 baud is the identity read at the new address.
        if (f.bytes.size() == 8 && f.bytes[0] == 0xFF && f.bytes[1] == 0x00)
            broadcastAt1200 = f.baud == 1200;
        if (f.bytes.size() == 3 && f.bytes[0] == 0 && f.baud == 19200)
            readAtZero = true;
    }
    EXPECT_TRUE(broadcastAt1200);
    EXPECT_TRUE(readAtZero) << "identified at 0 at the working speed";
    EXPECT_EQ(sensorRecord->address, 0);
    EXPECT_EQ(window->edStepAddr->text(), "0");
    EXPECT_EQ(Caption(window->stAddr), "0");
    EXPECT_EQ(window->cbAddress->itemText(0), "  0");
    EXPECT_EQ(window->cbStepAddress->itemText(0), "  0");
    // The renumbered sensor keeps its letter code 5.
    EXPECT_EQ(line.Sensor(0)->letter, 5);
    // The poll worker goes on with the sensor at 0.
    line.ClearHeard();
    // At least four polls and three frames must pass within 5000 ms. The last frame heard must
    // then go to address 0, with no poll failures.
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollCount.load() > 3 && line.Heard().size() >= 3; }, 5000));
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
    EXPECT_EQ(line.Heard().back().bytes[0], 0);
    EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(Wizard, LetterAndSpeedCards)
{
    AddReceiver(1);
    FindManually(1);
    Click(window->btSetupWizard3);
    Click(window->btNextStep);
    // Letter code 5 is shown as "6" on the letter card.
    ASSERT_TRUE(Shown(window->PanelLetter));
    EXPECT_EQ(Caption(window->stStepLetter), "6");

    // The letter dialog opens with rb[5] checked for code 5. Clicking rb[7] writes code 7, shown
    // as "8".
    AnswerNextDialog([this](QDialog* d) {
        auto* dialog = qobject_cast<TfrmLitera*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), Caption(window->lbLetter).simplified());
        EXPECT_EQ(dialog->lbNewAddr->text(), msgSelectLetter);
        EXPECT_TRUE(dialog->rb[5]->isChecked());
        QTest::mouseClick(dialog->rb[7], Qt::LeftButton);
        QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    });
    line.ClearHeard();
    Click(window->btStepLetter);
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x19, 0x07}}));
    EXPECT_EQ(Caption(window->stStepLetter), "8");
    EXPECT_EQ(line.Sensor(1)->letter, 7);
    // LetterShown is cleared, and the record takes up letter 7 only after the polls.
    EXPECT_FALSE(window->LetterShown) << "the next poll redraws the normal view's letter";
    LetPollsThrough();
    EXPECT_EQ(sensorRecord->letter, 7);

    Click(window->btNextStep);
    ASSERT_TRUE(Shown(window->PanelSpeed));
    EXPECT_EQ(Caption(window->stStepSpeed), "0.1..4");
    // The speed dialog opens with rb2 checked for range 1. Choosing rb3 sets range 2, shown as
    // "0.1..1", and the written first byte becomes 0x29.
    AnswerNextDialog([this](QDialog* d) {
        auto* dialog = qobject_cast<TfrmNewSpeed*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lbNewAddr->text(), msgSelectSpeed);
        // The wizard's dialog keeps its made captions in every language.
        EXPECT_EQ(dialog->rb1->text(), QString::fromUtf8("0.1 - 10 м/с"));
        EXPECT_EQ(dialog->rb3->text(), QString::fromUtf8("0.1 - 1 м/с"));
        EXPECT_TRUE(dialog->rb2->isChecked());
        dialog->rb3->click();
        QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    });
    line.ClearHeard();
    Click(window->btStepSpeed);
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x29, 0x07}}));
    EXPECT_EQ(Caption(window->stStepSpeed), "0.1..1");
    EXPECT_EQ(line.Sensor(1)->speedRange, 2);
    EXPECT_EQ(sensorRecord->speed, 2);
    EXPECT_FALSE(window->SpeedShown);
    LetPollsThrough();

    // The step-4 write carries the new letter and speed.
    line.ClearHeard();
    // The alignment write differs from the 0x59, 0x05 sent with the original settings, because it
    // carries the letter and speed just chosen.
    Click(window->btNextStep);
    EXPECT_EQ(WritesSinceClear(), (std::vector<Write>{{1, 0x69, 0x07}}));
    EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(Wizard, SensorListSelectsByAddressWhenTheListsDiffer)
{
    AddReceiver(1);
    // A second sensor at 3 with its own type and baud rate, so the two sensors can be told apart
    // by their model text.
    veltsim::SimSensor other;
    other.address = 3;
    other.typeCode = 17;
    other.baud = 19200;
    line.AddSensor(other);
    FindManually(1);
    // As after an address change that re-sorted only the normal view's list.
    window->cbAddress->clear();
    window->cbAddress->addItems({"  1", "  3"});
    window->cbStepAddress->clear();
    window->cbStepAddress->addItems({"  3", "  1"});
    // Marks address 3 as answered before the start.
    answered[3] = true;
    Click(window->btSetupWizard3);
    EXPECT_EQ(window->cbStepAddress->currentText(), "  3");

    struct Case {
        int index;   // in the wizard's list
        int address;
        QString model;
    };
    // Index 1 of the wizard's list is address 1 and index 0 is address 3. The normal view's list
    // must follow by address text, not by index.
    const Case cases[] = {{1, 1, "TORVAN-A100"}, {0, 3, "TORVAN-200(compatibility)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        line.ClearHeard();
        window->cbStepAddress->setCurrentIndex(c.index);
        window->wizard->cbStepAddressChange(c.index);
        EXPECT_EQ(sensorRecord->address, c.address);
        EXPECT_EQ(window->cbAddress->currentText(), "  " + QString::number(c.address));
        EXPECT_EQ(Caption(window->stAddr), QString::number(c.address));
        EXPECT_EQ(window->StatusBar1->PanelText(0), c.model);
        EXPECT_EQ(window->StatusBar1->PanelText(3), "Logic number " + QString::number(c.address));
        // Keeps the address of the last 3-byte identity read heard, or -1 if there was none.
        int identified = -1;
        for (const auto& f : line.Heard())
            if (f.bytes.size() == 3)
                identified = f.bytes[0];
        EXPECT_EQ(identified, c.address);
        EXPECT_EQ(sensorRecord->typeCode, 42) << "the type is read when the sensor is selected";
    }
}

} // namespace
