// The line overview through the real main window against a simulated line:
// its button and key, one tile per sensor fed by the worker's rotation, alarm
// and silence on the tiles, the choice of a sensor by a double-click, and the
// tiles through an address change, a new search, a language change and the
// failure limit.
#include <QScreen>
#include <QApplication>
#include <QTest>

#include "LineFixture.h"
#include "adjust/Addressform.h"
#include "monitor/Overviewform.h"
#include "platform/Colors.h"

namespace {

const QByteArray kAutomaticStart = AutomaticStartSettings();

class Overview : public LineWindowFixture {
protected:
    void AddSensor(int address, int typeCode, bool alarm = false)
    {
        veltsim::SimSensor s;
        s.address = address;
        s.typeCode = typeCode;
        s.alarm = alarm;
        s.signalValue = 10 * address;
        s.letter = address % 8;
        line.AddSensor(s);
    }

    // Automatic search over the line, then the sensor screen.
    void SearchLine()
    {
        StartWindow(kAutomaticStart);
        window->TimerSearchTimer();
        ASSERT_TRUE(window->pollWorker->Started());
        window->btNext2Click();
    }

    TfrmOverview& Open()
    {
        window->sbtOverview->click();
        return *window->frmOverview;
    }

    // Every tile has taken a snapshot of this rotation.
    bool AllTilesHeard(const TfrmOverview& overview)
    {
        for (int address : overview.TileAddresses()) {
            const OverviewTile* tile = overview.Tile(address);
            if (!tile->HasSnapshot() || !tile->Last().answered)
                return false;
        }
        return !overview.TileAddresses().empty();
    }

    // Status queries heard from index on, by address.
    std::vector<int> StatusAddresses(size_t from = 0)
    {
        std::vector<int> out;
        const auto heard = line.Heard();
        for (size_t i = from; i < heard.size(); ++i)
            if (IsStatusQuery(heard[i]))
                out.push_back(heard[i].bytes[0]);
        return out;
    }
};

// A screen narrower or lower than the full grid still shows the window's
// title bar and close button: the window fits with its frame, the tiles scroll.
TEST(OverviewSize, FitsTheScreenItOpensOn)
{
    const QSize full = TfrmOverview::StartSize(QSize(4000, 3000));
    EXPECT_EQ(full.width(), 8 * (150 + 6) + 40);   // eight tiles a row
    const struct {
        QSize room;
        QSize expected;
    } cases[] = {
        {{1920, 1080}, full},
        {{1280, 1024}, {1280 - 16, full.height()}},
        {{1024, 600}, {1024 - 16, 600 - 48}},
        {{1600, 500}, {full.width(), 500 - 48}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmOverview::StartSize(c.room), c.expected) << c.room.width() << "x" << c.room.height();
}

TEST_F(Overview, OpensFromTheTopBarAndShowsEverySensorOfTheLine)
{
    AddSensor(3, 42);
    AddSensor(9, 41, true);
    AddSensor(12, TransmitterTypeCode);
    SearchLine();
    ASSERT_EQ(window->cbAddress->count(), 3);

    // The button stands right of the history's, with its picture.
    EXPECT_EQ(window->sbtOverview->geometry(),
              window->sbtHistory->geometry().translated(window->sbtHistory->width(), 0));
    EXPECT_FALSE(window->sbtOverview->icon().isNull());
    EXPECT_FALSE(window->pollWorker->RotationActive());

    TfrmOverview& overview = Open();
    EXPECT_TRUE(overview.isVisible());
    EXPECT_EQ(overview.windowTitle(), "Line overview");
    EXPECT_EQ(overview.size(), TfrmOverview::StartSize(window->screen()->availableGeometry().size()));
    EXPECT_TRUE(window->pollWorker->RotationActive());
    EXPECT_EQ(overview.TileAddresses(), (std::vector<int>{3, 9, 12}));
    ASSERT_TRUE(WaitFor([&] { return AllTilesHeard(overview); }, 20000));

    OverviewTile& shown = *overview.Tile(3);
    OverviewTile& alarm = *overview.Tile(9);
    OverviewTile& transmitter = *overview.Tile(12);
    EXPECT_TRUE(shown.Shown());
    EXPECT_FALSE(alarm.Shown());
    EXPECT_EQ(shown.Lamp(), TileLamp::Norm);
    EXPECT_EQ(alarm.Lamp(), TileLamp::Alarm);
    EXPECT_EQ(transmitter.Lamp(), TileLamp::Norm);
    EXPECT_EQ(shown.Lines().mid(0, 4), (QStringList{"3", "TORVAN-A100", msgOverviewLetter + "4", msgNorm}));
    EXPECT_EQ(alarm.Lines().mid(0, 4), (QStringList{"9", "TORVAN-A50", msgOverviewLetter + "2", msgAlarm}));
    EXPECT_EQ(transmitter.Lines().mid(0, 4),
              (QStringList{"12", msgModelTransmitter, msgOverviewLetter + "5", msgNorm}));
    EXPECT_EQ(alarm.Last().signalValue, 90);
    EXPECT_TRUE(alarm.Lines().contains(msgOverviewSupplyOk));
    // The alarm is seen from afar: the whole tile is red.
    const QImage picture = alarm.grab().toImage();
    EXPECT_EQ(picture.pixelColor(alarm.width() - 12, alarm.height() / 2), ToQColor(clRed));
    EXPECT_EQ(shown.grab().toImage().pixelColor(shown.width() - 12, shown.height() / 2), ToQColor(clGreenNorm));

    // Alarm onsets since the window opened: one per change from norm to alarm.
    line.Update(9, [](veltsim::SimSensor& s) { s.alarm = false; });
    ASSERT_TRUE(WaitFor([&] { return alarm.Lamp() == TileLamp::Norm; }, 10000));
    EXPECT_EQ(alarm.AlarmOnsets(), 0);
    line.Update(9, [](veltsim::SimSensor& s) { s.alarm = true; });
    ASSERT_TRUE(WaitFor([&] { return alarm.Lamp() == TileLamp::Alarm; }, 10000));
    EXPECT_EQ(alarm.AlarmOnsets(), 1);
    EXPECT_TRUE(alarm.Lines().contains(msgOverviewAlarms + "1"));

    // A sensor of the rotation falls silent: its tile says so, with the time
    // it was last heard; the program goes on.
    line.Update(9, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    ASSERT_TRUE(WaitFor([&] { return alarm.Lamp() == TileLamp::NoAnswer && alarm.Last().failures >= 7; }, 30000));
    EXPECT_EQ(alarm.Lines()[3], msgOverviewNoAnswer);
    EXPECT_TRUE(alarm.Lines()[4].startsWith(msgOverviewLastHeard)) << alarm.Lines()[4].toStdString();
    EXPECT_EQ(alarm.grab().toImage().pixelColor(alarm.width() / 2, alarm.height() - 12), ToQColor(clSilver));
    EXPECT_EQ(window->terminateRequests, 0);
    EXPECT_EQ(window->pollWorker->PollFailureCount, 0);
    EXPECT_EQ(Caption(window->lbState), msgNorm);
    line.Update(9, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
    ASSERT_TRUE(WaitFor([&] { return alarm.Lamp() == TileLamp::Alarm; }, 10000));

    // A double-click on a tile shows that sensor in the main window.
    QTest::mouseDClick(overview.Tile(9), Qt::LeftButton);
    EXPECT_EQ(sensorRecord->address, 9);
    EXPECT_EQ(window->cbAddress->currentText(), "  9");
    EXPECT_EQ(window->StatusBar1->PanelText(3), msgLogicNumberPrefix + "9");
    EXPECT_TRUE(overview.Tile(9)->Shown());
    EXPECT_FALSE(overview.Tile(3)->Shown());
    ASSERT_TRUE(WaitFor([&] { return Caption(window->lbState) == msgAlarm; }, 10000));

    // Closed, the rotation stops: only the shown sensor is polled.
    overview.close();
    EXPECT_FALSE(window->pollWorker->RotationActive());
    const size_t from = line.Heard().size() + 2;   // a poll may be under way
    ASSERT_TRUE(WaitFor([&] { return StatusAddresses(from).size() >= 6; }, 20000));
    for (int address : StatusAddresses(from))
        EXPECT_EQ(address, 9);

    // Ctrl+O opens it again, with its onsets counted afresh.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(overview.isVisible());
    EXPECT_TRUE(window->pollWorker->RotationActive());
    EXPECT_EQ(overview.Tile(9)->AlarmOnsets(), 0);
    ASSERT_TRUE(WaitFor([&] { return AllTilesHeard(overview); }, 20000));
}

TEST_F(Overview, AnAddressChangeAndANewSearchRebuildTheTiles)
{
    AddSensor(3, 42);
    AddSensor(5, 42);
    SearchLine();
    TfrmOverview& overview = Open();
    ASSERT_EQ(overview.TileAddresses(), (std::vector<int>{3, 5}));
    ASSERT_TRUE(WaitFor([&] { return AllTilesHeard(overview); }, 20000));

    // The shown sensor 3 becomes 20.
    AnswerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmNewAddr*>(d);
        ASSERT_TRUE(dialog);
        dialog->rb[20]->click();
        dialog->btOK->click();
    });
    window->btChangeAddr->click();
    ASSERT_EQ(sensorRecord->address, 20);
    ASSERT_TRUE(WaitFor([&] { return overview.TileAddresses() == std::vector<int>{5, 20}; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return AllTilesHeard(overview); }, 20000));
    EXPECT_TRUE(overview.Tile(20)->Shown());
    EXPECT_EQ(overview.Tile(20)->Last().signalValue, 30);   // still sensor 3's own reply
    EXPECT_EQ(overview.Tile(5)->Last().signalValue, 50);
    // Nothing is asked at the old address any more.
    const size_t from = line.Heard().size() + 2;
    ASSERT_TRUE(WaitFor([&] { return StatusAddresses(from).size() >= 6; }, 20000));
    for (int address : StatusAddresses(from))
        EXPECT_NE(address, 3);

    // A new search, after the line was powered again (every sensor back at
    // the probing speed), that finds one more sensor.
    for (int address : {5, 20})
        line.Update(address, [](veltsim::SimSensor& s) { s.baud = 1200; });
    AddSensor(27, TransmitterTypeCode);
    window->TimerSearchTimer();
    ASSERT_EQ(window->cbAddress->count(), 3);
    ASSERT_TRUE(WaitFor([&] { return overview.TileAddresses() == std::vector<int>{5, 20, 27}; }, 5000));
    EXPECT_TRUE(overview.isVisible());
    ASSERT_TRUE(WaitFor([&] { return AllTilesHeard(overview); }, 20000));
    EXPECT_EQ(overview.Tile(27)->Lines()[1], msgModelTransmitter);
}

TEST_F(Overview, SurvivesALanguageChangeAndTheFailureLimit)
{
    AddSensor(3, 42);
    AddSensor(5, 42, true);
    SearchLine();
    TfrmOverview& overview = Open();
    ASSERT_TRUE(WaitFor([&] { return AllTilesHeard(overview); }, 20000));

    window->SelectLanguage(2, "image/28flag_germany.bmp");
    EXPECT_EQ(overview.windowTitle(), "Linienübersicht");
    EXPECT_EQ(overview.Tile(5)->Lines()[2], "Buchstabe 6");
    EXPECT_EQ(overview.Tile(3)->Lines()[5], "Versorgung OK");
    window->SelectLanguage(4, "image/28flag_czech.bmp");
    EXPECT_EQ(overview.windowTitle(), "Přehled linky");
    EXPECT_EQ(overview.Tile(5)->Lines()[2], "Litera 6");

    // The shown sensor falls silent: six failures end the program as ever,
    // the other sensor's tile stays its own.
    line.Update(3, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    ASSERT_TRUE(WaitFor([&] { return window->pollWorker->Finished(); }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(window->terminateRequests, 1);
    EXPECT_EQ(overview.Tile(3)->Lamp(), TileLamp::NoAnswer);
    EXPECT_EQ(overview.Tile(5)->Lamp(), TileLamp::Alarm);
    EXPECT_EQ(overview.Tile(5)->Last().signalValue, 50);
}

} // namespace

namespace {

// The tile's lines stay clear of its frame: no ink in the band the thick
// frame of the main window's sensor (or of a silent one) takes at the
// tile's bottom.
TEST(OverviewTileLook, TheLastLineStaysClearOfTheFrame)
{
    const struct {
        const char* name;
        bool answered;
    } cases[] = {{"heard: level, supply and alarms", true}, {"silent after an answer", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewTile tile(7, 42, nullptr);
        LineSnapshot s;
        s.address = 7;
        s.typeCode = 42;
        s.heard = true;
        s.answered = c.answered;
        s.failures = c.answered ? 0 : 7;
        s.supplyState = 3;
        s.signalValue = 60;
        s.receivedLevel = 120;
        tile.Take(s);
        tile.SetShown(c.answered);
        const QImage image = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = image.height() - 6; y < image.height(); ++y)
            for (int x = 6; x < image.width() - 6; ++x) {
                const QColor p = image.pixelColor(x, y);
                ink += std::max({p.red(), p.green(), p.blue()}) < 100;
            }
        EXPECT_EQ(ink, 0);
    }
}

} // namespace
