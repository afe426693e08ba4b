// The poll worker's line rotation against a simulated line of several
// sensors, judged by the frames the line heard: whose turn each poll was, how
// often a transmitter is asked, what a silent sensor does to the program, and
// that every snapshot carries its own sensor's reply.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <map>
#include <vector>

#include "Pump.h"
#include "SimFixture.h"
#include "monitor/Testthread.h"

namespace {

using Clock = std::chrono::steady_clock;

struct StatusQuery {
    int address;
    int argument;
    Clock::time_point at;
};

// The status queries the line heard, in order.
std::vector<StatusQuery> StatusQueries(const veltsim::SimLine& line)
{
    std::vector<StatusQuery> out;
    for (const auto& f : line.Heard())
        if (f.bytes.size() == 8 && f.bytes[1] == CmdQuery && f.bytes[2] == SubStatus)
            out.push_back({f.bytes[0], f.bytes[3], f.at});
    return out;
}

struct CountingView : PollView {
    void ShowPollResult(const PollSnapshot&) override { ++good; }
    void ShowPollFailure(const PollSnapshot&) override
    {
        ++failed;
        ++failedInRow;
        if (failedInRow > 5 && worker)
            worker->StopRequested = true;   // as the window does at the failure limit
    }
    int good = 0, failed = 0, failedInRow = 0;
    TReqInfoThread* worker = nullptr;
};

struct Tiles : QObject, LineView {
    void ShowLineSnapshot(const LineSnapshot& s) override { got.push_back(s); }
    std::vector<LineSnapshot> got;
    std::vector<LineSnapshot> Of(int address) const
    {
        std::vector<LineSnapshot> out;
        for (const auto& s : got)
            if (s.address == address)
                out.push_back(s);
        return out;
    }
};

class Rotation : public SimLineFixture {
protected:
    // Receivers with status values of their own: signal 10 * address, letter
    // address % 8, threshold step address % 16.
    static veltsim::SimSensor Receiver(int address)
    {
        auto s = Sensor(address, 42);
        s.signalValue = 10 * address;
        s.receivedLevel = 100 + address;
        s.letter = address % 8;
        s.thresholdStep = address % 16;
        return s;
    }
    void SetUpLine(const std::vector<veltsim::SimSensor>& sensors, int shown)
    {
        for (const auto& s : sensors) {
            line.AddSensor(s);
            members.push_back({static_cast<uint8_t>(s.address), 0});
        }
        // A long time-out gives a busy machine room: after a silent sensor,
        // the next reply is taken only if it begins within an eighth of it.
        // How long a silent sensor takes is not what these tests are about:
        // its wait ends as soon as the line is surely quiet.
        OpenChannel(4, 1000);
        port.SetQuietProbe([this] { return line.Quiet(); });
        worker = std::make_unique<TReqInfoThread>(port, view, &context);
        worker->SetTarget(static_cast<uint16_t>(shown), 42, false);
        view.worker = worker.get();
    }
    void TearDown() override
    {
        worker.reset();
        port.SetQuietProbe({});
    }

    std::vector<LineMember> members;
    CountingView view;
    QObject context;
    Tiles tiles;
    std::unique_ptr<TReqInfoThread> worker;
};

TEST_F(Rotation, TheShownSensorKeepsEverySecondPollAndTheOthersTakeTurns)
{
    SetUpLine({Receiver(1), Receiver(2), Receiver(3), Receiver(4)}, 1);
    worker->SetRotation(members, &tiles, &tiles);
    worker->Start();
    ASSERT_TRUE(PumpUntil([&] { return StatusQueries(line).size() >= 18; }, 20000));
    const auto heard = StatusQueries(line);
    const std::vector<int> expected{1, 2, 1, 3, 1, 4, 1, 2, 1, 3, 1, 4, 1, 2, 1, 3, 1, 4};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(heard[i].address, expected[i]) << "query " << i;
    // A sensor not known yet is identified once, in its own turn.
    int identifies = 0;
    for (const auto& f : line.Heard())
        identifies += f.bytes.size() == 3 && f.bytes[1] == CmdIdentify;
    EXPECT_EQ(identifies, 3);
    EXPECT_EQ(view.failed, 0);
    // The shown sensor's level rhythm is its own: its eleventh read asks for the level.
    std::vector<int> shownArguments;
    ASSERT_TRUE(PumpUntil([&] {
        shownArguments.clear();
        for (const auto& q : StatusQueries(line))
            if (q.address == 1)
                shownArguments.push_back(q.argument);
        return shownArguments.size() >= 12;
    }, 20000));
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(shownArguments[i], i == 10 ? 1 : 0) << "shown read " << i + 1;
    // Stopping the rotation gives every poll back to the shown sensor.
    worker->StopRotation();
    EXPECT_FALSE(worker->RotationActive());
    const size_t before = StatusQueries(line).size() + 1;   // one poll may already be under way
    ASSERT_TRUE(PumpUntil([&] { return StatusQueries(line).size() >= before + 6; }, 20000));
    const auto after = StatusQueries(line);
    for (size_t i = before; i < after.size(); ++i)
        EXPECT_EQ(after[i].address, 1) << "query " << i;
}

TEST_F(Rotation, ASilentSensorIsMarkedWithTheTimeLastHeardWithoutEndingTheProgram)
{
    SetUpLine({Receiver(1), Receiver(2), Receiver(3)}, 1);
    worker->SetRotation(members, &tiles, &tiles);
    worker->Start();
    ASSERT_TRUE(PumpUntil([&] { return !tiles.Of(3).empty() && tiles.Of(3).back().answered; }, 20000));
    const Clock::time_point heardAt = tiles.Of(3).back().lastHeard;
    line.Update(3, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    // Far beyond six failures of sensor 3.
    ASSERT_TRUE(PumpUntil([&] { return !tiles.Of(3).empty() && tiles.Of(3).back().failures >= 8; }, 30000));
    const LineSnapshot silent = tiles.Of(3).back();
    EXPECT_FALSE(silent.answered);
    EXPECT_TRUE(silent.heard);
    EXPECT_GE(silent.lastHeard, heardAt);
    EXPECT_LT(silent.lastHeard, silent.at);
    EXPECT_EQ(silent.signalValue, 30);   // the last answer's status stays
    EXPECT_EQ(view.failed, 0);
    EXPECT_FALSE(worker->StopRequested);
    EXPECT_FALSE(worker->Finished());
    EXPECT_TRUE(tiles.Of(2).back().answered);

    // The shown sensor falling silent still ends the program at its sixth failure.
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    ASSERT_TRUE(PumpUntil([&] { return worker->Finished(); }, 30000));
    // The sixth failure asks for the end; the poll that sees the request is
    // the shown sensor's and still runs, as without the rotation.
    EXPECT_EQ(view.failed, 7);
}

TEST_F(Rotation, ATransmitterIsAskedItsLetterOnceASecondInTheRotation)
{
    SetUpLine({Receiver(1), Receiver(2), Receiver(3), Sensor(5, TransmitterTypeCode)}, 1);
    line.Update(5, [](veltsim::SimSensor& s) { s.letter = 6; });
    worker->SetRotation(members, &tiles, &tiles);
    worker->Start();
    auto transmitterQueries = [&] {
        std::vector<StatusQuery> out;
        for (const auto& q : StatusQueries(line))
            if (q.address == 5)
                out.push_back(q);
        return out;
    };
    ASSERT_TRUE(PumpUntil([&] { return transmitterQueries().size() >= 4; }, 30000));
    const auto tx = transmitterQueries();
    for (size_t i = 1; i < tx.size(); ++i)
        EXPECT_GE(tx[i].at - tx[i - 1].at, std::chrono::milliseconds(950)) << "query " << i;
    for (const auto& q : tx)
        EXPECT_EQ(q.argument, 0);   // the letter timer's query
    // In the rotation, not beside it: between two polls of the others there
    // is always one of the shown sensor.
    const auto all = StatusQueries(line);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_TRUE(all[i].address == 1 || all[i - 1].address == 1) << "query " << i;
    // The receivers still take their turns between the transmitter's.
    std::map<int, int> count;
    for (const auto& q : all)
        ++count[q.address];
    EXPECT_GE(count[2], static_cast<int>(tx.size()) - 1);
    EXPECT_GE(count[3], static_cast<int>(tx.size()) - 1);
    const auto snaps = tiles.Of(5);
    ASSERT_FALSE(snaps.empty());
    EXPECT_EQ(snaps.back().typeCode, TransmitterTypeCode);
    EXPECT_EQ(snaps.back().letter, 6);
}

TEST_F(Rotation, ASwitchOfTheShownSensorNeverPutsOneReplyOnAnotherSensor)
{
    SetUpLine({Receiver(1), Receiver(2), Receiver(3), Receiver(4)}, 1);
    worker->SetRotation(members, &tiles, &tiles);
    worker->Start();
    // Switch the shown sensor back and forth on the window thread while the
    // rotation runs, as a double-click on a tile does.
    const int shownCycle[] = {3, 2, 4, 1};
    for (int round = 0; round < 8; ++round) {
        const size_t seen = tiles.got.size();
        ASSERT_TRUE(PumpUntil([&] { return tiles.got.size() >= seen + 3; }, 20000));
        worker->SetTarget(static_cast<uint16_t>(shownCycle[round % 4]), 42, false);
    }
    ASSERT_TRUE(PumpUntil([&] { return tiles.got.size() >= 40; }, 20000));
    std::map<int, int> perAddress;
    for (const auto& s : tiles.got) {
        ++perAddress[s.address];
        ASSERT_TRUE(s.answered);
        if (s.signalValue >= 0) {
            EXPECT_EQ(s.signalValue, 10 * s.address);
        }
        if (s.receivedLevel >= 0) {
            EXPECT_EQ(s.receivedLevel, 100 + s.address);
        }
        EXPECT_EQ(s.letter, s.address % 8);
        EXPECT_EQ(s.thresholdStep, s.address % 16);
    }
    for (int a = 1; a <= 4; ++a)
        EXPECT_GT(perAddress[a], 0) << "sensor " << a;
    EXPECT_EQ(view.failed, 0);
}

TEST_F(Rotation, ANewRotationReplacesTheOldOneAndItsSnapshotsSaySo)
{
    SetUpLine({Receiver(1), Receiver(2), Receiver(3)}, 1);
    const long first = worker->SetRotation({{1, 0}, {2, 0}}, &tiles, &tiles);
    worker->Start();
    ASSERT_TRUE(PumpUntil([&] { return !tiles.Of(2).empty(); }, 20000));
    const long second = worker->SetRotation({{1, 0}, {3, 0}}, &tiles, &tiles);
    EXPECT_GT(second, first);
    ASSERT_TRUE(PumpUntil([&] { return tiles.Of(3).size() >= 3; }, 20000));
    for (const auto& s : tiles.got) {
        EXPECT_TRUE(s.generation == first || s.generation == second);
        if (s.address == 3) {
            EXPECT_EQ(s.generation, second);
        }
    }
    // Sensor 2 left the rotation: only a snapshot already on its way may follow.
    const size_t seen = tiles.Of(2).size();
    ASSERT_TRUE(PumpUntil([&] { return tiles.Of(3).size() >= 6; }, 20000));
    EXPECT_LE(tiles.Of(2).size(), seen + 1);
    for (const auto& s : tiles.Of(2))
        EXPECT_EQ(s.generation, first);
}

} // namespace
