// The poll worker on its own, against a simulated line: starting once,
// pausing only between polls, resuming, ending with or without a window
// thread that serves its hand-over, and what it hands over when the sensor
// to poll changes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "Pump.h"
#include "SimFixture.h"
#include "monitor/Testthread.h"

namespace {

// The window side: keeps every snapshot handed over, and applies each to a
// record of its own as the window does.
struct CountingView : PollView {
    void ShowPollResult(const PollSnapshot& poll) override
    {
        ++good;
        Keep(poll);
    }
    void ShowPollFailure(const PollSnapshot& poll) override
    {
        ++failed;
        Keep(poll);
    }
    void Keep(const PollSnapshot& poll)
    {
        got.push_back(poll);
        poll.ApplyTo(record);
    }
    std::vector<PollSnapshot> Of(int address) const
    {
        std::vector<PollSnapshot> out;
        for (const auto& p : got)
            if (p.address == address)
                out.push_back(p);
        return out;
    }
    int good = 0, failed = 0;
    std::vector<PollSnapshot> got;
    VELTComPort unused;
    VELTDORSA1 record{1, unused};
};

size_t StatusRequests(const veltsim::SimLine& line)
{
    size_t n = 0;
    for (const auto& f : line.Heard())
        n += (f.bytes.size() == 8 && f.bytes[1] == 2 && f.bytes[2] == 3) ? 1 : 0;
    return n;
}

class Worker : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        line.AddSensor(Sensor(1, 42));
        OpenChannel(4, 300);
        slot = std::make_unique<VELTDORSA1>(1, port);
    }
    std::unique_ptr<VELTDORSA1> slot;
    CountingView view;
    QObject context;
};

TEST_F(Worker, StartsOnceAndHandsEveryPollToTheWindowThread)
{
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    EXPECT_FALSE(worker.Started());
    worker.Start();
    worker.Start();   // no second thread
    ASSERT_TRUE(PumpUntil([&] { return view.good >= 5; }, 3000));
    EXPECT_EQ(view.failed, 0);
    EXPECT_TRUE(worker.InfoReadDone);
    EXPECT_EQ(static_cast<long>(StatusRequests(line)), worker.PollCount.load());
}

TEST_F(Worker, PauseWaitsForTheExchangeUnderWayAndResumeGoesOn)
{
    // Slow replies: a pause request nearly always meets an exchange under way.
    // A long time-out leaves a busy machine room to hand them over in time.
    port.Close();
    OpenChannel(4, 1000);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 120; });
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    ASSERT_TRUE(PumpUntil([&] { return view.good >= 2; }, 5000));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Ask for the pause while a request is on the line and its reply is not.
        ASSERT_TRUE(PumpUntil([&] { return line.Heard().size() > line.RepliesSent(); }, 3000));
        worker.Pause();
        // Nothing of a poll is left on the line: the worker has finished every
        // status request the line heard (none failed, below), and no new
        // request follows while paused. (The line's own count of replies may
        // lag the bytes it wrote by a moment, so it is not the measure here.)
        const size_t requests = StatusRequests(line);
        EXPECT_EQ(worker.PollCount.load(), static_cast<long>(requests));
        QThread::msleep(400);
        QCoreApplication::processEvents();
        EXPECT_EQ(StatusRequests(line), requests);
        // The window thread may use the line freely now.
        ReplyData out{};
        EXPECT_EQ(slot->Identify(1, out), ResultOk);

        const int before = view.good;
        worker.Resume();
        ASSERT_TRUE(PumpUntil([&] { return view.good > before; }, 3000));
    }
    EXPECT_EQ(view.failed, 0);
}

TEST_F(Worker, EndsPromptlyWhetherStartedOrNot)
{
    {
        QElapsedTimer t;
        t.start();
        TReqInfoThread idle(port, view, &context);
        idle.Pause();    // never started: returns at once
        idle.Resume();
        EXPECT_LT(t.elapsed(), 100);
    }
    // A worker whose hand-over nobody serves (the window thread is busy
    // closing) finishes its exchange and ends without it.
    QElapsedTimer t;
    t.start();
    {
        TReqInfoThread worker(port, view, &context);
        worker.SetTarget(1, 42, false);
        worker.Start();
        QThread::msleep(200);   // its first hand-over waits, unserved
    }
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(view.good, 0);
}

TEST_F(Worker, StopRequestEndsAfterTheCurrentPoll)
{
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    ASSERT_TRUE(PumpUntil([&] { return view.good >= 1; }, 3000));
    worker.StopRequested = true;
    ASSERT_TRUE(PumpUntil([&] { return worker.Finished(); }, 3000));
    const long polls = worker.PollCount;
    QThread::msleep(200);
    EXPECT_EQ(worker.PollCount.load(), polls);
}

TEST_F(Worker, PausesFiftyMillisecondsBetweenPolls)
{
    // When the line hears each status request. From one to the next there is
    // the reply's line time (16 bytes at 19200 baud, 8.3 ms) and then the
    // worker's pause of 50 ms; nothing can make the gap shorter.
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    ASSERT_TRUE(PumpUntil([&] { return StatusRequests(line) >= 12; }, 5000));
    std::vector<std::chrono::steady_clock::time_point> heardAt;
    for (const auto& f : line.Heard())
        if (f.baud == 19200 && f.bytes.size() == 8 && f.bytes[0] == 1 && f.bytes[1] == 2 && f.bytes[2] == 3)
            heardAt.push_back(f.at);
    std::vector<double> gaps;
    for (size_t i = 1; i < heardAt.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(heardAt[i] - heardAt[i - 1]).count());
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GE(gaps.front(), 58.0);
    // And not much longer: a late wake-up of the thread now and then makes
    // some gaps longer, but not the usual one (a pause of 100 ms would make
    // every gap at least 108 ms).
    EXPECT_LT(gaps[gaps.size() / 2], 100.0);
}

// The gaps between the status requests the line heard, in ms.
std::vector<double> PollGaps(const veltsim::SimLine& line)
{
    std::vector<std::chrono::steady_clock::time_point> heardAt;
    for (const auto& f : line.Heard())
        if (f.baud == 19200 && f.bytes.size() == 8 && f.bytes[0] == 1 && f.bytes[1] == 2 && f.bytes[2] == 3)
            heardAt.push_back(f.at);
    std::vector<double> gaps;
    for (size_t i = 1; i < heardAt.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(heardAt[i] - heardAt[i - 1]).count());
    return gaps;
}

TEST_F(Worker, TheShortestGapBetweenPollsIsTheReplyAndFiftyMilliseconds)
{
    // Load can only stretch a gap, never shorten it: the shortest gap the
    // line heard is the worker's own rhythm, the reply's 8.3 ms of line time
    // and the pause. With a pause of 50 ms some gap comes below 70 ms soon;
    // a pause of 60 ms or more would keep every gap above 68 ms for good.
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    const auto shortest = [&] {
        const auto gaps = PollGaps(line);
        return gaps.empty() ? 1e9 : *std::min_element(gaps.begin(), gaps.end());
    };
    const bool seen = PumpUntil([&] { return shortest() < 66.0; }, 20000);
    EXPECT_TRUE(seen) << "shortest gap " << shortest() << " ms in " << PollGaps(line).size() << " gaps";
    EXPECT_GE(shortest(), 58.0);
}

// Records every status reply (or its failure) the link read, with the
// request's argument (1: the received level asked for).
struct StatusReplies : FrameObserver {
    void OnFrame(const FrameRecord& f) override
    {
        if (f.direction != FrameDirection::Received || f.command != CmdQuery || f.sub != SubStatus)
            return;
        std::lock_guard lock(mutex);
        polls.push_back({f.arg, f.result == ResultOk, f.address});
    }
    struct Poll { int arg; bool good; int address; };
    // Status exchanges with address that the link has finished.
    size_t To(int address)
    {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(
            std::count_if(polls.begin(), polls.end(), [&](const Poll& p) { return p.address == address; }));
    }
    std::vector<Poll> Polls()
    {
        std::lock_guard lock(mutex);
        return polls;
    }
    std::mutex mutex;
    std::vector<Poll> polls;
};

TEST_F(Worker, TheLevelIsAskedAfterEveryTenthGoodPollFailedOnesNotCounted)
{
    OpenChannel(4, 80);   // a failure costs one time-out on the next poll
    StatusReplies replies;
    port.SetFrameObserver(&replies);
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    // Two polls of every seven fail with a bad check byte, wherever they fall
    // against the level requests.
    size_t toggledAt = 0;
    bool failing = false;
    const auto levelRequests = [&] {
        const auto polls = replies.Polls();
        return std::count_if(polls.begin(), polls.end(), [](const StatusReplies::Poll& p) { return p.arg == 1; });
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            const size_t n = replies.Polls().size();
            if (n >= toggledAt + (failing ? 2 : 5)) {
                failing = !failing;
                toggledAt = n;
                line.Update(1, [&](veltsim::SimSensor& s) { s.fault = failing ? veltsim::Fault::BadCheck : veltsim::Fault::None; });
            }
            return levelRequests() >= 4;
        },
        30000));
    port.SetFrameObserver(nullptr);

    // Good replies since the start or since the last level request (that one
    // included): the level is asked exactly when they reach ten.
    int good = 0, failed = 0, levels = 0;
    const auto polls = replies.Polls();
    for (size_t i = 0; i < polls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "poll " << i);
        EXPECT_EQ(polls[i].arg, good >= 10 ? 1 : 0) << good << " good polls before it";
        if (polls[i].arg == 1) {
            good = 0;
            ++levels;
        }
        good += polls[i].good ? 1 : 0;
        failed += polls[i].good ? 0 : 1;
    }
    EXPECT_GE(levels, 4);
    EXPECT_GE(failed, 4);
}

// The status requests the line heard for one address, and their arguments.
size_t StatusRequestsTo(const veltsim::SimLine& line, int address, std::vector<int>* arguments = nullptr)
{
    size_t n = 0;
    for (const auto& f : line.Heard())
        if (f.bytes.size() == 8 && f.bytes[0] == address && f.bytes[1] == CmdQuery && f.bytes[2] == SubStatus) {
            ++n;
            if (arguments)
                arguments->push_back(f.bytes[3]);
        }
    return n;
}

// Waits until the line has heard at least `count` status requests to
// `address` and the link has not finished the last of them: a poll of that
// sensor is on the line. Returns the number of requests heard.
size_t HoldOnTheLine(const veltsim::SimLine& line, StatusReplies& replies, int address, size_t count)
{
    size_t heard = 0;
    const bool held = PumpUntil(
        [&] {
            heard = StatusRequestsTo(line, address);
            return heard >= count && replies.To(address) < heard;
        },
        20000);
    return held ? heard : 0;
}

TEST_F(Worker, AfterAChangeOfSensorTheLevelIsAskedAtItsEleventhGoodRead)
{
    // Sensor 1 answers late, so that each of its polls stays a while on the
    // line; the change to sensor 2 comes while one of them is there. What
    // that poll brings is dropped before it is counted, and sensor 2's
    // rhythm starts afresh: ten signal reads, then the level.
    struct Case {
        const char* name;
        size_t held;   // the poll of sensor 1 on the line at the change
        int mode;      // sensor 1's mode
    };
    const Case cases[] = {
        {"at the first poll", 1, 0},
        {"in the middle of the rhythm", 5, 0},
        {"at the level read", 11, 0},
        {"after alignment mode", 3, 1},
    };
    OpenChannel(4, 300);
    line.AddSensor(Sensor(2, 42));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.Update(1, [&](veltsim::SimSensor& s) {
            s.fault = veltsim::Fault::Late;
            s.faultArg = 120;
            s.mode = c.mode;
        });
        line.ClearHeard();
        StatusReplies replies;
        port.SetFrameObserver(&replies);
        CountingView window;
        {
            TReqInfoThread worker(port, window, &context);
            worker.SetTarget(1, 42, c.mode == 1);
            worker.Start();
            const size_t held = HoldOnTheLine(line, replies, 1, c.held);
            ASSERT_GT(held, 0u) << "no poll of sensor 1 was seen on the line";
            worker.SetTarget(2, 42, false);
            std::vector<int> second;
            ASSERT_TRUE(PumpUntil([&] { second.clear(); return StatusRequestsTo(line, 2, &second) >= 12; }, 20000));
            worker.Pause();
            port.SetFrameObserver(nullptr);

            // Sensor 1 was asked in its own rhythm up to the poll that was dropped.
            std::vector<int> first;
            StatusRequestsTo(line, 1, &first);
            ASSERT_EQ(first.size(), held);
            for (size_t i = 0; i < first.size(); ++i)
                EXPECT_EQ(first[i], c.mode == 1 || i == 10 ? 1 : 0) << "read " << i + 1 << " of sensor 1";
            EXPECT_EQ(std::vector<int>(second.begin(), second.begin() + 12),
                      (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
            // Nothing of the dropped poll reached the window.
            EXPECT_EQ(window.Of(1).size(), held - 1);
            EXPECT_EQ(window.failed, 0);
        }
    }
}

TEST_F(Worker, FailuresOfADroppedPollDoNotCountTowardTheLimit)
{
    // Sensor 1 falls silent: five failures, and the sixth poll is on the
    // line when the window turns to address 5, where nobody answers either.
    // The limit is reached at the sixth failure of address 5, not earlier:
    // the dropped poll's failure is not counted, and the change started
    // the count afresh.
    OpenChannel(4, 150);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Silent; });
    StatusReplies replies;
    port.SetFrameObserver(&replies);
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    ASSERT_TRUE(PumpUntil([&] { return view.failed >= 5; }, 20000));
    ASSERT_EQ(HoldOnTheLine(line, replies, 1, 6), 6u);
    worker.SetTarget(5, 42, false);
    ASSERT_TRUE(PumpUntil([&] { return worker.Finished(); }, 30000));
    port.SetFrameObserver(nullptr);

    const auto first = view.Of(1);
    ASSERT_EQ(first.size(), 5u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(first[i].ok);
        EXPECT_EQ(first[i].failureCount, static_cast<int>(i) + 1);
        EXPECT_FALSE(first[i].failureLimitReached);
    }
    // The sixth failure of address 5 says the limit is reached, once; the
    // worker polls once more and ends.
    const auto fifth = view.Of(5);
    ASSERT_EQ(fifth.size(), 7u);
    for (size_t i = 0; i < fifth.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "failure " << i + 1 << " of address 5");
        EXPECT_FALSE(fifth[i].ok);
        EXPECT_NE(fifth[i].result, ResultOk);
        EXPECT_EQ(fifth[i].failureCount, static_cast<int>(i) + 1);
        EXPECT_EQ(fifth[i].failureLimitReached, i == 5);
    }
    EXPECT_EQ(StatusRequestsTo(line, 5), 7u);
    EXPECT_TRUE(worker.StopRequested);
}

TEST_F(Worker, EverySnapshotCarriesTheFiguresOfTheSensorItAsked)
{
    // Two receivers that differ in every status field. Sensor 1 answers
    // late and a poll of it is on the line when the window turns to 2.
    struct Figures {
        int address, typeCode;
        int thresholdStep, speed, mode, letter, alarm, supplyState, supplyRaw, signal, level, variant;
    };
    const Figures sensors[] = {
        {1, 42, 10, 1, 0, 3, 1, 3, 100, 77, 128, 1},
        {2, 45, 4, 2, 2, 6, 0, 1, 90, 20, 60, 0},
    };
    OpenChannel(4, 300);
    for (const Figures& f : sensors) {
        line.RemoveSensor(f.address);
        auto s = Sensor(f.address, f.typeCode);
        s.thresholdStep = f.thresholdStep;
        s.speedRange = f.speed;
        s.mode = f.mode;
        s.letter = f.letter;
        s.alarm = f.alarm != 0;
        s.supplyState = f.supplyState;
        s.supplyRaw = f.supplyRaw;
        s.signalValue = f.signal;
        s.receivedLevel = f.level;
        s.hardwareVariant = f.variant;
        if (f.address == 1) {
            s.fault = veltsim::Fault::Late;
            s.faultArg = 60;
        }
        line.AddSensor(s);
    }
    StatusReplies replies;
    port.SetFrameObserver(&replies);
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(1, 42, false);
    worker.Start();
    // Sensor 1 up to its level read, and one more poll on the line.
    ASSERT_GT(HoldOnTheLine(line, replies, 1, 12), 0u);
    worker.SetTarget(2, 45, false);
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto got = view.Of(2);
            return std::count_if(got.begin(), got.end(), [](const PollSnapshot& p) { return p.levelRead; }) >= 1;
        },
        20000));
    worker.Pause();
    port.SetFrameObserver(nullptr);

    ASSERT_EQ(view.failed, 0);
    // The device information is read once per run, with the first poll.
    ASSERT_FALSE(view.got.empty());
    EXPECT_EQ(view.got.front().hardwareVariant, 1);
    for (size_t i = 1; i < view.got.size(); ++i)
        EXPECT_EQ(view.got[i].hardwareVariant, -1) << "snapshot " << i;
    for (const Figures& f : sensors) {
        SCOPED_TRACE(testing::Message() << "sensor " << f.address);
        const auto got = view.Of(f.address);
        ASSERT_GE(got.size(), 11u);
        int levels = 0;
        for (const PollSnapshot& p : got) {
            EXPECT_TRUE(p.ok);
            EXPECT_EQ(p.typeCode, f.typeCode);
            EXPECT_EQ(p.thresholdStep, f.thresholdStep);
            EXPECT_EQ(p.speed, f.speed);
            EXPECT_EQ(p.mode, f.mode);
            EXPECT_EQ(p.letter, f.letter);
            EXPECT_EQ(p.alarm, f.alarm);
            EXPECT_EQ(p.supplyState, f.supplyState);
            EXPECT_EQ(p.supplyRaw, f.supplyRaw);
            EXPECT_EQ(p.failureCount, 0);
            // One of the two values per read: the level when it was asked.
            if (p.levelRead) {
                ++levels;
                EXPECT_EQ(p.receivedLevel, f.level);
                EXPECT_EQ(p.signalValue, -1);
            } else {
                EXPECT_EQ(p.signalValue, f.signal);
                EXPECT_EQ(p.receivedLevel, -1);
            }
        }
        EXPECT_EQ(levels, 1);
    }
    // Applied in turn to one record, as the window does: the last sensor's
    // status, and the signal of its last signal read kept through the level read.
    const Figures& last = sensors[1];
    const VELTDORSA1& r = view.record;
    EXPECT_EQ(r.thresholdStep, last.thresholdStep);
    EXPECT_EQ(r.speed, last.speed);
    EXPECT_EQ(r.mode.load(), last.mode);
    EXPECT_EQ(r.letter, last.letter);
    EXPECT_EQ(r.alarm, last.alarm);
    EXPECT_EQ(r.supplyState, last.supplyState);
    EXPECT_EQ(r.supplyRaw, static_cast<float>(last.supplyRaw));
    EXPECT_EQ(r.signalValue, last.signal);
    EXPECT_EQ(r.receivedLevel, last.level);
    EXPECT_EQ(r.hardwareVariant, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
