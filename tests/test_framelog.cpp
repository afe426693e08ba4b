// The link's frame observer on a simulated line, the decoder of frames, the
// bounded ring behind the frame log, and the simulated receivers whose
// alarm follows their moving signal.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "SimFixture.h"
#include "link/FrameRing.h"
#include "monitor/Threshold.h"

namespace {

// Collects every reported frame in arrival order. The lock is needed because two tests below
// report frames from two threads at once, and unguarded push_back calls on one vector would race;
// the frames are only read after the threads are joined.
struct Recorder : FrameObserver {
    void OnFrame(const FrameRecord& f) override
    {
        std::lock_guard lock(mutex);
        frames.push_back(f);
    }
    std::mutex mutex;
    std::vector<FrameRecord> frames;
};

// Only the first length bytes of a record's fixed array belong to the frame, so only they are
// compared with what the simulated line heard.
std::vector<uint8_t> Bytes(const FrameRecord& f)
{
    return {f.bytes.begin(), f.bytes.begin() + f.length};
}

// One known receiver at address 3 on a channel opened with the same arguments as the working line,
// with the recorder attached to the port so every exchange is reported to it.
class FrameLog : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        line.AddSensor(KnownReceiver(3));
        OpenChannel(4, 300);   // the working line's time-out: a loaded machine answers late
        port.SetFrameObserver(&recorder);
    }
    Recorder recorder;
};

TEST_F(FrameLog, EveryRequestAndEveryReplyOrTimeOutIsReportedInOrder)
{
    ReplyData out{};
    ASSERT_EQ(record.Query(3, SubStatus, 0, out), ResultOk);
    ASSERT_EQ(record.Identify(3, out), ResultOk);
    // The line still hears this request even though nobody answers, which is why the line later
    // holds six requests, not five.
    EXPECT_EQ(record.Query(9, SubInfo, 0, out), ResultLinkError);   // nobody at 9
    // Each Update replaces the previous fault, so every following query meets exactly one fault.
    line.Update(3, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::BadCheck; });
    EXPECT_EQ(record.Query(3, SubStatus, 0, out), ResultBadCheck);
    line.Update(3, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::BadLetter; });
    EXPECT_EQ(record.Query(3, SubStatus, 0, out), ResultBadLetter);
    line.Update(3, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Short; s.faultArg = 5; });
    EXPECT_EQ(record.Query(3, SubStatus, 0, out), ResultLinkError);

    const auto heard = line.Heard();
    // Each of the six exchanges yields exactly two records, the request and then its reply or
    // time-out: 6 × 2 = 12.
    ASSERT_EQ(recorder.frames.size(), 12u);
    ASSERT_EQ(heard.size(), 6u);
    for (size_t i = 0; i < heard.size(); ++i) {
        // Pairing by index relies on the ordering rule: record 2i is the request heard i-th and
        // record 2i+1 is its outcome.
        const FrameRecord& sent = recorder.frames[2 * i];
        const FrameRecord& reply = recorder.frames[2 * i + 1];
        EXPECT_EQ(sent.direction, FrameDirection::Sent);
        EXPECT_EQ(Bytes(sent), heard[i].bytes) << i;   // what the line carried, byte for byte
        // A sent record's result of 0 means the request was written; the decoder test below shows
        // −1 described as "(not written)".
        EXPECT_EQ(sent.result, 0);
        EXPECT_EQ(reply.direction, FrameDirection::Received);
        // The reply record carries the request's address even for the time-out, where no reply
        // bytes arrived.
        EXPECT_EQ(reply.address, heard[i].bytes[0]);
        EXPECT_LE(sent.time, reply.time);
    }
    // Expected outcome per exchange, in order: the time-out has length 0, and the short reply has
    // 5 bytes because faultArg was set to 5.
    const struct {
        int32_t result;
        size_t length;
        const char* meaning;
    } replies[] = {
        {ResultOk, 8, "status reply: alarm=1 signal=77 threshold=10"},
        {ResultOk, 8, "identify reply: type=42 TORVAN-A100"},
        {ResultLinkError, 0, "no reply (time-out)"},
        {ResultBadCheck, 8, "wrong check byte"},
        {ResultBadLetter, 8, "wrong reply letter C"},
        {ResultLinkError, 5, "short reply (5 of 8 bytes)"},
    };
    for (size_t i = 0; i < std::size(replies); ++i) {
        const FrameRecord& reply = recorder.frames[2 * i + 1];
        EXPECT_EQ(reply.result, replies[i].result) << i;
        EXPECT_EQ(reply.length, replies[i].length) << i;
        EXPECT_EQ(DescribeFrame(reply), replies[i].meaning) << i;
    }
    // The first reply's bytes are the sensor's own, check byte included.
    const FrameRecord& first = recorder.frames[1];
    // Byte 7 of an 8-byte reply is the Crc8 of bytes 0 to 6, so this checks the record holds the
    // sensor's exact bytes rather than rebuilt ones.
    EXPECT_EQ(first.bytes[1], 'B');
    EXPECT_EQ(first.bytes[7], Crc8(first.bytes.data(), 7));
}

TEST_F(FrameLog, RemovedObserverHearsNothingMore)
{
    ReplyData out{};
    ASSERT_EQ(record.Identify(3, out), ResultOk);
    // Clearing the observer must stop reports at once: only the first Identify's request and
    // reply, two records, are seen.
    port.SetFrameObserver(nullptr);
    ASSERT_EQ(record.Identify(3, out), ResultOk);
    EXPECT_EQ(recorder.frames.size(), 2u);
}

// Forty identifies on one thread and forty status queries on the other give 80 exchanges, 160
// records; each request must be followed directly by its own reply, shown by the matching command
// and a good result.
TEST_F(FrameLog, TwoThreadsExchangingReportWholeExchangesNeverInterleaved)
{
    std::thread other([&] {
        ReplyData out{};
        for (int i = 0; i < 40; ++i)
            record.Identify(3, out);
    });
    ReplyData out{};
    for (int i = 0; i < 40; ++i)
        record.Query(3, SubStatus, 0, out);
    other.join();
    ASSERT_EQ(recorder.frames.size(), 160u);
    for (size_t i = 0; i < recorder.frames.size(); i += 2) {
        EXPECT_EQ(recorder.frames[i].direction, FrameDirection::Sent);
        EXPECT_EQ(recorder.frames[i + 1].direction, FrameDirection::Received);
        EXPECT_EQ(recorder.frames[i + 1].command, recorder.frames[i].command);
        EXPECT_EQ(recorder.frames[i + 1].result, ResultOk);
    }
}

// Two threads run 60 exchanges each, 240 frames in all, while the main thread keeps collecting.
// The ring is bounded at 50, so frames are either added and later removed or, when the queue
// overflows, counted as lost.
TEST_F(FrameLog, RingCollectsWhileTwoThreadsExchange)
{
    FrameRing ring(50);   // small, so that it overflows while collecting
    port.SetFrameObserver(&ring);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ReplyData out{};
        for (int i = 0; i < 60; ++i)
            record.Query(3, SubStatus, 0, out);
    });
    std::thread other([&] {
        ReplyData out{};
        for (int i = 0; i < 60; ++i)
            record.Identify(3, out);
        done = true;
    });
    size_t added = 0, removed = 0, lost = 0;
    const auto collect = [&] {
        const auto c = ring.Collect();
        added += c.added;
        removed += c.removed;
        lost += c.lost;
        // After every collect the visible ring stays within its bound.
        EXPECT_LE(ring.Size(), 50u);
    };
    // Stops once the identify thread is done and the queue is empty; the status thread may still
    // be producing, so the final collect after the joins picks up its remainder.
    while (!done || ring.Pending() > 0)
        collect();
    worker.join();
    other.join();
    // Detaching before the last collect means no frame can arrive after it, so the totals below
    // are final; it also detaches the port from the ring before the ring's scope ends.
    port.SetFrameObserver(nullptr);
    collect();
    EXPECT_EQ(added + lost, 240u);   // every frame of 120 exchanges, kept or counted
    EXPECT_EQ(ring.Size(), added - removed);
    // Sequence numbers start at 0 and count every frame added, so the oldest kept frame's number
    // equals how many were removed.
    EXPECT_EQ(ring.FirstSequence(), removed);
    // Every exchange ends with its reply and no frame follows the detach, so the newest kept frame
    // is a reply.
    EXPECT_EQ(ring.At(ring.Size() - 1).direction, FrameDirection::Received);
}

// Builds a sent record from raw bytes. Sub and arg are taken only from 8-byte frames, so the
// 3-byte identify request gets 0 for both.
FrameRecord Request(const std::vector<uint8_t>& bytes)
{
    FrameRecord f;
    f.direction = FrameDirection::Sent;
    std::copy(bytes.begin(), bytes.end(), f.bytes.begin());
    f.length = static_cast<uint8_t>(bytes.size());
    f.address = bytes[0];
    f.command = bytes[1];
    f.sub = bytes.size() == 8 ? bytes[2] : 0;
    f.arg = bytes.size() == 8 ? bytes[3] : 0;
    return f;
}

// Starts from the request's record so address, command, sub and arg stay those of the request
// being answered, which is how a level reply is told from a plain status reply. Zeroing first
// keeps a shorter reply from leaving request bytes behind.
FrameRecord Reply(const FrameRecord& request, std::vector<uint8_t> bytes, int32_t result = ResultOk)
{
    FrameRecord f = request;
    f.direction = FrameDirection::Received;
    f.bytes.fill(0);
    std::copy(bytes.begin(), bytes.end(), f.bytes.begin());
    f.length = static_cast<uint8_t>(bytes.size());
    f.result = result;
    return f;
}

TEST(FrameMeaning, RequestsAndRepliesReadAsTheyMean)
{
    const auto status = Request({3, 2, 3, 0, 0, 0, 0, 0});
    const auto level = Request({3, 2, 3, 1, 0, 0, 0, 0});
    const auto info = Request({7, 2, 2, 0, 0, 0, 0, 0});
    const auto write = Request({5, 3, 3, 0x5A, 0x83, 0, 0, 0});
    // Address 255 is described as "all sensors".
    const auto speed = Request({255, 0, 1, 4, 0, 0, 0, 0});
    const auto setAddress = Request({4, 0, 0, 9, 0, 0, 0, 0});
    const auto reset = Request({4, 0, 3, 0, 0, 0, 0, 0});
    const auto identify = Request({7, 5, 0x51});
    auto unwritten = status;
    // A result of −1 on a sent record is described with "(not written)" appended.
    unwritten.result = -1;
    const struct {
        FrameRecord frame;
        const char* meaning;
    } cases[] = {
        {status, "status request, address 3"},
        {level, "status request (level), address 3"},
        {info, "info request, address 7"},
        {write, "settings write, address 5: mode=1 speed=1 threshold=10 letter=3"},
        {speed, "line speed 19200 baud, all sensors"},
        {setAddress, "new address 9, address 4"},
        {reset, "reset to address 0, address 4"},
        {identify, "identify request, address 7"},
        {unwritten, "status request, address 3 (not written)"},
        {Reply(status, {3, 'B', 3, 0x09, 0x00, 41, 60, 0}), "status reply: alarm=0 signal=41 threshold=9"},
        {Reply(level, {3, 'B', 3, 0x49, 0x28, 120, 60, 0}), "status reply: alarm=1 level=120 threshold=9 mode=1"},
        {Reply(info, {7, 'B', 2, 2, 3, 0, 1, 0}), "info reply: firmware=2.3 hardware=1"},
        {Reply(write, {5, 'C', 3, 0x5A, 0x83, 0, 0, 0}), "settings reply: mode=1 speed=1 threshold=10 letter=3"},
        {Reply(identify, {7, 'F', 0, 10, 0, 0, 0, 0}), "identify reply: type=10 TORVAN-50(compatibility)"},
        {Reply(identify, {7, 'F', 0, 99, 0, 0, 0, 0}), "identify reply: type=99"},
        {Reply(setAddress, {4, '@', 0, 0, 0, 0, 0, 0}), "line command reply"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeFrame(c.frame), c.meaning) << FrameHex(c.frame);
    // A log line: time, arrow, bytes padded so meanings line up, meaning.
    const std::string line = FormatFrame(identify);
    // The first 12 characters, the time, are skipped so the check does not depend on it; bytes are
    // padded to a fixed width before the meaning.
    EXPECT_EQ(line.substr(12), " \u2192 07 05 51                 identify request, address 7");
    // A reply with no bytes and a link error is shown as "--" and read as a time-out.
    EXPECT_EQ(FormatFrame(Reply(status, {}, ResultLinkError)).substr(12),
              " \u2190 --                       no reply (time-out)");
}

TEST(FrameRingTest, KeepsTheNewestFramesWithinItsBound)
{
    // Frames reported through OnFrame wait in a queue and reach the visible ring only on Collect.
    FrameRing ring(5);
    const auto frame = [](uint8_t n) {
        FrameRecord f;
        f.address = n;
        return f;
    };
    for (uint8_t n = 0; n < 3; ++n)
        ring.OnFrame(frame(n));
    EXPECT_EQ(ring.Size(), 0u);   // readers see nothing before they collect
    EXPECT_EQ(ring.Pending(), 3u);
    auto c = ring.Collect();
    EXPECT_EQ(c.added, 3u);
    EXPECT_EQ(c.removed, 0u);
    for (uint8_t n = 3; n < 7; ++n)
        ring.OnFrame(frame(n));
    // Four more frames make 7, over the bound of 5, so the two oldest (0 and 1) are removed and
    // the ring holds 2 to 6 with first sequence 2.
    c = ring.Collect();
    EXPECT_EQ(c.added, 4u);
    EXPECT_EQ(c.removed, 2u);
    ASSERT_EQ(ring.Size(), 5u);
    EXPECT_EQ(ring.FirstSequence(), 2u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ring.At(i).address, i + 2);

    // Nobody collecting: the queue holds only the newest five as well.
    for (uint8_t n = 7; n < 20; ++n)
        ring.OnFrame(frame(n));
    // Thirteen frames, 7 to 19, arrive uncollected. The queue keeps only the newest five (15 to
    // 19), so 8 are lost, and adding five pushes out all five old ones.
    EXPECT_EQ(ring.Pending(), 5u);
    c = ring.Collect();
    EXPECT_EQ(c.lost, 8u);
    EXPECT_EQ(c.removed, 5u);
    EXPECT_EQ(ring.At(0).address, 15);
    EXPECT_EQ(ring.At(4).address, 19);
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
}

// A receiver whose signal moves raises its alarm exactly while the signal
// passes the threshold the gauge draws; a still one reports what is set.
class MovingSignal : public SimLineFixture {
protected:
    // The receiver starts quiet: alarm off, signal 40, threshold step 8, whose threshold signal is
    // 93.
    void SetUp() override
    {
        SimLineFixture::SetUp();
        auto s = KnownReceiver(1);
        s.alarm = false;
        s.signalValue = 40;
        s.thresholdStep = 8;
        line.AddSensor(s);
        OpenChannel(4, 300);   // the working line's time-out: a loaded machine answers late
    }
    // Signal and alarm of one status reply.
    std::pair<int, int> Poll(uint8_t arg = 0)
    {
        // Returns signal and alarm flag together so a whole sequence of polls can be compared with
        // one expected vector.
        ReplyData out{};
        EXPECT_EQ(record.Query(1, SubStatus, arg, out), ResultOk);
        return {out[3], (out[2] >> 3) & 1};
    }
};

TEST_F(MovingSignal, WalkRisesToItsPeakAndBackWithTheAlarmByTheThreshold)
{
    ASSERT_EQ(ThresholdSignal(8), 93);   // 2.2 / 1.8 × 93 = 113.67 reaches the line at 112.93
    // "walk 1 120 4" walks sensor 1 from 40 to a peak of 120 in 4 polls, 20 per poll, then back to
    // 40, where it stays. Alarms follow signal ≥ 93: 100 and 120 alarm, 80 does not.
    EXPECT_EQ(line.Command("walk 1 120 4"), "ok");
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 10; ++i) {
        seen.push_back(Poll());
        if (i == 4) {
            EXPECT_EQ(Poll(1).second, 1) << "a level reply carries the alarm but does not move the walk";
        }
    }
    const std::vector<std::pair<int, int>> expected{{40, 0}, {60, 0}, {80, 0}, {100, 1}, {120, 1},
                                                    {100, 1}, {80, 0}, {60, 0}, {40, 0}, {40, 0}};
    EXPECT_EQ(seen, expected);
    // Once back at its start, the walk turns itself off.
    EXPECT_NE(line.Command("list").find("walk=off"), std::string::npos);

    // The default peak is 30 past the threshold; bad arguments are refused.
    EXPECT_EQ(line.Command("walk 1"), "ok");
    // The default peak is threshold 93 plus 30, giving 123, and the default is 20 steps.
    EXPECT_EQ(line.Sensor(1)->walkPeak, 123);
    EXPECT_EQ(line.Sensor(1)->walkSteps, 20);
    // Refused: no address, a peak of 300, zero steps, address 5 where no sensor exists, and a
    // non-number. Each reply starts with "error: ".
    for (const char* bad : {"walk", "walk 1 300", "walk 1 100 0", "walk 5", "walk 1 x"})
        EXPECT_EQ(line.Command(bad).rfind("error: ", 0), 0u) << bad;
}

TEST_F(MovingSignal, SweepRaisesAndClearsTheAlarmAtTheThreshold)
{
    line.Update(1, [](veltsim::SimSensor& s) { s.sweep = true; });
    int checked = 0, alarms = 0, norms = 0;
    // Polls until at least three alarms and three normal readings are seen, capped at 400 polls 20
    // ms apart, so the loop waits at most about 8 s plus exchange time.
    for (int i = 0; i < 400 && (alarms < 3 || norms < 3); ++i) {
        const auto [signal, alarm] = Poll();
        // Alarm exactly when the signal reaches ThresholdSignal(8), 93.
        EXPECT_EQ(alarm, signal >= 93 ? 1 : 0) << signal;
        ++checked;
        (alarm ? alarms : norms) += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(alarms, 3);
    EXPECT_GE(norms, 3);
    // Still again: the alarm is what was set.
    line.Update(1, [](veltsim::SimSensor& s) { s.sweep = false; s.signalValue = 200; s.alarm = false; });
    EXPECT_EQ(Poll(), std::make_pair(200, 0));
}

} // namespace
