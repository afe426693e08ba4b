// The poll worker on its own, against a simulated line: starting once,
// pausing only between polls, resuming, and ending with or without a window
// thread that serves its hand-over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "WorkerFixture.h"

namespace {

size_t StatusRequests(const veltsim::SimLine& line)
{
    size_t n = 0;
    for (const auto& f : line.Heard())
        n += (f.bytes.size() == 8 && f.bytes[1] == 2 && f.bytes[2] == 3) ? 1 : 0;
    return n;
}

class Worker : public WorkerLineFixture {
protected:
    void SetUp() override
    {
        WorkerLineFixture::SetUp();
        line.AddSensor(Sensor(1, 42));
        OpenSlot(1);
    }
};

TEST_F(Worker, StartsOnceAndHandsEveryPollToTheWindowThread)
{
    TReqInfoThread worker(slot, view, &context);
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
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 120; });
    TReqInfoThread worker(slot, view, &context);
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
        TReqInfoThread idle(slot, view, &context);
        idle.Pause();    // never started: returns at once
        idle.Resume();
        EXPECT_LT(t.elapsed(), 100);
    }
    // A worker whose hand-over nobody serves (the window thread is busy
    // closing) finishes its exchange and ends without it.
    QElapsedTimer t;
    t.start();
    {
        TReqInfoThread worker(slot, view, &context);
        worker.Start();
        QThread::msleep(200);   // its first hand-over waits, unserved
    }
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(view.good, 0);
}

TEST_F(Worker, StopRequestEndsAfterTheCurrentPoll)
{
    TReqInfoThread worker(slot, view, &context);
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
    TReqInfoThread worker(slot, view, &context);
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
    TReqInfoThread worker(slot, view, &context);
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
        polls.push_back({f.arg, f.result == ResultOk});
    }
    struct Poll { int arg; bool good; };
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
    TReqInfoThread worker(slot, view, &context);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
