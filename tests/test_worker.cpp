// The poll worker on its own, against a simulated line: starting once,
// pausing only between polls, resuming, and ending with or without a window
// thread that serves its hand-over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>

#include "SimFixture.h"
#include "monitor/Testthread.h"

namespace {

struct CountingView : PollView {
    void ShowPollResult() override { ++good; }
    void ShowPollFailure() override { ++failed; }
    int good = 0, failed = 0;
};

// Runs the window thread's events until done() or ms passed.
bool PumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
