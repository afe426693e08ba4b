// The four request operations against simulated sensors on a pseudo-terminal:
// the frames on the line, the replies, the faults and the line speed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "SimFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Frame(std::initializer_list<uint8_t> head)
{
    std::vector<uint8_t> f(head);
    f.push_back(Crc8(f.data(), f.size()));
    return f;
}

class Protocol : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        line.AddSensor(KnownReceiver(1));
        auto c = Sensor(7, 10);
        c.letter = 5;
        line.AddSensor(c);
        OpenChannel();
    }
};

TEST_F(Protocol, RequestsGoOutByteForByteAndRepliesFillTheOutputArea)
{
    struct Case {
        const char* name;
        std::function<int32_t(ReplyData&)> call;
        std::vector<uint8_t> frame;
        std::vector<uint8_t> data;   // d0..d3 expected in out[1..4]
    };
    const Case cases[] = {
        {"identify", [&](ReplyData& o) { return record.Identify(1, o); }, Frame({1, 5}), {42, 0, 0, 0}},
        {"info", [&](ReplyData& o) { return record.Query(1, SubInfo, 0, o); },
         Frame({1, 2, 2, 0, 0, 0, 0}), {2, 3, 0, 1}},
        {"status", [&](ReplyData& o) { return record.Query(1, SubStatus, 0, o); },
         {0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x1D}, {0x1A, 0xCB, 77, 100}},
        {"status with level", [&](ReplyData& o) { return record.Query(1, SubStatus, 1, o); },
         Frame({1, 2, 3, 1, 0, 0, 0}), {0x1A, 0xEB, 128, 100}},
        {"write settings", [&](ReplyData& o) { return record.WriteSettings(1, SubSettings, 0x4C, 0x06, 0, 0, o); },
         Frame({1, 3, 3, 0x4C, 0x06, 0, 0}), {0x4C, 0x06, 0, 0}},
        {"compatibility write echoes bit 7", [&](ReplyData& o) {
             return record.WriteSettings(7, SubSettings, 0x08, 0x82, 0, 0, o); },
         Frame({7, 3, 3, 0x08, 0x82, 0, 0}), {0x08, 0x82, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line.ClearHeard();
        ReplyData out{};
        ASSERT_EQ(c.call(out), ResultOk);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.begin() + 5), c.data);
        const auto heard = line.Heard();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].bytes, c.frame);
        EXPECT_EQ(heard[0].baud, 19200);
    }
    // The writes took effect in the sensors.
    EXPECT_EQ(line.Sensor(1)->mode, 1);
    EXPECT_EQ(line.Sensor(1)->thresholdStep, 12);
    EXPECT_EQ(line.Sensor(1)->letter, 6);
    EXPECT_EQ(line.Sensor(7)->letter, 2);
}

TEST_F(Protocol, ReplyIntoTheRecordDecodesTheSensorsState)
{
    ReplyData out{};
    ASSERT_EQ(record.Identify(1, out), ResultOk);
    record.RecordIdentity(out[1]);
    ASSERT_EQ(record.Query(1, SubStatus, 0, out), ResultOk);
    record.DecodeStatus(out[1], out[2], out[3], out[4]);
    EXPECT_EQ(record.typeCode, 42);
    EXPECT_EQ(record.thresholdStep, 10);
    EXPECT_EQ(record.speed, 1);
    EXPECT_EQ(record.letter, 3);
    EXPECT_EQ(record.alarm, 1);
    EXPECT_EQ(record.signalValue, 77);
    EXPECT_EQ(record.supplyState, 3);
}

TEST_F(Protocol, LineCommandsMoveTheSensor)
{
    ReplyData out{};
    ASSERT_EQ(record.LineCommand(1, LineSetAddress, 9, out), ResultOk);
    EXPECT_FALSE(line.Sensor(1).has_value());
    ASSERT_TRUE(line.Sensor(9).has_value());
    EXPECT_EQ(record.Identify(9, out), ResultOk);
    EXPECT_NE(record.Identify(1, out), ResultOk);

    ASSERT_EQ(record.LineCommand(9, LineResetAddress, 0, out), ResultOk);
    EXPECT_EQ(record.Identify(0, out), ResultOk);
    EXPECT_EQ(out[1], 42);
}

TEST_F(Protocol, FaultyRepliesFailAndLeaveTheOutputAreaAlone)
{
    // After a request that got no reply, the next one takes only a reply that
    // begins within an eighth of the time-out; 400 ms leave a busy machine
    // about 45 ms for the simulated sensor's reply there (100 ms would leave
    // 17), and the late replies land 200 ms inside or past the time-out more
    // that a request listens for one.
    constexpr int timeout = 400;
    OpenChannel(4, timeout);
    struct Case { veltsim::Fault fault; int arg; int32_t expected; };
    const Case cases[] = {
        {veltsim::Fault::Silent, 0, ResultLinkError},
        {veltsim::Fault::BadCheck, 0, ResultBadCheck},
        {veltsim::Fault::BadLetter, 0, ResultBadLetter},
        {veltsim::Fault::Short, 7, ResultLinkError},
        {veltsim::Fault::Short, 1, ResultLinkError},
        {veltsim::Fault::Late, timeout + 200, ResultLate},
        {veltsim::Fault::Late, 2 * timeout + 200, ResultLinkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fault " << int(c.fault) << " arg " << c.arg);
        line.Update(1, [&](veltsim::SimSensor& s) { s.fault = c.fault; s.faultArg = c.arg; });
        ReplyData out;
        out.fill(0xEE);
        const auto start = Clock::now();
        EXPECT_EQ(record.Query(1, SubStatus, 0, out), c.expected);
        // Two time-outs at most, and what a busy machine adds.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3 * timeout));
        for (uint8_t b : out)
            EXPECT_EQ(b, 0xEE);
    }
}

TEST_F(Protocol, NoiseBeforeTheReplyIsNotTakenForAReply)
{
    // A time-out no busy machine makes the simulated sensor miss: the time-out
    // is not what this test is about.
    OpenChannel(4, 500);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Noise; s.faultArg = 3; });
    const auto sent = line.RepliesSent();
    ReplyData out;
    out.fill(0xEE);
    EXPECT_NE(record.Query(1, SubStatus, 0, out), ResultOk);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xEE);

    // The next exchange starts clean: the purge drops the tail of the noisy one.
    // On a busy machine the noisy reply can come after that exchange gave up,
    // and then it would be a late reply, which the next exchange rightly refuses;
    // so the next request goes out once the whole noisy reply is on the line.
    ASSERT_TRUE(WaitFor([&] { return line.RepliesSent() > sent; }));
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
    EXPECT_EQ(record.Query(1, SubStatus, 0, out), ResultOk);
    EXPECT_EQ(out[3], 77);
}

TEST_F(Protocol, AReplyLaterThanItsTimeOutFailsItsOwnRequestAndNoOther)
{
    // The first request's reply comes 1300 ms after it, 300 ms past the
    // time-out of 1000 ms. The request fails as late, saying how late, and its
    // reply never reaches the request after it, which gets its own.
    // How late is counted from the tick taken when the request was written;
    // a busy machine that runs the test thread late after the write moves
    // that mark on, and the figure comes out lower by as much.
    OpenChannel(4, 1000);
    struct Case {
        const char* name;
        std::function<int32_t(ReplyData&)> first, next;
        std::function<bool(const ReplyData&)> own;   // the next request's own reply
    };
    const Case cases[] = {
        {"status after status",
         [&](ReplyData& o) { return record.Query(1, SubStatus, 0, o); },
         [&](ReplyData& o) { return record.Query(1, SubStatus, 0, o); },
         [](const ReplyData& o) { return o[3] == 99; }},
        {"status after device information (same letter, other bytes)",
         [&](ReplyData& o) { return record.Query(1, SubInfo, 0, o); },
         [&](ReplyData& o) { return record.Query(1, SubStatus, 0, o); },
         [](const ReplyData& o) { return o[1] == 0x1A && o[3] == 99 && o[4] == 100; }},
        {"write after write",
         [&](ReplyData& o) { return record.WriteSettings(1, SubSettings, 0x15, 2, 0, 0, o); },
         [&](ReplyData& o) { return record.WriteSettings(1, SubSettings, 0x2A, 4, 0, 0, o); },
         [](const ReplyData& o) { return o[1] == 0x2A && o[2] == 4; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line.Update(1, [](veltsim::SimSensor& s) {
            s.fault = veltsim::Fault::Late;
            s.faultArg = 1300;
            s.signalValue = 77;
            s.speedRange = 1;
            s.thresholdStep = 10;
        });
        port.ClearLateReply();
        ReplyData out{};
        out.fill(0xEE);
        ASSERT_EQ(c.first(out), ResultLate);
        EXPECT_EQ(out[1], 0xEE);
        const auto late = port.LastLateReply();
        EXPECT_EQ(late.address, 1);
        EXPECT_TRUE(late.certain);
        EXPECT_GE(late.ms, 200);   // 300, less what a busy machine delays the mark
        EXPECT_LE(late.ms, 1000);  // 300, and what a busy machine adds to it
        EXPECT_FALSE(port.ReplyMayFollow());
        line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; s.signalValue = 99; });
        out.fill(0xEE);
        ASSERT_EQ(c.next(out), ResultOk);
        EXPECT_TRUE(c.own(out)) << "took the late reply of the request before";
    }
}

TEST_F(Protocol, AProbeAfterAFailedProbeTakesOnlyAReplyThatComesAtOnce)
{
    // Searches probe without listening past the time-out. The time-out is
    // 600 ms, so that "at once" (within 76 ms of the request) and "late"
    // leave a busy machine a few hundred ms either way. Sensor 1 answers
    // 350 ms after its time-out; its reply lands in the probe of address 2,
    // where nobody answers: that probe fails as late and names address 1.
    OpenChannel(4, 600);
    record.probing = true;
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 950; });
    port.ClearLateReply();
    ReplyData out{};
    EXPECT_EQ(record.Identify(0, out), ResultLinkError);
    EXPECT_TRUE(port.ReplyMayFollow());
    EXPECT_EQ(record.Identify(1, out), ResultLinkError);
    EXPECT_TRUE(port.ReplyMayFollow());
    EXPECT_EQ(port.ReplyDueAddress(), 1);
    out.fill(0xEE);
    EXPECT_EQ(record.Identify(2, out), ResultLate);
    EXPECT_EQ(out[1], 0xEE);
    EXPECT_EQ(port.LastLateReply().address, 1);
    // 350, less what a busy machine delays the mark of the request's end,
    // and more by what it delays the reply.
    EXPECT_GE(port.LastLateReply().ms, 250);
    EXPECT_LE(port.LastLateReply().ms, 650);
    // The line has fallen quiet: the next probe is an ordinary one.
    EXPECT_FALSE(port.ReplyMayFollow());
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
    EXPECT_EQ(record.Identify(1, out), ResultOk);
    EXPECT_EQ(out[1], 42);

    // After a silent probe, a sensor that answers at once is taken at once,
    // without waiting for the silent probe's reply.
    EXPECT_EQ(record.Identify(3, out), ResultLinkError);
    const auto start = Clock::now();
    EXPECT_EQ(record.Identify(7, out), ResultOk);
    EXPECT_EQ(out[1], 10);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300));

    // A request that is no probe first waits for the failed probe's reply,
    // which comes 300 ms after that probe's time-out.
    EXPECT_EQ(record.Identify(3, out), ResultLinkError);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 900; });
    EXPECT_EQ(record.Identify(1, out), ResultLinkError);
    record.probing = false;
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::None; });
    port.ClearLateReply();
    EXPECT_EQ(record.Query(7, SubStatus, 0, out), ResultOk);
    EXPECT_EQ(out[2] & 7, 5) << "took sensor 1's late reply for sensor 7's status";
    EXPECT_EQ(port.LastLateReply().address, 1);
}

TEST_F(Protocol, ABroadcastWaitsOnlyForItsOwnWireTime)
{
    // No sensor answers a broadcast: it waits until it has left the wire
    // (8 bytes at 1200 baud take 67 ms), not for a time-out, and the sensors
    // have taken it in when it returns.
    line.Update(1, [](veltsim::SimSensor& s) { s.baud = 1200; });
    OpenChannel(0, 1000);
    ReplyData out{};
    const auto start = Clock::now();
    EXPECT_EQ(record.LineCommand(BroadcastAddress, LineSetSpeed, 4, out), ResultLinkError);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(67));
    EXPECT_FALSE(port.ReplyMayFollow());
    // The sensor now listens at 19200 baud. (A long time-out: a busy machine
    // may be slow to hand the reply over; its length is not what this is about.)
    OpenChannel(4, 1000);
    EXPECT_EQ(record.Query(1, SubStatus, 0, out), ResultOk);
}

TEST_F(Protocol, OnlyABroadcastWaitsAndItAsksForItsWireTimeAndTheSensorsMargin)
{
    // A broadcast waits, through the channel's wait hook, for its 8 bytes on
    // the wire (ten bits a byte, whole ms), 1 ms, and 30 ms for the sensors.
    std::vector<std::chrono::milliseconds> waits;
    port.SetWaitHook([&](std::chrono::milliseconds d) { waits.push_back(d); });
    struct Case { int speedCode; int waitMs; };
    const Case cases[] = {
        {0, 66 + 1 + 30},   // 1200 baud: 66.7 ms on the wire
        {2, 16 + 1 + 30},   // 4800 baud: 16.7 ms
        {4, 4 + 1 + 30},    // 19200 baud: 4.2 ms
    };
    ReplyData out{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedCode);
        OpenChannel(c.speedCode, 1000);
        waits.clear();
        // The sensors keep 19200 baud, whoever hears it.
        EXPECT_EQ(record.LineCommand(BroadcastAddress, LineSetSpeed, 4, out), ResultLinkError);
        EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(c.waitMs)}));
    }

    // Requests that are no broadcast never wait there: answered, unanswered,
    // and a broadcast that could not be written. (A long time-out: after the
    // unanswered one, the next reply is taken only if it comes within an
    // eighth of it, and a busy machine needs that room.)
    OpenChannel(4, 1000);
    waits.clear();
    EXPECT_EQ(record.Query(1, SubStatus, 0, out), ResultOk);
    EXPECT_EQ(record.Identify(9, out), ResultLinkError);
    EXPECT_EQ(record.WriteSettings(7, SubSettings, 1, 2, 0, 0, out), ResultOk);
    port.Close();
    EXPECT_EQ(record.LineCommand(BroadcastAddress, LineSetSpeed, 4, out), ResultLinkError);
    EXPECT_TRUE(waits.empty()) << waits.size() << " waits, the first of " << waits.front().count() << " ms";
}

TEST_F(Protocol, ReplyTricklingInByteByByteWithinTheIntervalIsAccepted)
{
    // Eight bytes 10 ms apart take about 80 ms in all; the read's whole
    // allowance (time-out and 1 ms a byte) is 408 ms, so a busy machine
    // cannot push the last byte past it, while each pause is far shorter
    // than the time-out.
    OpenChannel(4, 400);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::ByteWise; s.faultArg = 10; });
    ReplyData out{};
    EXPECT_EQ(record.Query(1, SubInfo, 0, out), ResultOk);
    EXPECT_EQ(out[1], 2);
}

TEST_F(Protocol, SensorsHearOnlyAtTheirOwnSpeedUntilTheBroadcastMovesThem)
{
    line.AddSensor(Sensor(20, 41, 1200));
    ReplyData out{};
    EXPECT_EQ(record.Identify(20, out), ResultLinkError);   // channel at 19200, sensor at 1200

    // After a request that got no reply, the next one takes only a reply that
    // begins at once (within an eighth of the time-out after the request has
    // left the wire). Long time-outs make that a wide margin for a busy
    // machine; how long they are is not what this test is about.
    OpenChannel(0, 1000);
    ASSERT_EQ(record.Identify(20, out), ResultOk);
    EXPECT_EQ(out[1], 41);
    EXPECT_NE(record.Identify(1, out), ResultOk);   // the 19200 sensors do not hear 1200

    line.ClearHeard();
    const auto start = Clock::now();
    EXPECT_NE(record.LineCommand(BroadcastAddress, LineSetSpeed, 4, out), ResultOk);   // nobody answers a broadcast
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    // The simulator hears it when it gets to run; until then the bytes wait
    // in the line, and reopening the channel would purge them.
    ASSERT_TRUE(WaitFor([&] { return !line.Heard().empty(); }));
    EXPECT_EQ(line.Heard()[0].bytes, (std::vector<uint8_t>{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5}));

    OpenChannel(4, 800);
    EXPECT_EQ(record.Identify(20, out), ResultOk);
    EXPECT_EQ(record.Identify(1, out), ResultOk);
}

TEST_F(Protocol, ClosedChannelAndUnpluggedLineFailEveryRequest)
{
    port.Close();
    ReplyData out{};
    EXPECT_EQ(record.Identify(1, out), ResultLinkError);

    OpenChannel(4, 2000);
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 1000; });
    auto pending = std::async(std::launch::async, [&] {
        ReplyData o{};
        return record.Query(1, SubStatus, 0, o);
    });
    // Pulled while the request is on the line and its reply is not.
    ASSERT_TRUE(WaitFor([&] { return !line.Heard().empty(); }));
    line.Unplug();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(3)), std::future_status::ready) << "exchange hangs";
    EXPECT_EQ(pending.get(), ResultLinkError);
    EXPECT_TRUE(port.HungUp());
    const auto start = Clock::now();
    EXPECT_EQ(record.Query(1, SubStatus, 0, out), ResultLinkError);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

} // namespace
