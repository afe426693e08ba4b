// The frame log and signal history windows through the real main window,
// against a simulated line: what the log shows against what the line
// carried, the bounded ring, one history point per good poll, walk tests,
// the saved files, and the windows through a sensor switch, a language
// change and the failure limit.
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <set>

#include "LineFixture.h"
#include "monitor/Framelogform.h"
#include "monitor/Historyform.h"
#include "monitor/Threshold.h"
#include "platform/Modules.h"
#include "sim/SimLine.h"

namespace {

const QByteArray kManualStart = ManualStartSettings(0, 3);


std::vector<uint8_t> Bytes(const FrameRecord& f)
{
    return {f.bytes.begin(), f.bytes.begin() + f.length};
}

bool IsStatus(const FrameRecord& f)
{
    return f.command == CmdQuery && f.sub == SubStatus;
}

class Viewers : public LineWindowFixture {
protected:

    void AddReceiver(int address, int signal = 40, int step = 8)
    {
        veltsim::SimSensor s;
        s.address = address;
        s.typeCode = 42;
        s.firmwareMajor = 2;
        s.firmwareMinor = 3;
        s.signalValue = signal;
        s.thresholdStep = step;
        line.AddSensor(s);
    }

    // Manual search for the sensor at address, then the sensor screen.
    void WatchSensor(int address)
    {
        SearchManually(address);
        ASSERT_TRUE(window->pollWorker->Started());
        window->btNext2Click();
    }

    long Polls() const { return window->pollWorker->PollCount.load(); }
    bool WaitPolls(long more)
    {
        const long target = Polls() + more;
        return WaitFor([&] { return Polls() >= target; }, 20000);
    }

    // Every frame the log holds, oldest first.
    std::vector<FrameRecord> Logged()
    {
        window->frmFrameLog->FlushFrames();
        const FrameRing& ring = window->frmFrameLog->Ring();
        std::vector<FrameRecord> all;
        for (size_t i = 0; i < ring.Size(); ++i)
            all.push_back(ring.At(i));
        return all;
    }

    // Saves the history as CSV and reads it back: every point and every walk
    // as the history keeps them.
    void ExpectCsvReadsBack(TfrmHistory& history)
    {
        const QString csv = QDir::current().filePath("history.csv");
        ASSERT_TRUE(history.SaveCsv(csv));
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<HistoryPoint> points;
        std::vector<WalkResult> walks;
        ASSERT_TRUE(SignalHistory::ParseCsv(file.readAll().toStdString(), points, walks));
        const auto& kept = history.History().Points();
        EXPECT_EQ(points, std::vector<HistoryPoint>(kept.begin(), kept.end()));
        EXPECT_EQ(walks, history.History().Walks());
    }

    QStringList Lines()
    {
        QStringList lines;
        FrameLogModel* model = window->frmFrameLog->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->LineAt(row);
        return lines;
    }

};

TEST_F(Viewers, TopBarButtonsAndKeysOpenTheWindows)
{
    AddReceiver(1);
    WatchSensor(1);
    TsSpeedButton* about = window->sbtAboutProgramm;
    EXPECT_EQ(window->sbtFrameLog->geometry(), about->geometry().translated(about->width(), 0));
    EXPECT_EQ(window->sbtHistory->geometry(), about->geometry().translated(2 * about->width(), 0));
    EXPECT_FALSE(window->sbtFrameLog->icon().isNull());
    EXPECT_FALSE(window->sbtHistory->icon().isNull());

    EXPECT_FALSE(window->frmFrameLog->isVisible());
    window->sbtFrameLog->click();
    EXPECT_TRUE(window->frmFrameLog->isVisible());
    window->sbtHistory->click();
    EXPECT_TRUE(window->frmHistory->isVisible());
    // Its chart, from the chart module, drawn once shown.
    QWidget* chart = window->frmHistory->cvHistory;
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->objectName(), "cvHistory");
    EXPECT_TRUE(chart->isVisible());
    EXPECT_GT(chart->height(), window->frmHistory->height() / 2);
    window->frmFrameLog->hide();
    window->frmHistory->hide();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(window->frmFrameLog->isVisible());
    QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(window->frmHistory->isVisible());

    // The top bar works on as before with the windows open.
    window->sbtLang->click();
    EXPECT_TRUE(window->sPanel13->isVisible());
    window->sbtLang->click();
    EXPECT_FALSE(window->sPanel13->isVisible());
}

TEST_F(Viewers, FrameLogShowsWhatTheLineCarriedInOrderWithItsMeaning)
{
    AddReceiver(1, 41, 9);
    WatchSensor(1);
    ASSERT_TRUE(WaitPolls(15));
    window->pollWorker->Pause();
    // The log records from the start; its window is made at the first opening
    // and shows what came before it.
    EXPECT_EQ(window->frmFrameLog->lvFrames, nullptr);
    window->sbtFrameLogClick();
    ASSERT_NE(window->frmFrameLog->lvFrames, nullptr);
    EXPECT_TRUE(window->frmFrameLog->lvFrames->isVisible());
    const auto heard = line.Heard();
    const auto logged = Logged();
    EXPECT_EQ(window->frmFrameLog->lvFrames->model()->rowCount(), static_cast<int>(logged.size()));

    // Every request the simulator heard, byte for byte and in order, each
    // followed by what came back for it.
    std::vector<std::vector<uint8_t>> sent;
    for (size_t i = 0; i < logged.size(); ++i) {
        if (logged[i].direction != FrameDirection::Sent)
            continue;
        sent.push_back(Bytes(logged[i]));
        ASSERT_LT(i + 1, logged.size());
        EXPECT_EQ(logged[i + 1].direction, FrameDirection::Received);
    }
    ASSERT_EQ(sent.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(sent[i], heard[i].bytes) << i;

    // The rows say what each frame means; the probe at 1200 baud, the speed
    // broadcast nobody answers, then the selection and the polls.
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<int>(logged.size()));
    EXPECT_TRUE(lines[0].endsWith("01 05 FB                 identify request, address 1")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("identify reply: type=42 TORVAN-A100")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("FF 00 01 04 00 00 00 C5  line speed 19200 baud, all sensors"));
    EXPECT_TRUE(lines[3].endsWith("no reply (time-out)"));
    EXPECT_TRUE(lines.last().endsWith("status reply: alarm=0 signal=41 threshold=9") ||
                lines.last().contains("level=")) << lines.last().toStdString();
    EXPECT_GE(lines.filter("status reply: alarm=0 signal=41 threshold=9").size(), 10);
    EXPECT_EQ(lines.filter("status request, address 1").size() + lines.filter("status request (level), address 1").size(),
              lines.filter(QString::fromUtf8("\u2190 01 42 03")).size());

    // Filter by address: the broadcast alone, then everything again.
    window->frmFrameLog->SetAddressFilter(255);
    EXPECT_EQ(Lines(), (QStringList{lines[2], lines[3]}));
    window->frmFrameLog->SetAddressFilter(-1);
    EXPECT_EQ(Lines(), lines);

    // Save: the lines as shown, one per line of text.
    const QString path = QDir::current().filePath("frames.txt");
    ASSERT_TRUE(window->frmFrameLog->SaveText(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), lines.join('\n') + '\n');
    EXPECT_FALSE(window->frmFrameLog->SaveText(QDir::current().filePath("missing/dir/frames.txt")));

    // Pause holds the view while the polls go on; Continue brings them in.
    window->frmFrameLog->btPause->click();
    window->pollWorker->Resume();
    ASSERT_TRUE(WaitPolls(5));
    window->frmFrameLog->FlushFrames();
    EXPECT_EQ(window->frmFrameLog->Model()->rowCount(), lines.size());
    EXPECT_TRUE(window->frmFrameLog->lbFrameCount->text().contains(msgFrameLogWaiting));
    EXPECT_EQ(window->frmFrameLog->btPause->text(), msgFrameLogContinue);
    window->frmFrameLog->btPause->click();
    EXPECT_GE(window->frmFrameLog->Model()->rowCount(), lines.size() + 10);
    EXPECT_EQ(Lines().mid(0, lines.size()), lines);   // nothing lost while paused

    window->frmFrameLog->btClear->click();
    EXPECT_EQ(window->frmFrameLog->Model()->rowCount(), 0);
    ASSERT_TRUE(WaitPolls(2));
    window->frmFrameLog->FlushFrames();
    EXPECT_GE(window->frmFrameLog->Model()->rowCount(), 2);
}

TEST_F(Viewers, FrameLogRingKeepsOnlyTheNewest)
{
    AddReceiver(1);
    WriteSettings(kManualStart);
    MakeWindow();   // no search: the line stays quiet
    TfrmFrameLog& log = *window->frmFrameLog;
    ASSERT_EQ(log.Ring().Capacity(), 20000u);
    const auto push = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            FrameRecord f;
            f.address = static_cast<uint8_t>(n % 32);
            f.length = 8;
            f.bytes = {f.address, 2, 3, static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                       static_cast<uint8_t>(n), 0, 0};
            log.Ring().OnFrame(f);   // as the link reports them
        }
    };
    const auto number = [&](int row) {
        const FrameRecord* f = log.Model()->FrameAt(row);
        return f ? f->bytes[3] << 16 | f->bytes[4] << 8 | f->bytes[5] : -1;
    };
    push(0, 15000);
    log.FlushFrames();
    push(15000, 20005);
    log.FlushFrames();
    ASSERT_EQ(log.Model()->rowCount(), 20000);
    EXPECT_EQ(number(0), 5);
    EXPECT_EQ(number(19999), 20004);
    push(20005, 20015);
    log.FlushFrames();
    EXPECT_EQ(log.Model()->rowCount(), 20000);
    EXPECT_EQ(number(0), 15);
    EXPECT_EQ(number(19999), 20014);

    // Filtered to one address: only that address's frames among the newest.
    log.SetAddressFilter(3);
    ASSERT_EQ(log.Model()->rowCount(), 625);   // 35, 67, ... 20003 among 15..20014
    EXPECT_EQ(number(0), 35);
    EXPECT_EQ(number(624), 20003);
    push(20015, 20100);   // the ring now holds 100..20099: 131 .. 20099 at address 3
    log.FlushFrames();
    EXPECT_EQ(number(0), 131);
    EXPECT_EQ(number(log.Model()->rowCount() - 1), 20099);
    EXPECT_EQ(log.Model()->rowCount(), 625);
}

TEST_F(Viewers, HistoryHoldsOnePointPerGoodPollWithTheThresholdOfThatMoment)
{
    AddReceiver(1, 50, 8);
    WatchSensor(1);
    ASSERT_TRUE(WaitPolls(6));
    line.Update(1, [](veltsim::SimSensor& s) { s.thresholdStep = 3; s.signalValue = 70; s.alarm = true; });
    ASSERT_TRUE(WaitPolls(14));   // a level poll among them
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->PollFailureCount >= 2; }, 5000));
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; s.thresholdStep = 12; });
    ASSERT_TRUE(WaitPolls(5));
    window->pollWorker->Pause();

    // The good status replies of the polls, as the link saw them; the first
    // good one answered the selection, before the worker started.
    std::vector<FrameRecord> replies;
    for (const auto& f : Logged())
        if (f.direction == FrameDirection::Received && IsStatus(f) && f.result == ResultOk)
            replies.push_back(f);
    ASSERT_FALSE(replies.empty());
    replies.erase(replies.begin());
    const auto& points = window->HistoryWindow()->History().Points();
    ASSERT_EQ(points.size(), replies.size());
    int lastSignal = 50, levelPolls = 0;
    std::set<int> steps;
    for (size_t i = 0; i < points.size(); ++i) {
        const FrameRecord& r = replies[i];
        const int step = r.bytes[3] & 15;
        const bool level = (r.bytes[4] & 0x20) != 0;
        if (level)
            ++levelPolls;
        else
            lastSignal = r.bytes[5];
        EXPECT_EQ(points[i].thresholdStep, step) << i;
        EXPECT_EQ(points[i].threshold, ThresholdSignal(step)) << i;
        EXPECT_EQ(points[i].alarm, ((r.bytes[4] >> 3) & 1) == 1) << i;
        EXPECT_EQ(points[i].signal, lastSignal) << i;   // a level poll keeps the last signal
        EXPECT_EQ(points[i].address, 1);
        if (i > 0) {
            EXPECT_GE(points[i].timeMs, points[i - 1].timeMs);
        }
        steps.insert(step);
    }
    EXPECT_EQ(steps, (std::set<int>{8, 3, 12}));
    EXPECT_GE(levelPolls, 1);

    // The chart draws them once the window is shown.
    window->sbtHistoryClick();
    window->frmHistory->FlushChart();
    EXPECT_GT(window->frmHistory->DrawnSeriesPoints(), 0);
    EXPECT_LE(window->frmHistory->DrawnSeriesPoints(), static_cast<int>(points.size()));
}

TEST_F(Viewers, WalkWithTwoAlarmsReportsTwoAndItsMarginAndSavesThem)
{
    AddReceiver(1, 40, 8);   // threshold at signal 93
    WatchSensor(1);
    window->sbtHistoryClick();
    TfrmHistory& history = *window->HistoryWindow();   // made at the first good poll, or here
    ASSERT_TRUE(WaitPolls(3));
    const auto walkDone = [&] { return line.Sensor(1)->walkPos < 0; };

    history.btWalk->click();
    EXPECT_EQ(history.btWalk->text(), msgWalkStop);
    ASSERT_EQ(line.Command("walk 1 120 4"), "ok");   // 40 60 80 100 120 100 80 60 40
    ASSERT_TRUE(WaitFor(walkDone, 10000));
    ASSERT_TRUE(WaitPolls(2));
    ASSERT_EQ(line.Command("walk 1 110 3"), "ok");
    ASSERT_TRUE(WaitFor(walkDone, 10000));
    ASSERT_TRUE(WaitPolls(2));
    history.btWalk->click();
    EXPECT_EQ(history.btWalk->text(), msgWalkStart);

    ASSERT_EQ(history.History().Walks().size(), 1u);
    const WalkResult w = history.History().Walks()[0];
    EXPECT_EQ(w.alarms, 2);
    EXPECT_EQ(w.leastMargin, 93 - 120);
    EXPECT_GT(w.firstAlarmMs, 0);
    EXPECT_LT(w.firstAlarmMs, w.stopMs - w.startMs);
    // The alarm came with the first poll whose signal passed the threshold.
    const auto& points = history.History().Points();
    const auto first = std::find_if(points.begin(), points.end(),
                                    [&](const HistoryPoint& p) { return p.timeMs >= w.startMs && p.alarm; });
    ASSERT_NE(first, points.end());
    // Its signal is the walk's 100, or the 80 before it when a level poll
    // (which carries the alarm but no signal) came in between.
    EXPECT_TRUE(first->signal == 100 || first->signal == 80) << first->signal;
    EXPECT_EQ(first->timeMs - w.startMs, w.firstAlarmMs);

    // Shown in the table, a row per walk.
    ASSERT_EQ(history.tbWalks->rowCount(), 1);
    EXPECT_EQ(history.tbWalks->item(0, 0)->text(), "1");
    EXPECT_EQ(history.tbWalks->item(0, 1)->text(), "2");
    EXPECT_EQ(history.tbWalks->item(0, 2)->text(), QString::number(w.firstAlarmMs / 1000.0, 'f', 1));
    EXPECT_EQ(history.tbWalks->item(0, 3)->text(), "-27");

    // Saved as CSV, every poll and the walk read back the same; PNG as shown.
    window->pollWorker->Pause();
    ExpectCsvReadsBack(history);
    const QString png = QDir::current().filePath("history.png");
    ASSERT_TRUE(history.SavePng(png));
    QImage image(png);
    EXPECT_EQ(image.size(), history.cvHistory->size());
    EXPECT_FALSE(history.SaveCsv(QDir::current().filePath("missing/dir/h.csv")));
}

TEST_F(Viewers, HistoryCsvLeavesTheLevelEmptyUntilTheSensorReportsOne)
{
    AddReceiver(1);
    line.Update(1, [](veltsim::SimSensor& s) { s.receivedLevel = 120; });
    WatchSensor(1);
    TfrmHistory& history = *window->HistoryWindow();   // made here if no poll has made it yet
    const auto& points = history.History().Points();
    // In the normal view the level comes with every tenth poll.
    ASSERT_TRUE(WaitFor([&] { return !points.empty() && points.back().level.has_value(); }, 10000));
    ASSERT_TRUE(WaitPolls(2));
    window->pollWorker->Pause();

    const QString csv = QDir::current().filePath("history.csv");
    ASSERT_TRUE(history.SaveCsv(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines[0], "time,address,mode,signal,level,threshold_step,threshold,alarm");
    QList<QByteArray> levels;
    for (int i = 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 8) << lines[i].toStdString();
        levels << fields[4];
    }
    // Empty before the first level the sensor reported, its value from then on.
    const auto first = std::find(levels.begin(), levels.end(), QByteArray("120"));
    ASSERT_NE(first, levels.end());
    EXPECT_NE(first, levels.begin()) << "no poll before the first level";
    for (auto it = levels.begin(); it != levels.end(); ++it)
        EXPECT_EQ(*it, it < first ? QByteArray() : QByteArray("120")) << (it - levels.begin());

    std::vector<HistoryPoint> readPoints;
    std::vector<WalkResult> readWalks;
    ASSERT_TRUE(SignalHistory::ParseCsv(text.toStdString(), readPoints, readWalks));
    EXPECT_EQ(readPoints, std::vector<HistoryPoint>(points.begin(), points.end()));
}

// Without the chart module the history says so where the chart would be;
// the points, the walks and the CSV file do not depend on it.
TEST_F(Viewers, HistoryWithoutTheChartModuleSaysSoAndKeepsItsData)
{
    struct NoModules {
        QStringList before = SetModuleFolders({});
        ~NoModules() { SetModuleFolders(before); }
    } noModules;
    AddReceiver(1);
    WatchSensor(1);
    window->sbtHistory->click();
    TfrmHistory& history = *window->frmHistory;
    ASSERT_TRUE(WaitPolls(3));
    history.StartWalk();
    ASSERT_TRUE(WaitPolls(2));
    history.StopWalk();
    window->pollWorker->Pause();
    history.FlushChart();

    auto* notice = qobject_cast<QLabel*>(history.cvHistory);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->objectName(), "lbNoChart");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "The chart cannot be drawn: its module, libveltcharts.so, was not found.");
    EXPECT_EQ(history.DrawnSeriesPoints(), 0);
    EXPECT_EQ(history.tbWalks->rowCount(), 1);

    const QString png = QDir::current().filePath("history.png");
    history.askSavePath = [&](QWidget*, const QString&, const QString&) { return png; };
    EXPECT_FALSE(history.SavePng(png));
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_GE(history.History().Points().size(), 5u);
    ExpectCsvReadsBack(history);

    // The notice speaks the language chosen.
    window->SelectLanguage(2, "image/28flag_germany.bmp");
    EXPECT_TRUE(notice->text().startsWith("Das Diagramm kann nicht gezeichnet werden")) << notice->text().toStdString();
}

TEST_F(Viewers, WindowsSurviveASensorSwitchALanguageChangeAndTheFailureLimit)
{
    AddReceiver(3, 30, 8);
    AddReceiver(17, 90, 2);
    WriteSettings("[General]\nLanguage=0\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n");
    MakeWindow();
    window->show();
    window->TimerSearchTimer();
    ASSERT_EQ(window->cbAddress->count(), 2);
    window->btNext2Click();
    window->sbtFrameLogClick();
    window->sbtHistoryClick();
    TfrmHistory& history = *window->HistoryWindow();   // made at the first good poll, or here
    ASSERT_TRUE(WaitPolls(4));
    history.StartWalk();

    // Another sensor: its own points from now on; the walk ends with the switch.
    window->cbAddress->setCurrentIndex(1);
    window->cbAddressChange(1);
    ASSERT_TRUE(WaitFor([&] { return !history.History().Points().empty() &&
                                     history.History().Points().back().address == 17; }, 5000));
    EXPECT_FALSE(history.History().Walking());
    EXPECT_EQ(history.btWalk->text(), msgWalkStart);
    ASSERT_TRUE(WaitPolls(3));
    history.FlushChart();
    EXPECT_EQ(history.History().Points().back().threshold, ThresholdSignal(2));

    // German, then English again: both windows follow.
    window->SelectLanguage(2, "image/28flag_germany.bmp");
    EXPECT_EQ(window->frmFrameLog->windowTitle(), "Telegrammprotokoll");
    EXPECT_EQ(window->frmFrameLog->btClear->text(), "Leeren");
    EXPECT_EQ(history.windowTitle(), "Signalverlauf");
    EXPECT_EQ(history.btWalk->text(), "Begehung starten");
    EXPECT_EQ(history.tbWalks->horizontalHeaderItem(3)->text(), "Kleinster Abstand");
    ASSERT_TRUE(WaitFor([&] { return Lines().filter("Statusantwort: alarm=0 signal=90 threshold=2").size() >= 3; },
                        10000));
    const QStringList german = Lines();
    // Every line speaks German now, those before the change too.
    EXPECT_GE(german.filter("Statusanfrage, Adresse 17").size(), 3);
    EXPECT_GE(german.filter("Identifizierungsantwort: type=42 TORVAN-A100").size(), 2);
    EXPECT_EQ(german.filter("status").size(), 0);
    window->SelectLanguage(0, "image/28flag_great_britain.bmp");
    EXPECT_EQ(window->frmFrameLog->windowTitle(), "Frame log");
    EXPECT_EQ(history.btSavePng->text(), "Save PNG...");
    const QStringList english = Lines();   // older lines turn back to English too
    EXPECT_GE(english.filter("status reply: alarm=0 signal=90 threshold=2").size(),
              german.filter("Statusantwort: alarm=0 signal=90 threshold=2").size());
    EXPECT_EQ(english.filter("Statusantwort").size(), 0);

    // The line falls silent: the log shows the time-outs up to the end, the
    // history takes no point for a failed poll.
    const size_t before = history.History().Points().size();
    line.Update(17, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->Finished(); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(window->terminateRequests, 1);
    EXPECT_EQ(fake.boxes.Messages(), QStringList{msgCommError});
    EXPECT_LE(history.History().Points().size(), before + 3);   // only polls already under way
    // The log shows what came in at its next batch (every 400 ms); collect
    // it now. The link queued every frame before the worker ended, so
    // everything up to the last time-out is there: the failures in a row that
    // ended the polling, each a request and its time-out.
    window->frmFrameLog->FlushFrames();
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 12);
    EXPECT_TRUE(lines.last().endsWith("no reply (time-out)"));
    const QStringList tail = lines.mid(lines.size() - 12);
    for (int i = 0; i < tail.size(); i += 2) {
        EXPECT_TRUE(tail[i].contains("status request, address 17")) << tail[i].toStdString();
        EXPECT_TRUE(tail[i + 1].endsWith("no reply (time-out)")) << tail[i + 1].toStdString();
    }
    EXPECT_TRUE(window->frmFrameLog->isVisible());
    EXPECT_TRUE(history.isVisible());
}

} // namespace
