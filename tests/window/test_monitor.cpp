// Finding and watching a sensor through the real window, against a simulated
// line on a pseudo-terminal: manual and automatic search, the poll worker's
// rhythm and failure limit, and the indication.
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <numeric>
#include <tuple>

#include "LineFixture.h"
#include "monitor/Levels.h"
#include "platform/Colors.h"
#include "platform/Sound.h"
#include "sim/SimLine.h"

namespace {

const QByteArray kManualStart = ManualStartSettings(0, 3);

class CountingPlayer : public SoundPlayer {
public:
    void PlayAsync(const QString& file) override { played << file; }
    QStringList played;
};

// Status requests the line carried: the argument of each, in order.
std::vector<int> StatusArguments(const std::vector<veltsim::HeardFrame>& heard, int* infoQueries = nullptr)
{
    std::vector<int> args;
    int info = 0;
    for (const auto& f : heard) {
        if (IsStatusQuery(f))
            args.push_back(f.bytes[3]);
        if (f.bytes.size() == 8 && f.bytes[1] == 2 && f.bytes[2] == 2)
            ++info;
    }
    if (infoQueries)
        *infoQueries = info;
    return args;
}


class Monitor : public LineWindowFixture {
protected:
    void SetUp() override
    {
        LineWindowFixture::SetUp();
        SetSoundPlayer(&player);
    }
    void TearDown() override
    {
        LineWindowFixture::TearDown();   // the window and its worker go first
        SetSoundPlayer(nullptr);
    }

    void StartManual()
    {
        StartWindow(kManualStart);
    }

    void SearchAt(const QString& address, const QString& port = "COM3")
    {
        window->cbComPort->setEditText(port);
        window->edAddress->setText(address);
        window->btStartClick();
    }

    CountingPlayer player;
};

TEST_F(Monitor, ManualSearch)
{
    AddSensor(1, 42);
    AddSensor(7, 16);
    AddSensor(12, 32, [](veltsim::SimSensor& s) { s.letter = 2; });
    struct Case {
        const char* name;
        QString port, address;
        QString result;   // lbDetectSensor
        bool found, transmitter;
        QString model;
    };
    const Case cases[] = {
        {"not found", "COM3", "5", "", false, false, ""},
        {"bad port text", "COMx", "1", "", false, false, ""},
        {"found", "COM3", "1", "", true, false, "TORVAN-A100"},
        {"compatibility model confirmed by its status", "COM3", "7", "", true, false, "TORVAN-100(compatibility)"},
        {"transmitter", "COM3", "12", "", true, true, "Transmitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        StaticStart();
        for (int a : {1, 7, 12})   // every sensor listens at 1200 baud again
            line.Update(a, [](veltsim::SimSensor& s) { s.baud = 1200; });
        StartManual();
        ASSERT_EQ(window->cbComPort->itemText(0), "COM3");
        SearchAt(c.address, c.port);
        EXPECT_EQ(sensorFound, c.found);
        EXPECT_EQ(window->pollWorker->Started(), c.found && !c.transmitter);
        EXPECT_EQ(window->btNext3->isEnabled(), c.found && !c.transmitter);
        EXPECT_EQ(window->lbOnlyTX->isVisibleTo(window.get()), c.transmitter);
        EXPECT_EQ(window->Timer_Letter->isActive(), c.transmitter);
        // The probe waits 400 ms for a reply at 1200 baud; a found sensor is
        // then worked with at 19200 baud and 300 ms, and an address where
        // nothing answered was asked once more at 19200 baud and 300 ms.
        if (c.port == "COM3") {
            EXPECT_EQ(comPort.SpeedCode(), 4);
            EXPECT_EQ(comPort.Timeout(), 300);
        }
        if (c.found) {
            EXPECT_EQ(window->StatusBar1->PanelText(0), c.model);
            EXPECT_EQ(window->StatusBar1->PanelText(1), "Firmware: 2.3");
            EXPECT_EQ(window->StatusBar1->PanelText(2), "COM 3");
            EXPECT_EQ(Caption(window->lbDetectSensor), msgSearchFound);
            EXPECT_EQ(sensorRecord->address, c.address.toInt());
            EXPECT_EQ(IniFile("Settings.ini").ReadInteger("COM", "Number", -1), 3);
            EXPECT_EQ(Caption(window->lbAddress2), msgOneSensorConnected);
            EXPECT_FALSE(window->cbAddress->isVisibleTo(window.get()));
        } else {
            EXPECT_EQ(Caption(window->lbDetectSensor),
                      c.port == "COM3" ? msgSearchNotFoundManual : msgBadComPort);
            EXPECT_FALSE(comPort.IsOpen());
        }
        if (c.transmitter) {
            EXPECT_FALSE(window->sPanel3->isVisibleTo(window.get()));
            EXPECT_TRUE(window->sPanel8->isVisibleTo(window.get()));
            EXPECT_EQ(window->shState->BrushColor(), clGreenNorm);
        }
    }
}

TEST_F(Monitor, AFoundSensorGetsItsPausesBeforeItIsReadAgain)
{
    // As the line heard them: after the speed broadcast, which no sensor
    // answers (the channel waits until it has left the wire: 8 bytes at 1200
    // baud, 67 ms), the line is opened at 19200 baud and the sensors get
    // 100 ms more before the sensor found is asked again; after its identity
    // reply it gets 100 ms before its firmware is asked.
    AddSensor(1, 42);
    StartManual();
    line.ClearHeard();
    SearchAt("1");
    ASSERT_TRUE(sensorFound);
    const auto heard = line.Heard();
    size_t after = 0;
    const auto broadcast = HeardAt(heard, BroadcastAddress, CmdLineCommand, &after);
    const auto identify = HeardAt(heard, 1, CmdIdentify, &after);
    const auto info = HeardAt(heard, 1, CmdQuery, &after);
    ASSERT_TRUE(broadcast && identify && info);
    EXPECT_GE(MsBetween(*broadcast, *identify), 67.0 + 100.0);
    EXPECT_GE(MsBetween(*identify, *info), 100.0);
}

TEST_F(Monitor, ManualSearchInputRules)
{
    StartManual();
    TsEdit* ed = window->edAddress;
    // Addresses 0..31: the first number past the last one is brought back to it.
    const std::pair<QString, QString> clamp[] = {
        {"31", "31"}, {"32", "31"}, {"33", "31"}, {"45", "31"}, {"999999999", "31"}, {"30", "30"}, {"5", "5"},
    };
    for (const auto& [typed, shown] : clamp) {
        ed->setText(typed);
        EXPECT_EQ(ed->text(), shown) << typed.toStdString();
    }
    ed->setText("");
    EXPECT_EQ(ed->text(), "0");
    EXPECT_EQ(ed->selectedText(), "0");
    ed->setFocus();
    ed->setText("7");
    QTest::keyClicks(ed, "a-b ");
    EXPECT_EQ(ed->text(), "7");   // letters and signs are refused
    ed->selectAll();
    ed->insert("x12");             // pasted text with a letter is refused whole
    EXPECT_EQ(ed->text(), "7");

    // No ports at all: the port box reads COM0 and the search refuses it.
    setenv("VELTCONFIG_PORTS", "", 1);
    window->PrepareManualSearchPanel(4);
    EXPECT_EQ(window->cbComPort->currentText(), "COM0");
    window->btStartClick();
    EXPECT_EQ(Caption(window->lbDetectSensor), msgBadComPort);
}

TEST_F(Monitor, ChangedInputNeedsANewSearch)
{
    AddSensor(1, 41);
    StartManual();
    SearchAt("1");
    ASSERT_TRUE(window->btNext3->isEnabled());
    ASSERT_FALSE(window->btStart->isEnabled());
    window->edAddress->setText("2");
    EXPECT_TRUE(window->btStart->isEnabled());
    EXPECT_FALSE(window->btNext3->isEnabled());
    EXPECT_FALSE(window->btSetupWizard3->isEnabled());
    EXPECT_EQ(Caption(window->lbDetectSensor), " ");

    // A second search that fails says so; the worker is kept (waiting, see below).
    window->btStartClick();
    EXPECT_EQ(Caption(window->lbDetectSensor), msgSearchNotFoundManual);
    EXPECT_TRUE(window->pollWorker->Started());
    EXPECT_FALSE(window->pollWorker->Finished());
}

TEST_F(Monitor, AFailedSecondSearchPausesTheWorkerUntilASearchSucceeds)
{
    AddSensor(1, 41);
    StartManual();
    SearchAt("1");
    TReqInfoThread& worker = *window->pollWorker;
    ASSERT_TRUE(WaitFor([&] { return worker.PollCount > 2; }, 3000));

    // A mistyped address: not found, the channel closed. Nothing is polled
    // on it, so nothing fails; six failed polls would have taken about 0.3 s.
    SearchAt("5");
    ASSERT_EQ(Caption(window->lbDetectSensor), msgSearchNotFoundManual);
    const long polls = worker.PollCount;
    line.ClearHeard();
    QTest::qWait(1000);
    EXPECT_EQ(worker.PollCount, polls);
    EXPECT_TRUE(StatusArguments(line.Heard()).empty());
    EXPECT_EQ(worker.PollFailureCount, 0);
    EXPECT_EQ(window->terminateRequests, 0);
    EXPECT_TRUE(fake.boxes.shown.empty());
    EXPECT_FALSE(worker.Finished());
    EXPECT_EQ(Caption(window->lbDetectSensor), msgSearchNotFoundManual);

    // A search that finds the sensor (listening at 1200 baud again) lets it poll on.
    line.Update(1, [](veltsim::SimSensor& s) { s.baud = 1200; s.thresholdStep = 4; });
    SearchAt("1");
    ASSERT_EQ(Caption(window->lbDetectSensor), msgSearchFound);
    ASSERT_TRUE(WaitFor([&] { return StatusArguments(line.Heard()).size() >= 3; }, 3000));
    EXPECT_EQ(line.Heard().back().bytes[0], 1);
    EXPECT_EQ(worker.PollFailureCount, 0);
    EXPECT_TRUE(window->btNext3->isEnabled());
    EXPECT_EQ(window->terminateRequests, 0);
}

TEST_F(Monitor, AReplyIsShownOnlyForTheSensorItCameFrom)
{
    // Two receivers that differ in threshold and letter.
    AddSensor(3, 41, [](veltsim::SimSensor& s) { s.thresholdStep = 2; s.letter = 1; });
    AddSensor(17, 41, [](veltsim::SimSensor& s) { s.thresholdStep = 12; s.letter = 6; });
    StartWindow(AutomaticStartSettings());
    window->TimerSearchTimer();
    window->btNext2Click();
    const auto sliderAt = [&](int step) { return window->imSlider->y() == window->cZone1->y() + 13 + 22 * step; };
    ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced() && sliderAt(2); }, 3000));

    // Sensor 3 answers late: hold one of its polls on the line, then choose 17.
    line.Update(3, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 200; });
    line.ClearHeard();
    const auto statusAskedOf = [&](int address) {
        int n = 0;
        for (const auto& f : line.Heard())
            n += IsStatusQuery(f, address);
        return n;
    };
    QElapsedTimer t;
    t.start();
    while (statusAskedOf(3) == 0 && t.elapsed() < 5000) {
        QCoreApplication::processEvents();   // the worker's hand-overs run here
        QThread::msleep(1);
    }
    ASSERT_EQ(statusAskedOf(3), 1);
    window->cbAddress->setCurrentIndex(1);
    window->cbAddressChange(1);
    ASSERT_EQ(sensorRecord->address, 17);

    // The late reply of 3 arrives during the selection; sensor 17 is polled next.
    ASSERT_TRUE(WaitFor([&] { return statusAskedOf(17) >= 3; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(statusAskedOf(3), 1);
    EXPECT_EQ(sensorRecord->thresholdStep, 12);
    EXPECT_EQ(sensorRecord->letter, 6);
    EXPECT_TRUE(window->threshold->SliderSynced());
    EXPECT_TRUE(sliderAt(12)) << "slider at " << window->imSlider->y() - window->cZone1->y();
    EXPECT_EQ(window->imStepSlider->y(), window->cStepZone1->y() + 13 + 22 * 12);
    EXPECT_EQ(Caption(window->stLetter), "7");
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
}

TEST_F(Monitor, ClosingTheWindowDuringTheAutomaticSearchEndsItAtTheNextAddress)
{
    AddSensor(1, 41);
    AddSensor(20, 41);
    StartWindow(AutomaticStartSettings());
    // The user closes the window as soon as the first hit lets events in.
    QTimer closer;
    int closes = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (window->btStopSearch->isEnabled() && closes++ == 0)
            window->close();
    });
    closer.start(0);
    line.ClearHeard();
    window->TimerSearchTimer();
    closer.stop();

    ASSERT_EQ(closes, 1);
    EXPECT_FALSE(window->isVisible());
    std::vector<int> asked;
    for (const auto& f : line.Heard())
        asked.push_back(f.bytes[0]);
    EXPECT_EQ(asked, (std::vector<int>{0, 1})) << "address 2 and on are not asked, nothing is broadcast";
    EXPECT_EQ(line.Sensor(1)->baud, 1200);
    EXPECT_FALSE(comPort.IsOpen());
    EXPECT_EQ(window->pollWorker, nullptr);
    EXPECT_TRUE(fake.boxes.shown.empty());
    // The port is free for the next program.
    VELTComPort other;
    PortSettings s;
    s.deviceName = line.DevicePath();
    s.portNumber = 3;
    other.Configure(s);
    EXPECT_EQ(other.Open(), 0) << other.LastError();
}

TEST_F(Monitor, OneSensorNoteFollowsTheLanguage)
{
    AddSensor(1, 41);
    StartManual();
    SearchAt("1");
    window->SelectLanguage(2, "image/28flag_germany.bmp");
    EXPECT_EQ(Caption(window->lbAddress2), msgOneSensorConnected);
    EXPECT_TRUE(FitCaption(window->lbAddress2).fits);   // not cut off
    EXPECT_EQ(window->lbAddress2->width(), window->sPanel6->width() * 80 / 100);
    EXPECT_EQ(window->lbAddress2->x(), (window->sPanel6->width() - window->lbAddress2->width()) / 2);
}

TEST_F(Monitor, PollRhythmAsTheLineSeesIt)
{
    AddSensor(1, 42);
    StartManual();
    SearchAt("1");
    ASSERT_TRUE(window->pollWorker->Started());
    line.ClearHeard();
    ASSERT_TRUE(WaitFor([&] { return StatusArguments(line.Heard()).size() >= 12; }, 10000));
    int info = 0;
    const auto args = StatusArguments(line.Heard(), &info);
    EXPECT_EQ(info, 1);   // once per run
    EXPECT_EQ(line.Heard()[0].bytes[2], 2) << "the first poll asks for the device information first";
    const std::vector<int> expected{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::vector<int>(args.begin(), args.begin() + 12), expected);
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);

    // In alignment mode every poll asks for the received level.
    line.Update(1, [](veltsim::SimSensor& s) { s.mode = 1; s.receivedLevel = 100; });
    ASSERT_TRUE(WaitFor([&] { return sensorRecord->mode == 1; }, 3000));
    line.ClearHeard();
    ASSERT_TRUE(WaitFor([&] { return StatusArguments(line.Heard()).size() >= 5; }, 5000));
    for (int arg : StatusArguments(line.Heard()))
        EXPECT_EQ(arg, 1);
    EXPECT_EQ(sensorRecord->receivedLevel, 100);
}

TEST_F(Monitor, FailureLimitEndsTheProgramOnce)
{
    AddSensor(1, 42);
    StartManual();
    SearchAt("1");
    window->btNext2Click();
    TReqInfoThread& worker = *window->pollWorker;

    // Five failures, then a good poll: the count starts again.
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    ASSERT_TRUE(WaitFor([&] { return worker.PollFailureCount >= 5; }, 5000));
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
    ASSERT_TRUE(WaitFor([&] { return worker.PollFailureCount == 0; }, 3000));
    EXPECT_EQ(window->terminateRequests, 0);
    EXPECT_EQ(window->shState->BrushColor(), clGreenNorm);

    // Six in a row: one message, one request to end, the worker stops.
    // The line falls silent between two polls, so every status request from
    // here on goes unanswered. The message comes at the sixth of them, as the
    // line saw it; the poll under way when the stop was asked for still runs.
    worker.Pause();
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    line.ClearHeard();
    const uint64_t repliesBefore = line.RepliesSent();
    size_t unansweredAtMessage = 0;
    fake.boxes.onShow = [&](const RecordingMessageBoxes::Shown&) {
        unansweredAtMessage = StatusArguments(line.Heard()).size();
    };
    worker.Resume();
    ASSERT_TRUE(WaitFor([&] { return worker.Finished(); }, 8000));
    QTest::qWait(100);
    EXPECT_EQ(unansweredAtMessage, 6u);
    EXPECT_EQ(StatusArguments(line.Heard()).size(), 7u);
    EXPECT_EQ(line.RepliesSent(), repliesBefore);
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgCommError});
    EXPECT_EQ(window->terminateRequests, 1);
    EXPECT_EQ(window->shState->BrushColor(), clSilver);
    EXPECT_EQ(Caption(window->lbState), msgConnectionFailed);
    EXPECT_EQ(window->cZone1->ForeColor(), clGray);
}

TEST_F(Monitor, WindowThreadWritesWhilePollingNeverCrossReplies)
{
    AddSensor(1, 42);
    StartManual();
    SearchAt("1");
    ASSERT_TRUE(window->pollWorker->Started());
    int failedWrites = 0, wrongEchoes = 0;
    for (int i = 0; i < 150; ++i) {
        const uint8_t b0 = static_cast<uint8_t>(i % 16);
        ReplyData out{};
        if (sensorRecord->WriteSettings(1, SubSettings, b0, 3, 0, 0, out) != ResultOk)
            ++failedWrites;
        else if (out[1] != b0 || out[2] != 3)
            ++wrongEchoes;
        QTest::qWait(2);   // the worker's hand-overs run in between
    }
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(wrongEchoes, 0);
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
    EXPECT_GT(window->pollWorker->PollCount.load(), 5);
}

TEST_F(Monitor, AdjustmentPutsTheSensorIntoAlignmentMode)
{
    AddSensor(1, 10, [](veltsim::SimSensor& s) { s.letter = 5; s.thresholdStep = 9; s.speedRange = 2; });
    StartManual();
    SearchAt("1");
    window->btNext2Click();
    window->btARUClick();
    EXPECT_TRUE(fake.boxes.shown.empty());
    EXPECT_EQ(line.Sensor(1)->mode, 1);
    EXPECT_EQ(line.Sensor(1)->letter, 5);        // the other settings are written back as they were
    EXPECT_EQ(line.Sensor(1)->thresholdStep, 9);
    EXPECT_EQ(line.Sensor(1)->speedRange, 2);
    EXPECT_EQ(sensorRecord->mode, 1);
    EXPECT_EQ(window->wizard->WizardStep, 4);
    EXPECT_TRUE(window->PanelUst->isVisibleTo(window.get()));
    // The page follows the level the sensor now reports on every poll.
    line.Update(1, [](veltsim::SimSensor& s) { s.receivedLevel = 31; });
    ASSERT_TRUE(WaitFor([&] { return Caption(window->stStepUst) == "20"; }, 3000));
}

TEST_F(Monitor, AutomaticSearchFillsTheListAndSelectsTheFirst)
{
    AddSensor(3, 41);
    AddSensor(17, 22);
    StartWindow(AutomaticStartSettings());
    ASSERT_TRUE(window->TimerSearch->isActive());
    window->TimerSearchTimer();
    EXPECT_FALSE(window->TimerSearch->isActive());
    EXPECT_EQ(window->cbAddress->count(), 2);
    EXPECT_EQ(window->cbAddress->itemText(0), "  3");
    EXPECT_EQ(window->cbAddress->itemText(1), "  17");
    EXPECT_EQ(comPort.SpeedCode(), 4);   // probed at 1200 baud, 300 ms; worked with at 19200 baud, 300 ms
    EXPECT_EQ(comPort.Timeout(), 300);
    EXPECT_EQ(window->cbStepAddress->count(), 2);
    EXPECT_EQ(Caption(window->lbCountDevice), msgFoundPrefix + "2");
    EXPECT_TRUE(window->cbAddress->isEnabled());
    EXPECT_EQ(sensorRecord->address, 3);
    EXPECT_EQ(sensorRecord->typeCode, 41);
    EXPECT_TRUE(window->btNext2->isEnabled());
    EXPECT_FALSE(window->btStopSearch->isEnabled());
    EXPECT_TRUE(window->pollWorker->Started());
    EXPECT_EQ(activeComNumber, 3);
    EXPECT_EQ(Caption(window->lbSearch), msgSearchFound);
    EXPECT_EQ(window->pbSearch->isVisibleTo(window.get()), false);
    EXPECT_TRUE(answered[3] && answered[17] && occupied[3] && occupied[17]);

    // When the list closes, the focus moves on to the letter figure.
    window->activateWindow();
    window->cbAddress->setFocus();
    window->cbAddress->showPopup();
    window->cbAddress->hidePopup();
    EXPECT_TRUE(window->stLetter->hasFocus());
    EXPECT_FALSE(window->cbAddress->hasFocus());

    // Choosing the second sensor selects it; the worker polls it next.
    window->cbAddress->setCurrentIndex(1);
    window->cbAddressChange(1);
    EXPECT_EQ(sensorRecord->address, 17);
    EXPECT_EQ(sensorRecord->typeCode, 22);
    line.ClearHeard();
    ASSERT_TRUE(WaitFor([&] { return !StatusArguments(line.Heard()).empty(); }, 3000));
    EXPECT_EQ(line.Heard().back().bytes[0], 17);
}

TEST_F(Monitor, AutomaticSearchWithoutSensorsOffersARepeat)
{
    setenv("VELTCONFIG_PORTS", "", 1);
    StartWindow(AutomaticStartSettings());
    window->TimerSearchTimer();
    EXPECT_FALSE(sensorFound);
    EXPECT_EQ(Caption(window->lbSearch), msgSearchNotFoundAuto);
    EXPECT_FALSE(window->btStopSearch->isVisible());
    EXPECT_TRUE(window->btReSearch->isVisible());
    EXPECT_FALSE(window->pollWorker->Started());

    QTest::mouseClick(window->btReSearch, Qt::LeftButton);
    EXPECT_EQ(fake.shell.startSelfCalls, 1);
    EXPECT_EQ(IniFile("Settings.ini").ReadInteger("ReSearch", QString::fromUtf8("Тип"), -1), 1);
    EXPECT_FALSE(window->isVisible());
}

// What the line heard, as (baud, address, command) of each request, polls left out.
std::vector<std::tuple<int, int, int>> Requests(const std::vector<veltsim::HeardFrame>& heard)
{
    std::vector<std::tuple<int, int, int>> requests;
    for (const auto& f : heard)
        if (f.bytes.size() >= 2 && !IsStatusQuery(f))
            requests.emplace_back(f.baud, f.bytes[0], f.bytes[1]);
    return requests;
}

TEST_F(Monitor, ManualSearchFindsASensorThatKeptTheWorkingSpeed)
{
    AddSensor(1, 42, [](veltsim::SimSensor& s) { s.baud = 1200; });
    StartManual();
    // Fresh from power-up: probed at 1200 baud, then the line is switched.
    SearchAt("1");
    ASSERT_EQ(Caption(window->lbDetectSensor), msgSearchFound);
    ASSERT_EQ(line.Sensor(1)->baud, 19200);
    using R = std::tuple<int, int, int>;
    const std::vector<R> fresh = Requests(line.Heard());
    ASSERT_GE(fresh.size(), 3u);
    EXPECT_EQ(fresh[0], R(1200, 1, CmdIdentify));
    EXPECT_EQ(fresh[1], R(1200, 255, CmdLineCommand)) << "the broadcast to 19200 baud";
    for (size_t i = 2; i < fresh.size(); ++i)
        EXPECT_EQ(std::get<0>(fresh[i]), 19200);

    // The same sensor again (the address typed anew), and after a restart
    // of the program: it answers only at 19200 baud, and is found there.
    for (const char* when : {"a second search", "after a restart"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "after a restart") {
            window.reset();
            StaticStart();
            StartManual();
        }
        window->edAddress->setText("2");
        line.ClearHeard();
        SearchAt("1");
        EXPECT_EQ(Caption(window->lbDetectSensor), msgSearchFound);
        EXPECT_TRUE(sensorFound);
        EXPECT_TRUE(window->btNext3->isEnabled());
        EXPECT_EQ(sensorRecord->address, 1);
        EXPECT_EQ(window->StatusBar1->PanelText(0), "TORVAN-A100");
        EXPECT_EQ(comPort.SpeedCode(), 4);
        EXPECT_EQ(comPort.Timeout(), 300);
        const std::vector<R> again = Requests(line.Heard());
        ASSERT_GE(again.size(), 2u);
        EXPECT_EQ(again[0], R(1200, 1, CmdIdentify));
        EXPECT_EQ(again[1], R(19200, 1, CmdIdentify));
        for (const auto& r : again)
            EXPECT_NE(std::get<1>(r), 255) << "no broadcast: nothing answered at 1200 baud";
        // It is polled at 19200 baud.
        line.ClearHeard();
        ASSERT_TRUE(WaitFor([&] { return StatusArguments(line.Heard()).size() >= 2; }, 3000));
        for (const auto& f : line.Heard())
            EXPECT_EQ(f.baud, 19200);
        EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
    }

    // An address without a sensor is asked at both speeds and not found.
    line.ClearHeard();
    SearchAt("5");
    EXPECT_EQ(Caption(window->lbDetectSensor), msgSearchNotFoundManual);
    EXPECT_EQ(Requests(line.Heard()), (std::vector<R>{R(1200, 5, CmdIdentify), R(19200, 5, CmdIdentify)}));
    EXPECT_FALSE(comPort.IsOpen());
}

TEST_F(Monitor, AutomaticSearchFindsSensorsThatKeptTheWorkingSpeed)
{
    // Sensors that an earlier search (or veltctl scan) switched.
    AddSensor(3, 41, [](veltsim::SimSensor& s) { s.baud = 19200; });
    AddSensor(17, 22, [](veltsim::SimSensor& s) { s.baud = 19200; });
    StartWindow(AutomaticStartSettings());
    window->TimerSearchTimer();
    ASSERT_TRUE(sensorFound);
    EXPECT_EQ(Caption(window->lbSearch), msgSearchFound);
    ASSERT_EQ(window->cbAddress->count(), 2);
    EXPECT_EQ(window->cbAddress->itemText(0), "  3");
    EXPECT_EQ(window->cbAddress->itemText(1), "  17");
    EXPECT_EQ(window->cbStepAddress->count(), 2);
    EXPECT_EQ(Caption(window->lbCountDevice), msgFoundPrefix + "2");
    EXPECT_EQ(sensorRecord->address, 3);
    EXPECT_EQ(sensorRecord->typeCode, 41);
    EXPECT_TRUE(answered[3] && answered[17] && occupied[3] && occupied[17]);
    EXPECT_TRUE(window->btNext2->isEnabled());
    EXPECT_EQ(activeComNumber, 3);
    EXPECT_EQ(comPort.SpeedCode(), 4);
    EXPECT_EQ(comPort.Timeout(), 300);

    // The whole port at 1200 baud first, then again at 19200 baud; no broadcast.
    std::vector<int> at1200, at19200;
    for (const auto& f : line.Heard()) {
        if (f.bytes.size() != 3 || f.bytes[1] != CmdIdentify)
            continue;
        (f.baud == 1200 ? at1200 : at19200).push_back(f.bytes[0]);
        if (f.baud == 1200) {
            EXPECT_TRUE(at19200.empty()) << "1200 baud after 19200 baud";
        }
    }
    std::vector<int> all(32);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(at1200, all);
    ASSERT_GE(at19200.size(), 32u);
    EXPECT_EQ(std::vector<int>(at19200.begin(), at19200.begin() + 32), all);
    for (const auto& f : line.Heard())
        EXPECT_NE(f.bytes[0], 255) << "no broadcast: nothing answered at 1200 baud";

    // Polled at 19200 baud.
    line.ClearHeard();
    ASSERT_TRUE(WaitFor([&] { return StatusArguments(line.Heard()).size() >= 2; }, 3000));
    EXPECT_EQ(line.Heard().back().bytes[0], 3);
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
}

TEST_F(Monitor, AutomaticSearchOnALineAt1200BaudAsksNothingAt19200)
{
    AddSensor(3, 41);
    AddSensor(17, 22);
    StartWindow(AutomaticStartSettings());
    window->TimerSearchTimer();
    ASSERT_EQ(window->cbAddress->count(), 2);
    // The 32 probes at 1200 baud, then the broadcast; the selection after it at 19200.
    const auto heard = line.Heard();
    std::vector<std::vector<uint8_t>> at1200;
    size_t i = 0;
    for (; i < heard.size() && heard[i].baud == 1200; ++i)
        at1200.push_back(heard[i].bytes);
    ASSERT_EQ(at1200.size(), 33u);
    for (int a = 0; a < 32; ++a) {
        const uint8_t identify[3] = {static_cast<uint8_t>(a), CmdIdentify, 0};
        EXPECT_EQ(at1200[static_cast<size_t>(a)],
                  (std::vector<uint8_t>{identify[0], identify[1], Crc8(identify, 2)}));
    }
    EXPECT_EQ(at1200[32], (std::vector<uint8_t>{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5}));
    for (; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].baud, 19200);
        EXPECT_NE(heard[i].bytes[0], 255);
    }
}

class Indication : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        CopyDataFiles();
        WriteSettings(kManualStart);
        MakeWindow();
        window->ApplyLanguage(0);
        SetSoundPlayer(&player);
    }
    void TearDown() override
    {
        SetSoundPlayer(nullptr);
        WindowFixture::TearDown();
    }
    // One good poll with the record as the sensor reports it.
    void Poll(std::function<void(VELTDORSA1&)> state)
    {
        state(*sensorRecord);
        window->ShowPollResult(GoodPollOf(*sensorRecord));
        sensorRecord->previousMode = sensorRecord->mode.load();
    }
    // The snapshot of a good poll that reports what the record holds.
    static PollSnapshot GoodPollOf(const VELTDORSA1& r)
    {
        PollSnapshot poll;
        poll.address = static_cast<uint8_t>(r.address);
        poll.typeCode = r.typeCode;
        poll.ok = true;
        poll.result = ResultOk;
        poll.thresholdStep = r.thresholdStep;
        poll.speed = static_cast<uint8_t>(r.speed);
        poll.mode = static_cast<uint8_t>(r.mode.load());
        poll.letter = static_cast<uint8_t>(r.letter);
        poll.alarm = r.alarm;
        poll.supplyState = static_cast<uint8_t>(r.supplyState);
        poll.supplyRaw = static_cast<uint8_t>(r.supplyRaw);
        poll.levelRead = r.levelFlag;
        poll.signalValue = r.signalValue;
        poll.receivedLevel = r.receivedLevel;
        return poll;
    }
    CountingPlayer player;
};

TEST_F(Indication, NormAndAlarm)
{
    struct Case { int alarm; TColor state, status; QString text, statusText; };
    const Case cases[] = {
        {0, clGreenNorm, clGreenNorm, "Norm", ""},
        {1, clRed, clRed, "Alarm", "Signal value exceeds the threshold"},
    };
    for (const auto& c : cases) {
        Poll([&](VELTDORSA1& r) { r.alarm = static_cast<uint8_t>(c.alarm); });
        EXPECT_EQ(window->shState->BrushColor(), c.state);
        EXPECT_EQ(window->shStatus->BrushColor(), c.status);
        EXPECT_EQ(window->cZone1->ForeColor(), c.status);
        EXPECT_EQ(Caption(window->lbState), c.text);
        EXPECT_EQ(Caption(window->lbStatus), c.statusText);
        EXPECT_EQ(window->lbState->palette().color(QPalette::WindowText),
                  c.alarm ? QColor(Qt::white) : QColor(Qt::black));
    }
}

TEST_F(Indication, AlarmSoundAtMostOncePerSecond)
{
    const auto alarm = [](VELTDORSA1& r) { r.alarm = 1; };
    Poll(alarm);
    EXPECT_TRUE(player.played.isEmpty());   // sound off: never
    window->sbtSoundClick();
    ASSERT_TRUE(window->SoundOn);
    Poll(alarm);
    Poll(alarm);
    Poll(alarm);
    EXPECT_EQ(player.played.size(), 1);
    EXPECT_TRUE(player.played[0].endsWith("Alarm1.wav"));
    EXPECT_TRUE(window->Timer4->isActive());
    window->Timer4Timer();   // a second later
    EXPECT_FALSE(window->Timer4->isActive());
    Poll([](VELTDORSA1& r) { r.alarm = 0; });
    EXPECT_EQ(player.played.size(), 1);   // norm: no sound
    Poll(alarm);
    EXPECT_EQ(player.played.size(), 2);
    window->sbtSoundClick();
    window->Timer4Timer();
    Poll(alarm);
    EXPECT_EQ(player.played.size(), 2);
}

TEST_F(Indication, FiguresSlidersAndGauges)
{
    window->btNext2Click();
    Poll([](VELTDORSA1& r) {
        r.speed = 1;
        r.letter = 3;
        r.thresholdStep = 14;
        r.signalValue = 70;
        r.receivedLevel = 31;
    });
    EXPECT_EQ(Caption(window->stSpeed), "0.1..4");
    EXPECT_EQ(Caption(window->stLetter), "4");
    EXPECT_EQ(window->imSlider->y(), window->cZone1->y() + 321);
    EXPECT_EQ(window->imStepSlider->y(), window->cStepZone1->y() + 321);
    EXPECT_EQ(window->cZone1->Progress(), GaugeProgress(14, 70));
    EXPECT_EQ(Caption(window->stARUValue), "20%");
    EXPECT_EQ(window->stARUValue->Color(), clScrollBar);

    // Once shown, the figures wait until a writer clears their flags.
    Poll([](VELTDORSA1& r) { r.speed = 2; r.letter = 0; r.thresholdStep = 15; r.receivedLevel = 10; });
    EXPECT_EQ(Caption(window->stSpeed), "0.1..4");
    EXPECT_EQ(Caption(window->stLetter), "4");
    EXPECT_EQ(window->imSlider->y(), window->cZone1->y() + 321);
    EXPECT_EQ(window->stARUValue->Color(), clRed);
    window->SpeedShown = window->LetterShown = false;
    window->threshold->ResyncSliders();
    Poll([](VELTDORSA1& r) { r.speed = 3; });
    EXPECT_EQ(Caption(window->stSpeed), "0.1..4");   // speed 3: left as it was
    EXPECT_TRUE(window->SpeedShown);
    EXPECT_EQ(Caption(window->stLetter), "1");
    EXPECT_EQ(window->imSlider->y(), window->cZone1->y() + window->cZone1->height() - window->imSlider->height());
}

TEST_F(Indication, ViewsSwitchOnlyAfterTheSearchScreenIsLeft)
{
    Poll([](VELTDORSA1& r) { r.mode = 1; r.receivedLevel = 100; });
    EXPECT_FALSE(window->PanelUst->isVisibleTo(window.get()));
    EXPECT_TRUE(window->sPanel17->isVisibleTo(window.get()));

    window->btNext2Click();
    Poll([](VELTDORSA1& r) { r.mode = 1; });
    EXPECT_TRUE(window->PanelUst->isVisibleTo(window.get()));
    EXPECT_TRUE(window->btEndSetting->isVisibleTo(window.get()));
    EXPECT_FALSE(window->sPanel3->isVisibleTo(window.get()));
    EXPECT_EQ(Caption(window->lbStep), msgStepAlignment);

    Poll([](VELTDORSA1& r) { r.mode = 0; });
    EXPECT_FALSE(window->PanelUst->isVisibleTo(window.get()));
    EXPECT_TRUE(window->sPanel3->isVisibleTo(window.get()));
    EXPECT_FALSE(window->btEndSetting->isVisibleTo(window.get()));
}

TEST_F(Indication, AlignmentBarsFigureAndVerdict)
{
    window->btNext2Click();
    struct Case { int level; int lit; TColor firstBar; QString figure; TColor figureColour; TColor status; QString text; };
    const Case cases[] = {
        {0, 1, clRed, "0", clRed, clRed, "No signal"},
        {10, 6, clRed, "6", clRed, clRed, "No signal"},
        {11, 7, clRed, "7", clRed, clRed, "Signal level less than MIN."},
        {30, 16, clRed, "19", clRed, clRed, "Signal level less than MIN."},
        {31, 17, clGreenNorm, "20", clGreenNorm, clGreenNorm, ""},
        {139, 72, clGreenNorm, "90", clGreenNorm, clGreenNorm, ""},
        {140, 73, clGreenNorm, "91", clRed, clRed,
         "Signal level more than MAX. Unadjust the transmitter and receiver upwards."},
        {153, 80, clGreenNorm, "100", clRed, clRed,
         "Signal level more than MAX. Unadjust the transmitter and receiver upwards."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Poll([&](VELTDORSA1& r) { r.mode = 1; r.receivedLevel = c.level; });
        int lit = 0;
        for (int place = 1; place <= 80; ++place)
            lit += window->LevelBar(place)->isVisibleTo(window.get()) ? 1 : 0;
        EXPECT_EQ(lit, c.lit);
        for (int place = 1; place <= c.lit; ++place)
            EXPECT_TRUE(window->LevelBar(place)->isVisibleTo(window.get())) << place;
        EXPECT_EQ(window->LevelBar(1)->BrushColor(), c.firstBar);
        EXPECT_EQ(window->LevelBar(c.lit)->BrushColor(), c.lit >= 73 ? clRed : c.firstBar);
        EXPECT_EQ(Caption(window->stStepUst), c.figure);
        EXPECT_EQ(window->stStepUst->Color(), c.figureColour);
        EXPECT_EQ(window->shStatus->BrushColor(), c.status);
        EXPECT_EQ(Caption(window->lbStatus), c.text);
    }
    // Above 153: the figure shows the true value, bars and status stay.
    Poll([](VELTDORSA1& r) { r.mode = 1; r.receivedLevel = 200; });
    EXPECT_EQ(Caption(window->stStepUst), "130");
    EXPECT_TRUE(window->LevelBar(80)->isVisibleTo(window.get()));
    EXPECT_EQ(window->shStatus->BrushColor(), clRed);
}

TEST_F(Indication, AdjustmentButtonWritesAlignmentModeOnlyWithADefinedLetterByte)
{
    // No line here: the two write attempts fail and the user is told.
    sensorRecord->typeCode = 42;
    sensorRecord->letter = 3;
    sensorRecord->thresholdStep = 5;
    window->btNext2Click();
    window->btARUClick();
    EXPECT_TRUE(window->PanelUst->isVisibleTo(window.get()));
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgConnectionFailed});
    EXPECT_EQ(window->wizard->WizardStep, 4);
    EXPECT_EQ(sensorRecord->mode, 0);

    // A B-series receiver has no defined letter byte: nothing is sent, nothing
    // switches, and the user is told why.
    window.reset();
    StaticStart();
    MakeWindow();
    fake.boxes.shown.clear();
    sensorRecord->typeCode = 22;
    window->btNext2Click();
    window->btARUClick();
    EXPECT_FALSE(window->PanelUst->isVisibleTo(window.get()));
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgSettingsNotChangeable});
    EXPECT_EQ(window->wizard->WizardStep, 0);
}

} // namespace
