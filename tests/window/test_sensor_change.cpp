// Another sensor comes to be shown, through the real window against a
// simulated line: chosen in the working view's list or the wizard's, or none
// after a failed search. Every view then shows only the figures of the
// sensor it names, and nothing where that sensor has not been read yet.
#include <QTest>
#include <functional>

#include "LineFixture.h"
#include "link/Dev.h"
#include "sim/SimLine.h"

namespace {

class SensorChange : public LineWindowFixture {
protected:
    void FindAutomatically()
    {
        StartWindow(AutomaticStartSettings());
        window->TimerSearchTimer();
        ASSERT_TRUE(sensorFound);
    }

    // The working view's list, as the user picks an item.
    void Choose(int index)
    {
        window->cbAddress->setCurrentIndex(index);
        window->cbAddressChange(index);
    }

    bool Shown(const QWidget* w) const { return w->isVisibleTo(window.get()); }

    int LitBars() const
    {
        int lit = 0;
        for (int place = 1; place <= 80; ++place)
            lit += Shown(window->LevelBar(place)) ? 1 : 0;
        return lit;
    }

    bool SliderAt(int step) const { return window->imSlider->y() == window->cZone1->y() + 13 + 22 * step; }

    // Status requests the line carried to this address since the last clear.
    int StatusAskedOf(int address) const
    {
        int n = 0;
        for (const auto& f : line.Heard())
            n += f.bytes.size() == 8 && f.bytes[0] == address && f.bytes[1] == 2 && f.bytes[2] == 3;
        return n;
    }
};

// A B-series receiver that is already aligning, chosen after a receiver whose
// page lit 41 bars: its level is above the scale, so its page has no bars to
// show, and none of the other's may stay lit. "Next" cannot take it out of
// alignment (its model has no letter byte): the normal view does not show the
// other sensor's level or threshold, and the page comes back.
TEST_F(SensorChange, AlignmentPageShowsOnlyTheLevelOfTheSensorChosen)
{
    AddSensor(1, 41, [](veltsim::SimSensor& s) { s.receivedLevel = 80; s.thresholdStep = 4; });
    AddSensor(17, 22, [](veltsim::SimSensor& s) {
        s.mode = 1;
        s.receivedLevel = 200;
        s.thresholdStep = 12;
    });
    FindAutomatically();
    window->btNext2Click();
    ASSERT_TRUE(WaitFor([&] { return Caption(window->stARUValue) == "52%" && SliderAt(4); }));
    window->btARUClick();
    ASSERT_TRUE(WaitFor([&] { return LitBars() == 41; })) << LitBars();
    window->wizard->btEndSettingClick();
    ASSERT_EQ(line.Sensor(1)->mode, 0);
    ASSERT_TRUE(WaitFor([&] { return Shown(window->sPanel3) && Caption(window->lbState) == msgNorm; }));

    Choose(1);
    ASSERT_EQ(sensorRecord->address, 17);
    ASSERT_TRUE(WaitFor([&] { return Shown(window->PanelUst) && Caption(window->stStepUst) == "130"; }));
    EXPECT_EQ(LitBars(), 0) << "bars of the sensor shown before";
    EXPECT_FALSE(Shown(window->sPanel3));

    fake.boxes.shown.clear();
    window->wizard->btEndSettingClick();
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgSettingsNotChangeable});
    EXPECT_EQ(line.Sensor(17)->mode, 1);
    EXPECT_NE(Caption(window->stARUValue), "52%") << "the level of the sensor shown before";
    EXPECT_TRUE(SliderAt(12)) << "slider at " << window->imSlider->y() - window->cZone1->y();
    // Still aligning: the next poll brings its page back.
    EXPECT_TRUE(WaitFor([&] {
        return Shown(window->PanelUst) && Shown(window->btEndSetting) && !Shown(window->sPanel3);
    }));
    EXPECT_EQ(LitBars(), 0);
}

// The transmitter chosen in the working view's list gets the transmitter
// view, with its own letter, and keeps it while the line goes on (no poll
// brings back the receiver figures); choosing the receiver again brings its
// view and its polls back.
TEST_F(SensorChange, TransmitterChosenInTheListGetsTheTransmitterView)
{
    AddSensor(1, 41, [](veltsim::SimSensor& s) { s.receivedLevel = 200; });
    AddSensor(12, 32, [](veltsim::SimSensor& s) { s.letter = 2; });
    FindAutomatically();
    ASSERT_EQ(window->cbAddress->count(), 2);
    window->btNext2Click();
    ASSERT_TRUE(WaitFor([&] { return Caption(window->stARUValue) == "130%"; }));

    line.ClearHeard();
    Choose(1);
    ASSERT_EQ(sensorRecord->address, 12);
    // The selection asks once; a second request comes from the letter's
    // timer (or, wrongly, from the poll worker).
    ASSERT_TRUE(WaitFor([&] { return StatusAskedOf(12) >= 2; }));
    QCoreApplication::processEvents();   // a hand-over under way is shown
    EXPECT_TRUE(Shown(window->lbOnlyTX));
    EXPECT_FALSE(Shown(window->sPanel3));
    EXPECT_FALSE(Shown(window->sPanel2)) << "the receiver's level column";
    EXPECT_EQ(Caption(window->stLetter), "3");
    EXPECT_EQ(Caption(window->lbState), "");
    EXPECT_TRUE(Shown(window->cbAddress)) << "the way back to the receiver";

    Choose(0);
    ASSERT_EQ(sensorRecord->address, 1);
    EXPECT_TRUE(WaitFor([&] {
        return Shown(window->sPanel3) && Shown(window->sPanel2) && !Shown(window->lbOnlyTX) &&
               Caption(window->lbState) == msgNorm && Caption(window->stARUValue) == "130%";
    }));
    EXPECT_FALSE(window->Timer_Letter->isActive());
}

// A second manual search that finds nothing leaves no sensor named in the
// status bar: model, firmware and logical number of the one found first go.
TEST_F(SensorChange, FailedSecondManualSearchNamesNoSensor)
{
    AddSensor(1, 42);
    StartWindow(ManualStartSettings(0, 3));
    struct Case {
        const char* address;
        QString result;
        QString model, firmware, number;   // panels 0, 1 and 3
    };
    const Case cases[] = {
        {"1", msgSearchFound, "TORVAN-A100", "Firmware: 2.3", "Logic number 1"},
        {"5", msgSearchNotFoundManual, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        window->cbComPort->setEditText("COM3");
        window->edAddress->setText(c.address);
        window->btStartClick();
        EXPECT_EQ(Caption(window->lbDetectSensor), c.result);
        EXPECT_EQ(window->StatusBar1->PanelText(0), c.model);
        EXPECT_EQ(window->StatusBar1->PanelText(1), c.firmware);
        EXPECT_EQ(window->StatusBar1->PanelText(3), c.number);
    }
}

// The wizard's sensor list names the sensor chosen in the status bar, its
// firmware included; a sensor that does not answer leaves the panels blank,
// not naming the one chosen before.
TEST_F(SensorChange, WizardListNamesOnlyTheSensorChosen)
{
    AddSensor(1, 42);
    AddSensor(7, 22, [](veltsim::SimSensor& s) { s.firmwareMajor = 1; s.firmwareMinor = 4; });
    AddSensor(9, 41, [](veltsim::SimSensor& s) { s.firmwareMajor = 3; s.firmwareMinor = 1; });
    FindAutomatically();
    ASSERT_EQ(window->cbStepAddress->count(), 3);
    window->wizard->btSetupWizard3Click();
    ASSERT_EQ(window->wizard->WizardStep, 1);
    ASSERT_EQ(window->StatusBar1->PanelText(1), "Firmware: 2.3");

    struct Case {
        int index;
        bool gone;   // the sensor no longer answers
        QString model, firmware, number;
    };
    const Case cases[] = {
        {1, false, QString::fromStdString(ModelName(22)), "Firmware: 1.4", "Logic number 7"},
        {2, true, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.gone)
            line.RemoveSensor(window->cbStepAddress->itemText(c.index).mid(2).toInt());
        window->cbStepAddress->setCurrentIndex(c.index);
        window->wizard->cbStepAddressChange(c.index);
        EXPECT_EQ(window->StatusBar1->PanelText(0), c.model);
        EXPECT_EQ(window->StatusBar1->PanelText(1), c.firmware);
        EXPECT_EQ(window->StatusBar1->PanelText(3), c.number);
    }
}

} // namespace
