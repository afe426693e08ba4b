// Changing a sensor's settings through the real window against a simulated
// line: the threshold scale (both copies), the speed and letter dialogs, the
// transmitter's letter and the address dialog, checked by the frames the
// line heard.
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <cstdlib>

#include "LineFixture.h"
#include "adjust/Addressform.h"
#include "adjust/Literaform.h"
#include "adjust/Speedform.h"
#include "adjust/SettingsWrite.h"
#include "link/FrameLog.h"
#include "monitor/Levels.h"
#include "sim/SimLine.h"

namespace {

using Bytes = std::vector<uint8_t>;
using veltsim::SimSensor;

const QByteArray kManualStart = ManualStartSettings(0, 3);
const QByteArray kAutomaticStart = AutomaticStartSettings();

const Bytes kSpeedBroadcast{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5};


bool IsPoll(const veltsim::HeardFrame& f) { return f.bytes.size() == 8 && f.bytes[1] == CmdQuery; }

// A left-button press, move or release at height y of a control (its own coordinates).
void Mouse(QWidget* w, QEvent::Type type, int y)
{
    const QPointF local(2, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at y, one move by delta, release there.
void Drag(QWidget* w, int delta, int y = 5)
{
    Mouse(w, QEvent::MouseButtonPress, y);
    Mouse(w, QEvent::MouseMove, y + delta);
    Mouse(w, QEvent::MouseButtonRelease, y + delta);
}

void Click(QWidget* w, int y)
{
    Mouse(w, QEvent::MouseButtonPress, y);
    Mouse(w, QEvent::MouseButtonRelease, y);
}

class Adjust : public LineWindowFixture {
protected:

    // A sensor listening at the probing speed, as fresh from power-up.
    void AddSensor(int address, int type, std::function<void(SimSensor&)> tune = {})
    {
        SimSensor s;
        s.address = address;
        s.typeCode = type;
        if (tune)
            tune(s);
        line.AddSensor(s);
    }

    // The manual search at the address, then the working view; returns once
    // the first poll has placed the sliders.
    void OpenSensor(int address)
    {
        SearchManually(address);
        ASSERT_TRUE(sensorFound);
        if (sensorRecord->typeCode == TransmitterTypeCode)
            return;
        EnterWorkingView();
    }

    // The frames other than the poll worker's queries, from the last clear.
    std::vector<Bytes> Writes() const
    {
        std::vector<Bytes> frames;
        for (const auto& f : line.Heard())
            if (!IsPoll(f))
                frames.push_back(f.bytes);
        return frames;
    }

    // Waits until count frames other than polls were heard.
    bool WaitForWrites(size_t count) { return WaitFor([&] { return Writes().size() >= count; }); }

    // Drags the normal-view slider so that it is let go d pixels below the gauge's top.
    void ReleaseSliderAt(int d)
    {
        Drag(window->imSlider, window->cZone1->y() + d - window->imSlider->y());
    }

    int SliderPlace(int step) const
    {
        return SliderTopForStep(step, window->cZone1->y(), window->cZone1->height(), window->imSlider->height());
    }

};

// mode 0, speed range 1, letter code 2, threshold step 4
void Tuned(SimSensor& s)
{
    s.mode = 0;
    s.speedRange = 1;
    s.letter = 2;
    s.thresholdStep = 4;
}

TEST_F(Adjust, DraggedThresholdIsWrittenWithTheModelsLetterByte)
{
    struct Case {
        int type;
        Bytes frame;
    } cases[] = {
        {41, Frame({1, 3, 3, 0x19, 0x02, 0, 0})},
        {17, Frame({1, 3, 3, 0x19, 0x82, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        window.reset();
        StaticStart();
        line.RemoveSensor(1);
        AddSensor(1, c.type, Tuned);
        OpenSensor(1);
        EXPECT_EQ(window->imSlider->y(), SliderPlace(4));
        line.ClearHeard();
        ReleaseSliderAt(9 * 22 + 5);
        ASSERT_TRUE(WaitForWrites(1));
        EXPECT_EQ(Writes(), std::vector<Bytes>{c.frame});
        EXPECT_EQ(sensorRecord->thresholdStep, 9);
        EXPECT_EQ(line.Sensor(1)->thresholdStep, 9);
        // The next poll puts the slider on the step's own place.
        EXPECT_TRUE(WaitFor([&] { return window->imSlider->y() == SliderPlace(9); }));
        EXPECT_EQ(window->imStepSlider->y(), SliderTopForStep(9, window->cStepZone1->y(),
                                                              window->cStepZone1->height(),
                                                              window->imStepSlider->height()));
        EXPECT_TRUE(fake.boxes.shown.empty());
    }
}

TEST_F(Adjust, ReleasePlaceGivesTheStep)
{
    AddSensor(1, 42, Tuned);
    OpenSensor(1);
    const int gaugeTop = window->cZone1->y();
    struct Case {
        int below;   // pixels between the gauge's top and the slider's when let go
        int step;
        int releasedAt;   // where the release rule leaves the slider (below the gauge's top)
    } cases[] = {
        {0, 0, 0},     {21, 0, 21},   {22, 1, 22},   {43, 1, 43},   {100, 4, 100}, {308, 14, 308},
        {329, 14, 329}, {330, 15, 330}, {332, 15, 332},
        {-40, 0, 1},     // above the gauge: 1 below its top
        {400, 15, 332},  // below it: flush with its bottom
    };
    int previous = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        line.ClearHeard();
        ReleaseSliderAt(c.below);
        EXPECT_EQ(window->imSlider->y(), gaugeTop + c.releasedAt);
        ASSERT_TRUE(WaitForWrites(1));
        EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, static_cast<uint8_t>(0x10 | c.step), 0x02, 0, 0})});
        // the next poll places the slider on the step (the write has
        // cleared the flag by the time its frame is seen here, since the
        // handler runs on this thread); wait for that before the next drag
        ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
        EXPECT_EQ(window->imSlider->y(), SliderPlace(c.step));
        previous = c.step;
    }
    EXPECT_EQ(sensorRecord->thresholdStep, previous);
}

TEST_F(Adjust, OneMoveCarriesTheSliderPastAnEndAndLaterMovesAreIgnored)
{
    AddSensor(1, 42, Tuned);
    OpenSensor(1);
    TImage* slider = window->imSlider;
    const int gaugeTop = window->cZone1->y();
    Mouse(slider, QEvent::MouseButtonPress, 5);
    Mouse(slider, QEvent::MouseMove, 5 - 200);   // past the top
    const int past = slider->y();
    EXPECT_LT(past, gaugeTop);
    Mouse(slider, QEvent::MouseMove, 5 + 100);   // ignored: the slider lies outside
    EXPECT_EQ(slider->y(), past);
    line.ClearHeard();
    Mouse(slider, QEvent::MouseButtonRelease, 5);
    EXPECT_EQ(slider->y(), gaugeTop + 1);
    EXPECT_TRUE(window->Timer_EditTres->isActive());
    EXPECT_EQ(window->Timer_EditTres->interval(), 400);
    ASSERT_TRUE(WaitForWrites(1));
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x10, 0x02, 0, 0})});
}

TEST_F(Adjust, WizardScaleMarkDragsTheWizardSlider)
{
    AddSensor(1, 42, Tuned);
    OpenSensor(1);
    TImage* slider = window->imStepSlider;
    const int gaugeTop = window->cStepZone1->y();
    const int before = slider->y();
    line.ClearHeard();
    // Pressed on a mark, the drag moves the wizard slider (the mark stays).
    const QPoint mark = window->imStepScale3->pos();
    Drag(window->imStepScale3, gaugeTop + 12 * 22 + 3 - before);
    EXPECT_EQ(window->imStepScale3->pos(), mark);
    EXPECT_EQ(slider->y(), gaugeTop + 12 * 22 + 3);
    EXPECT_TRUE(window->threshold->DragFromWizard());
    ASSERT_TRUE(WaitForWrites(1));
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x1C, 0x02, 0, 0})});
    EXPECT_TRUE(WaitFor([&] { return window->imSlider->y() == SliderPlace(12); }));
}

TEST_F(Adjust, ClicksMoveOneStepFromTheSensorsStep)
{
    AddSensor(1, 42, [](SimSensor& s) { Tuned(s); s.thresholdStep = 5; });
    OpenSensor(1);
    TPaintBox* box = window->PaintBox1;
    const int below = box->height() - 2;

    // Three clicks below the slider inside the delay: one write of step 6.
    line.ClearHeard();
    for (int i = 0; i < 3; ++i)
        Click(box, below);
    EXPECT_TRUE(window->Timer_TresbyClick->isActive());
    EXPECT_EQ(window->Timer_TresbyClick->interval(), 400);
    ASSERT_TRUE(WaitForWrites(1));
    QTest::qWait(500);   // a second write would have come by now
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x16, 0x02, 0, 0})});
    ASSERT_TRUE(WaitFor([&] { return window->imSlider->y() == SliderPlace(6); }));

    // A click at the top goes one step up.
    line.ClearHeard();
    Click(box, 0);
    ASSERT_TRUE(WaitForWrites(1));
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x15, 0x02, 0, 0})});
}

// The scale by keyboard: with its click area focused, each Up or Down moves
// the slider one step at once, Page Up and Page Down to the ends, and the
// step reached is written once after the last key of a burst.
TEST_F(Adjust, ScaleKeysMoveTheSliderAndWriteTheStepReachedOnce)
{
    AddSensor(1, 42, [](SimSensor& s) { Tuned(s); s.thresholdStep = 8; });
    OpenSensor(1);
    TPaintBox* box = window->PaintBox1;
    window->activateWindow();
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([&] { return box->hasFocus(); }));
    const struct {
        const char* what;
        std::vector<Qt::Key> keys;
        int step;   // the step reached and written; -1: nothing written
    } bursts[] = {
        {"three quick Down from 8", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 11},
        {"two Up", {Qt::Key_Up, Qt::Key_Up}, 9},
        {"Page Down", {Qt::Key_PageDown}, 15},
        {"Down at the end", {Qt::Key_Down}, -1},
        {"Page Up, then Down and Up", {Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Up}, 0},
        {"Up at the top", {Qt::Key_Up, Qt::Key_PageUp}, -1},
    };
    for (const auto& b : bursts) {
        SCOPED_TRACE(b.what);
        line.ClearHeard();
        for (Qt::Key key : b.keys)
            QTest::keyClick(box, key);
        if (b.step < 0) {
            EXPECT_FALSE(window->Timer_TresbyClick->isActive());
            EXPECT_EQ(window->imSlider->y(), SliderPlace(sensorRecord->thresholdStep));
            continue;
        }
        // The slider is on the step at once, before the write.
        EXPECT_EQ(window->imSlider->y(), SliderPlace(b.step));
        EXPECT_TRUE(window->Timer_TresbyClick->isActive());
        ASSERT_TRUE(WaitForWrites(1));
        // Two polls later still one write.
        const size_t heard = line.Heard().size();
        ASSERT_TRUE(WaitFor([&] { return line.Heard().size() >= heard + 2 && !window->Timer_TresbyClick->isActive(); }));
        EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, static_cast<uint8_t>(0x10 | b.step), 0x02, 0, 0})});
        ASSERT_TRUE(WaitFor([&] { return sensorRecord->thresholdStep == b.step && window->threshold->SliderSynced(); }));
        EXPECT_EQ(window->imSlider->y(), SliderPlace(b.step));
    }
}

// The write waits 400 ms after the last click or drag, not the first: a
// second action half-way through the delay starts it again. The second
// action's time is taken here before it is made, the write's time by the
// line as it heard it, so load can only make the measured delay longer
// (a coarse timer may fire up to 5 % early).
TEST_F(Adjust, TheWriteDelayRunsFromTheLastClickOrDrag)
{
    AddSensor(1, 42, [](SimSensor& s) { Tuned(s); s.thresholdStep = 5; });
    OpenSensor(1);
    struct Case {
        const char* what;
        QTimer* timer;
        std::function<void()> act;
        std::function<int()> step;   // the step the action writes, asked before it
    } cases[] = {
        {"click", window->Timer_TresbyClick, [&] { Click(window->PaintBox1, window->PaintBox1->height() - 2); },
         [&] { return sensorRecord->thresholdStep + 1; }},
        {"drag", window->Timer_EditTres, [&] { ReleaseSliderAt(9 * 22 + 5); }, [] { return 9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second action must come while the delay runs; a try in which
        // load let the delay end first is made again.
        std::optional<std::chrono::steady_clock::time_point> second;
        int step = 0;
        for (int attempt = 0; attempt < 5 && !second; ++attempt) {
            step = c.step();
            line.ClearHeard();
            c.act();
            ASSERT_TRUE(c.timer->isActive());
            ASSERT_TRUE(WaitFor([&] { return !c.timer->isActive() || c.timer->remainingTime() <= 200; }));
            if (c.timer->isActive() && Writes().empty()) {
                second = std::chrono::steady_clock::now();
                c.act();
            } else {
                ASSERT_TRUE(WaitForWrites(1));
                ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
            }
        }
        ASSERT_TRUE(second) << "the delay always ended before the second action";
        ASSERT_TRUE(WaitForWrites(1));
        const auto heard = line.Heard();
        const auto written = HeardAt(heard, 1, CmdWriteSettings);
        ASSERT_TRUE(written);
        EXPECT_GE(MsBetween(*second, *written), 380.0) << "the delay ran from the first action";
        EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, static_cast<uint8_t>(0x10 | step), 0x02, 0, 0})});
        ASSERT_TRUE(WaitFor([&] { return window->imSlider->y() == SliderPlace(step); }));
    }
}

// A gauge taller than the sixteen steps (another size than the design's):
// a slider let go at its bottom stands for step 15, the last there is.
TEST_F(Adjust, ASliderBelowTheLastStepOfATallGaugeWritesStepFifteen)
{
    AddSensor(1, 42, Tuned);
    OpenSensor(1);
    window->cZone1->resize(window->cZone1->width(), 16 * 22 + 150);
    line.ClearHeard();
    Drag(window->imSlider, 400);
    EXPECT_EQ(window->imSlider->y() + window->imSlider->height(), window->cZone1->y() + window->cZone1->height());
    ASSERT_TRUE(WaitForWrites(1));
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x1F, 0x02, 0, 0})});
    EXPECT_EQ(line.Sensor(1)->thresholdStep, 15);
}

TEST_F(Adjust, ClicksBeyondTheEndsSendNothing)
{
    struct Case {
        int step;
        bool clickBelow;
    } cases[] = {{15, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        window.reset();
        StaticStart();
        line.RemoveSensor(1);
        AddSensor(1, 42, [&](SimSensor& s) { Tuned(s); s.thresholdStep = c.step; });
        OpenSensor(1);
        line.ClearHeard();
        Click(window->PaintBox1, c.clickBelow ? window->PaintBox1->height() - 2 : 0);
        Click(window->StepPaintBox1, c.clickBelow ? window->StepPaintBox1->height() - 2 : 0);
        EXPECT_FALSE(window->Timer_TresbyClick->isActive());
        QTest::qWait(600);
        EXPECT_TRUE(Writes().empty());
    }
}

TEST_F(Adjust, UnconfirmedThresholdChangesNothing)
{
    AddSensor(1, 41, Tuned);
    OpenSensor(1);
    line.Update(1, [](SimSensor& s) { s.fault = veltsim::Fault::NoEcho; });
    line.ClearHeard();
    ReleaseSliderAt(9 * 22 + 5);
    const int dragged = window->imSlider->y();
    ASSERT_TRUE(WaitForWrites(1));
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x19, 0x02, 0, 0})});
    // a few polls later: the step is the sensor's, the slider where the hand left it
    const long polls = window->pollWorker->PollCount;
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollCount > polls + 3; }));
    EXPECT_EQ(sensorRecord->thresholdStep, 4);
    EXPECT_EQ(window->imSlider->y(), dragged);
    EXPECT_TRUE(window->threshold->SliderSynced());
    EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(Adjust, SilentSensorGivesOneConnectionFailedPerWrite)
{
    AddSensor(1, 41, Tuned);
    OpenSensor(1);
    line.Update(1, [](SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    line.ClearHeard();
    ReleaseSliderAt(9 * 22 + 5);
    const int dragged = window->imSlider->y();
    ASSERT_TRUE(WaitFor([&] { return !fake.boxes.shown.empty(); }));
    line.Update(1, [](SimSensor& s) { s.fault = veltsim::Fault::None; });
    const Bytes write = Frame({1, 3, 3, 0x19, 0x02, 0, 0});
    EXPECT_EQ(Writes(), (std::vector<Bytes>{write, write}));
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgConnectionFailed});
    EXPECT_EQ(sensorRecord->thresholdStep, 4);
    EXPECT_EQ(window->imSlider->y(), dragged);
    EXPECT_FALSE(window->Timer_EditTres->isActive());
    EXPECT_EQ(window->terminateRequests, 0);
}

TEST_F(Adjust, SpeedDialogPreselectsAndWritesTheChosenRange)
{
    struct Case {
        int type;
        uint8_t letterByte;
    } cases[] = {{42, 0x02}, {18, 0x82}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        window.reset();
        StaticStart();
        line.RemoveSensor(1);
        AddSensor(1, c.type, [](SimSensor& s) { s.speedRange = 0; s.letter = 2; s.thresholdStep = 7; });
        OpenSensor(1);
        EXPECT_EQ(Caption(window->stSpeed), "0.1..10");
        line.ClearHeard();

        // "OK" at once: the range shown selected is written again.
        bool preselected = false;
        QString title, first;
        AnswerNextDialog([&](QDialog* d) {
            auto* dialog = qobject_cast<TfrmNewSpeed*>(d);
            ASSERT_TRUE(dialog);
            preselected = dialog->rb1->isChecked();
            title = dialog->windowTitle();
            first = dialog->rb1->text();
            dialog->btOK->click();
        });
        window->btSpeed->click();
        EXPECT_TRUE(preselected);
        EXPECT_EQ(title, Caption(window->lbSpeed).simplified());
        EXPECT_EQ(first, "0.1 - 10 m/s");
        EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x07, c.letterByte, 0, 0})});

        // The slowest range.
        line.ClearHeard();
        AnswerNextDialog([](QDialog* d) {
            auto* dialog = static_cast<TfrmNewSpeed*>(d);
            dialog->rb3->click();
            dialog->btOK->click();
        });
        window->btSpeed->click();
        EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x27, c.letterByte, 0, 0})});
        EXPECT_EQ(sensorRecord->speed, 2);
        EXPECT_EQ(Caption(window->stSpeed), "0.1..1");
        EXPECT_EQ(line.Sensor(1)->speedRange, 2);
    }
}

TEST_F(Adjust, ReceiverLetterEight)
{
    AddSensor(1, 17, [](SimSensor& s) { s.letter = 2; s.thresholdStep = 3; s.speedRange = 1; });
    OpenSensor(1);
    EXPECT_EQ(Caption(window->stLetter), "3");
    line.ClearHeard();
    bool preselected = false;
    AnswerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmLitera*>(d);
        ASSERT_TRUE(dialog);
        preselected = dialog->rb[2]->isChecked();
        dialog->rb[7]->click();
        dialog->btOK->click();
    });
    window->btLitera->click();
    EXPECT_TRUE(preselected);
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, 0x13, 0x87, 0, 0})});
    EXPECT_EQ(Caption(window->stLetter), "8");
    EXPECT_EQ(sensorRecord->letter, 7);
    EXPECT_EQ(line.Sensor(1)->letter, 7);
}

TEST_F(Adjust, TransmitterLetterIsReadAndChanged)
{
    AddSensor(12, 32, [](SimSensor& s) { s.letter = 2; });
    OpenSensor(12);
    ASSERT_TRUE(window->Timer_Letter->isActive());
    ASSERT_TRUE(WaitFor([&] { return Caption(window->stLetter) == "3"; }));

    line.ClearHeard();
    AnswerNextDialog([](QDialog* d) {
        auto* dialog = static_cast<TfrmLitera*>(d);
        dialog->rb[4]->click();
        dialog->btOK->click();
    });
    window->btLitera->click();
    // the timer's status queries may come between; the write is the one other frame
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({12, 3, 3, 0x00, 0x04, 0, 0})});
    EXPECT_EQ(Caption(window->stLetter), "5");
    EXPECT_EQ(line.Sensor(12)->letter, 4);

    // A letter changed on the device itself shows within about a second.
    line.Update(12, [](SimSensor& s) { s.letter = 6; });
    EXPECT_TRUE(WaitFor([&] { return Caption(window->stLetter) == "7"; }, 3000));
    EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(Adjust, LetterConfirmedThenShownByThePoll)
{
    // a receiver whose letter byte is echoed: the figure shows it at once, and
    // the next polls keep showing what the sensor holds
    AddSensor(1, 43, [](SimSensor& s) { s.letter = 0; });
    OpenSensor(1);
    AnswerNextDialog([](QDialog* d) {
        auto* dialog = static_cast<TfrmLitera*>(d);
        dialog->rb[3]->click();
        dialog->btOK->click();
    });
    window->btLitera->click();
    EXPECT_EQ(Caption(window->stLetter), "4");
    const long polls = window->pollWorker->PollCount;
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollCount > polls + 2; }));
    EXPECT_EQ(sensorRecord->letter, 3);
    EXPECT_EQ(Caption(window->stLetter), "4");
}

TEST_F(Adjust, AddressZeroToSevenAfterAnAutomaticSearch)
{
    AddSensor(0, 41);
    AddSensor(3, 42);
    AddSensor(12, 42);
    StartWindow(kAutomaticStart);
    window->TimerSearchTimer();
    ASSERT_EQ(sensorRecord->address, 0);
    window->btNext2Click();
    ASSERT_EQ(Caption(window->stAddr), "0");
    line.ClearHeard();

    std::vector<int> disabled;
    QString title;
    AnswerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmNewAddr*>(d);
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        for (int n = 0; n < 32; ++n)
            if (!dialog->rb[static_cast<size_t>(n)]->isEnabled())
                disabled.push_back(n);
        dialog->rb[7]->click();
        dialog->btOK->click();
    });
    window->btChangeAddr->click();
    EXPECT_EQ(disabled, (std::vector<int>{0, 3, 12}));
    EXPECT_EQ(title, msgLogicNumberPrefix);
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({0, 0, 0, 7, 0, 0, 0})});
    EXPECT_EQ(Caption(window->stAddr), "7");
    EXPECT_EQ(window->edStepAddr->text(), "7");
    ASSERT_EQ(window->cbAddress->count(), 3);
    EXPECT_EQ(window->cbAddress->itemText(0), "  3");
    EXPECT_EQ(window->cbAddress->itemText(1), "  7");
    EXPECT_EQ(window->cbAddress->itemText(2), "  12");
    EXPECT_EQ(window->cbAddress->currentText(), "  7");
    EXPECT_EQ(window->cbStepAddress->currentText(), "  7");
    EXPECT_FALSE(occupied[0]);
    EXPECT_TRUE(occupied[7]);
    EXPECT_EQ(sensorRecord->address, 7);
    EXPECT_EQ(window->StatusBar1->PanelText(3), msgLogicNumberPrefix + "7");
    EXPECT_EQ(comPort.SpeedCode(), 4);   // no trip to 1200 baud for 1..31
    EXPECT_EQ(comPort.Timeout(), 300);

    // Polling follows the new address.
    line.ClearHeard();
    ASSERT_TRUE(WaitFor([&] { return line.Heard().size() >= 3; }));
    for (const auto& f : line.Heard())
        EXPECT_EQ(f.bytes[0], 7);
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
}

TEST_F(Adjust, AddressFiveToZeroReturnsTheLineToWorkingSpeedWithTheWorkerPaused)
{
    AddSensor(5, 42);
    OpenSensor(5);
    line.ClearHeard();
    AnswerNextDialog([](QDialog* d) {
        auto* dialog = static_cast<TfrmNewAddr*>(d);
        dialog->rb[0]->click();
        dialog->btOK->click();
    });
    window->btChangeAddr->click();

    // The reset, then the broadcast at 1200 baud; the worker says nothing
    // while the line runs at 1200 baud.
    const auto heard = line.Heard();
    const Bytes reset = Frame({5, 0, 3, 0, 0, 0, 0});
    std::vector<Bytes> writes;
    for (const auto& f : heard) {
        if (f.baud == 1200) {
            EXPECT_EQ(f.bytes, kSpeedBroadcast) << "only the broadcast goes out at 1200 baud";
        }
        if (!IsPoll(f))
            writes.push_back(f.bytes);
    }
    EXPECT_EQ(writes, (std::vector<Bytes>{reset, kSpeedBroadcast}));
    EXPECT_EQ(comPort.SpeedCode(), 4);
    EXPECT_EQ(comPort.Timeout(), 450);
    EXPECT_TRUE(comPort.IsOpen());
    EXPECT_EQ(sensorRecord->address, 0);
    EXPECT_EQ(Caption(window->stAddr), "0");
    EXPECT_EQ(window->cbAddress->itemText(window->cbAddress->count() - 1), "  0");
    EXPECT_TRUE(occupied[0]);
    EXPECT_FALSE(occupied[5]);

    // The worker runs again, at 19200 baud, at address 0, and the sensor answers.
    line.ClearHeard();
    ASSERT_TRUE(WaitFor([&] { return line.Heard().size() >= 3; }));
    for (const auto& f : line.Heard()) {
        EXPECT_EQ(f.bytes[0], 0);
        EXPECT_EQ(f.baud, 19200);
    }
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollFailureCount == 0; }));
    EXPECT_EQ(line.Sensor(0)->typeCode, 42);
}

// A poll that read the old address while the address was written would go
// out after the write, to where no sensor is any more. The sensor answers
// late here, so the write lasts longer than the worker's pause between polls.
TEST_F(Adjust, NoPollGoesToTheOldAddressOnceTheAddressIsWritten)
{
    AddSensor(5, 42);
    OpenSensor(5);
    line.Update(5, [](SimSensor& s) {
        s.fault = veltsim::Fault::Late;
        s.faultArg = 150;
    });
    // 5 to 7, then 7 to 0 (with the line's return to working speed).
    const struct {
        int from, to;
    } cases[] = {{5, 7}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        AnswerNextDialog([&](QDialog* d) {
            auto* dialog = static_cast<TfrmNewAddr*>(d);
            dialog->rb[static_cast<size_t>(c.to)]->click();
            dialog->btOK->click();
        });
        window->btChangeAddr->click();
        ASSERT_EQ(sensorRecord->address, c.to);

        // Every poll heard after the address write asks the new address.
        const auto writeAt = [&] {
            const auto heard = line.Heard();
            for (size_t i = heard.size(); i-- > 0;)
                if (!IsPoll(heard[i]) && heard[i].bytes[0] == c.from)
                    return i;
            return heard.size();
        };
        ASSERT_LT(writeAt(), line.Heard().size());
        ASSERT_TRUE(WaitFor([&] { return line.Heard().size() >= writeAt() + 4; }));
        const auto heard = line.Heard();
        for (size_t i = writeAt() + 1; i < heard.size(); ++i) {
            if (IsPoll(heard[i])) {
                EXPECT_EQ(heard[i].bytes[0], c.to) << "frame " << i;
            }
        }
        EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
    }
}

TEST_F(Adjust, AddressDialogWithoutAChoiceOrRefusedChangesNothing)
{
    AddSensor(5, 42);
    OpenSensor(5);
    line.ClearHeard();
    AnswerNextDialog([](QDialog* d) { static_cast<TfrmNewAddr*>(d)->btOK->click(); });
    window->btChangeAddr->click();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(sensorRecord->address, 5);
    EXPECT_EQ(Caption(window->stAddr), "5");

    // A change to 1..31 that the sensor does not answer is dropped silently.
    line.Update(5, [](SimSensor& s) { s.fault = veltsim::Fault::BadCheck; });
    AnswerNextDialog([](QDialog* d) {
        auto* dialog = static_cast<TfrmNewAddr*>(d);
        dialog->rb[9]->click();
        dialog->btOK->click();
    });
    window->btChangeAddr->click();
    line.Update(5, [](SimSensor& s) { s.fault = veltsim::Fault::None; });
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({5, 0, 0, 9, 0, 0, 0})});
    EXPECT_EQ(sensorRecord->address, 5);
    EXPECT_EQ(Caption(window->stAddr), "5");
    EXPECT_TRUE(occupied[5]);
    EXPECT_FALSE(occupied[9]);
    EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(Adjust, ModelWithoutLetterByteIsToldAndGetsNothing)
{
    AddSensor(1, 22);
    OpenSensor(1);
    line.ClearHeard();
    ReleaseSliderAt(9 * 22 + 5);
    ASSERT_TRUE(WaitFor([&] { return !fake.boxes.shown.empty(); }));
    window->btSpeed->click();    // no dialog opens
    window->btLitera->click();
    EXPECT_EQ(dialogsSeen, 0);
    EXPECT_EQ(fake.boxes.Messages(),
              QStringList({msgSettingsNotChangeable, msgSettingsNotChangeable, msgSettingsNotChangeable}));
    EXPECT_FALSE(msgSettingsNotChangeable.isEmpty());
    EXPECT_TRUE(Writes().empty());
}

// ---- clicks on the scale, at every size ----

// Where a control's point lies in another control's coordinates.
int YIn(const QWidget* target, const QWidget* source, int y)
{
    return target->mapFrom(target->window(), source->mapTo(source->window(), QPoint(0, y))).y();
}

class AdjustClicks : public Adjust {
protected:
    // Clicks 5 px below the slider, then 5 px above it, and the same beside
    // its arrow (the middle of its height), each in the click area of that
    // slider's scale; each click below must send one step down the scale,
    // each click above the step back.
    void ExpectClicksBelowAndAboveTheSlider(TImage* slider, TPaintBox* box)
    {
        ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
        const int step = sensorRecord->thresholdStep;
        const struct {
            const char* where;
            int y;      // in the slider's coordinates
            int sent;   // the step written
        } clicks[] = {
            {"5 px below the slider", slider->height() - 1 + 5, step + 1},
            {"5 px above the slider", -5, step},
            {"5 px below the arrow", slider->height() / 2 + 5, step + 1},
            {"5 px above the arrow", slider->height() / 2 - 5, step},
        };
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.where);
            ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
            const int y = YIn(box, slider, c.y);
            ASSERT_GE(y, 0);
            ASSERT_LT(y, box->height());
            line.ClearHeard();
            Click(box, y);
            ASSERT_TRUE(WaitForWrites(1));
            EXPECT_EQ(Writes(), std::vector<Bytes>{Frame({1, 3, 3, static_cast<uint8_t>(0x10 | c.sent), 0x02, 0, 0})});
            ASSERT_TRUE(WaitFor([&] { return sensorRecord->thresholdStep == c.sent && window->threshold->SliderSynced(); }));
        }
    }

    void Maximise(bool on)
    {
        if (on)
            window->showMaximized();
        else
            window->showNormal();
        ASSERT_TRUE(WaitFor([&] { return window->maximised == on; }));
        // the layout changed: the next poll puts the sliders on their places again
        ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
    }
};

TEST_F(AdjustClicks, ClickJustBelowOrAboveTheSliderMovesOneStepThatWayOnBothScalesAtEverySize)
{
    AddSensor(1, 42, [](SimSensor& s) { Tuned(s); s.thresholdStep = 7; });
    // The wizard's scale is reached at step 5 of a run started from the search screen.
    SearchManually(1);
    ASSERT_TRUE(sensorFound);
    window->btSetupWizard3->click();
    for (int i = 0; i < 4; ++i)
        window->btNextStep->click();
    ASSERT_EQ(window->wizard->WizardStep, 5);
    ASSERT_TRUE(window->StepPaintBox1->isVisible());
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "wizard, maximised" : "wizard, design size");
        Maximise(maximised);
        ExpectClicksBelowAndAboveTheSlider(window->imStepSlider, window->StepPaintBox1);
    }
    // "Finish": the normal view and its scale.
    window->btNextStep->click();
    ASSERT_TRUE(window->PaintBox1->isVisible());
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "design size");
        Maximise(maximised);
        ExpectClicksBelowAndAboveTheSlider(window->imSlider, window->PaintBox1);
    }
}

// ---- leaving the three dialogs ----

enum class Leave { Escape, CloseButton, EnterOnOk, EnterOnChoice };

struct LeaveCase {
    const char* name;
    Leave how;
    bool confirmed;
};
const LeaveCase kLeaveCases[] = {
    {"Escape", Leave::Escape, false},
    {"the title bar's close button", Leave::CloseButton, false},
    {"Enter with OK focused", Leave::EnterOnOk, true},
    {"Enter with the choice focused", Leave::EnterOnChoice, true},
};

// Clicks choice, then leaves the dialog the way of how. Also checks the
// title bar's buttons: close only.
void ChooseAndLeave(QDialog* dialog, QAbstractButton* choice, QAbstractButton* ok, Leave how)
{
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());   // a fixed border
    // A window manager that minimises it anyway gets it back at once.
    dialog->showMinimized();
    EXPECT_TRUE(WaitFor([&] { return !dialog->isMinimized() && dialog->isVisible(); }));
    choice->click();
    switch (how) {
    case Leave::Escape:
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Escape);
        break;
    case Leave::CloseButton:
        dialog->close();
        break;
    case Leave::EnterOnOk:
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        break;
    case Leave::EnterOnChoice:
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    }
    EXPECT_FALSE(dialog->isVisible()) << "the dialog is still open";
    if (dialog->isVisible())
        dialog->reject();
}

TEST_F(Adjust, SpeedAndLetterDialogsWriteOnceOnEnterAndNothingWhenCancelled)
{
    AddSensor(1, 42, Tuned);
    OpenSensor(1);
    for (const auto& c : kLeaveCases) {
        SCOPED_TRACE(c.name);
        // The slowest range.
        line.ClearHeard();
        const uint8_t byteA = static_cast<uint8_t>((RecordByteA(*sensorRecord) & 0xCF) | 0x20);
        AnswerNextDialog([&](QDialog* d) {
            auto* dialog = static_cast<TfrmNewSpeed*>(d);
            ChooseAndLeave(dialog, dialog->rb3, dialog->btOK, c.how);
        });
        window->btSpeed->click();
        EXPECT_EQ(Writes(), c.confirmed ? std::vector<Bytes>{Frame({1, 3, 3, byteA, 0x02, 0, 0})} : std::vector<Bytes>{});

        // Letter 8, leaving the letter byte's other bits as they are.
        line.ClearHeard();
        const uint8_t letterA = RecordByteA(*sensorRecord);
        const int letterBefore = line.Sensor(1)->letter;
        AnswerNextDialog([&](QDialog* d) {
            auto* dialog = static_cast<TfrmLitera*>(d);
            ChooseAndLeave(dialog, dialog->rb[7], dialog->btOK, c.how);
        });
        window->btLitera->click();
        EXPECT_EQ(Writes(), c.confirmed ? std::vector<Bytes>{Frame({1, 3, 3, letterA, 0x07, 0, 0})} : std::vector<Bytes>{});
        EXPECT_EQ(line.Sensor(1)->letter, c.confirmed ? 7 : letterBefore);
        EXPECT_EQ(Caption(window->stLetter), QString::number(line.Sensor(1)->letter + 1));
        // Back to the start for the next case.
        line.Update(1, Tuned);
        window->SpeedShown = window->LetterShown = false;
        ASSERT_TRUE(WaitFor([&] { return sensorRecord->speed == 1 && sensorRecord->letter == 2; }));
    }
    EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(Adjust, AddressDialogAppliesOnEnterAndNothingWhenCancelled)
{
    AddSensor(5, 42);
    OpenSensor(5);
    int next = 9;
    for (const auto& c : kLeaveCases) {
        SCOPED_TRACE(c.name);
        const int old = sensorRecord->address;
        line.ClearHeard();
        AnswerNextDialog([&](QDialog* d) {
            auto* dialog = static_cast<TfrmNewAddr*>(d);
            ChooseAndLeave(dialog, dialog->rb[static_cast<size_t>(next)], dialog->btOK, c.how);
        });
        window->btChangeAddr->click();
        const int now = c.confirmed ? next : old;
        EXPECT_EQ(Writes(), c.confirmed ? std::vector<Bytes>{Frame({static_cast<uint8_t>(old), 0, 0,
                                                                    static_cast<uint8_t>(next), 0, 0, 0})}
                                        : std::vector<Bytes>{});
        EXPECT_EQ(sensorRecord->address, now);
        EXPECT_EQ(Caption(window->stAddr), QString::number(now));
        EXPECT_TRUE(line.Sensor(now).has_value());
        EXPECT_TRUE(occupied[now]);
        if (c.confirmed)
            ++next;
    }
    EXPECT_TRUE(fake.boxes.shown.empty());
}

// ---- the busy cursor ----

// Notes, for every request the window thread puts on the line, whether the
// busy cursor was showing; the poll worker's requests are not its business.
class CursorWatch : public FrameObserver {
public:
    explicit CursorWatch(VELTComPort& port) : port_(port) { port_.SetFrameObserver(this); }
    ~CursorWatch() override { port_.SetFrameObserver(nullptr); }
    void OnFrame(const FrameRecord& f) override
    {
        if (f.direction != FrameDirection::Sent || QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        const bool busy = cursor && cursor->shape() == Qt::WaitCursor;
        (busy ? busyFrames : idleFrames).push_back(FrameHex(f));
    }
    std::vector<std::string> busyFrames, idleFrames;

private:
    VELTComPort& port_;
};

TEST_F(Adjust, BusyCursorShowsDuringEveryExchangeOfTheWindowThread)
{
    AddSensor(0, 41);
    AddSensor(5, 42, Tuned);
    const struct {
        const char* name;
        std::function<void()> act;
    } actions[] = {
        {"automatic search", [&] { window->TimerSearchTimer(); }},
        {"selection of another sensor", [&] {
             window->cbAddress->setCurrentIndex(1);
             window->cbAddressChange(1);
         }},
        {"threshold click", [&] {
             window->btNext2Click();
             ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
             Click(window->PaintBox1, window->PaintBox1->height() - 2);
             ASSERT_TRUE(WaitFor([&] { return sensorRecord->thresholdStep == 5; }));
         }},
        {"speed", [&] {
             AnswerNextDialog([](QDialog* d) { static_cast<TfrmNewSpeed*>(d)->btOK->click(); });
             window->btSpeed->click();
         }},
        {"letter", [&] {
             AnswerNextDialog([](QDialog* d) { static_cast<TfrmLitera*>(d)->btOK->click(); });
             window->btLitera->click();
         }},
        {"address to 7", [&] {
             AnswerNextDialog([](QDialog* d) {
                 auto* dialog = static_cast<TfrmNewAddr*>(d);
                 dialog->rb[7]->click();
                 dialog->btOK->click();
             });
             window->btChangeAddr->click();
         }},
        {"address to 0 and the line back to working speed", [&] {
             // Number 0 is free once its sensor has left the line (the
             // window would learn that from a new search).
             line.RemoveSensor(0);
             occupied[0] = false;
             AnswerNextDialog([](QDialog* d) {
                 auto* dialog = static_cast<TfrmNewAddr*>(d);
                 dialog->rb[0]->click();
                 dialog->btOK->click();
             });
             window->btChangeAddr->click();
         }},
        {"manual search", [&] {
             window->PrepareManualSearchPanel(3);
             window->edAddress->setText("0");
             window->btStartClick();
         }},
    };
    StartWindow(kAutomaticStart);
    CursorWatch watch(comPort);
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        const size_t before = watch.busyFrames.size();
        a.act();
        EXPECT_GT(watch.busyFrames.size(), before) << "no request of the window thread";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is left busy";
        EXPECT_EQ(watch.idleFrames, std::vector<std::string>{});
        watch.idleFrames.clear();
    }
    EXPECT_TRUE(fake.boxes.shown.empty());
}

// ---- an unconfirmed write is told ----

TEST_F(Adjust, UnconfirmedWriteIsToldInTheStatusBarInEveryLanguage)
{
    AddSensor(1, 41, Tuned);
    OpenSensor(1);
    const QString news = window->StatusBar1->PanelText(4);
    const struct {
        int language;
        QString text;
    } cases[] = {
        {0, "The sensor did not confirm the change."},
        {1, "The sensor did not confirm the change."},
        {2, "Der Sensor hat die Änderung nicht bestätigt."},
        {3, "Le capteur n'a pas confirmé la modification."},
        {4, "Detektor změnu nepotvrdil."},
    };
    int step = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->ApplyLanguage(c.language);
        const QString languageNews = window->StatusBar1->PanelText(4);
        // The sensor answers without taking the change: told, no box.
        line.Update(1, [](SimSensor& s) { s.fault = veltsim::Fault::NoEcho; });
        line.ClearHeard();
        Click(window->PaintBox1, window->PaintBox1->height() - 2);
        ASSERT_TRUE(WaitForWrites(1));
        ASSERT_TRUE(WaitFor([&] { return window->StatusBar1->PanelText(4) == c.text; }));
        EXPECT_EQ(sensorRecord->thresholdStep, step);
        EXPECT_TRUE(fake.boxes.shown.empty());
        // Taken the next time: the panel has its news again.
        line.Update(1, [](SimSensor& s) { s.fault = veltsim::Fault::None; });
        line.ClearHeard();
        Click(window->PaintBox1, window->PaintBox1->height() - 2);
        ASSERT_TRUE(WaitFor([&] { return sensorRecord->thresholdStep == step + 1; }));
        EXPECT_EQ(window->StatusBar1->PanelText(4), languageNews);
        ++step;
        ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
    }
    window->ApplyLanguage(0);
    EXPECT_EQ(window->StatusBar1->PanelText(4), news);
}

} // namespace
