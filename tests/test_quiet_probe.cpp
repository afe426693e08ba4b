// The channel's quiet probe against a simulated line: waits for replies the
// line is not going to send end at once, with the same results as when they
// run out in real time; replies on their way keep real time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "SimFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What an exchange left behind, for comparing runs with and without the probe.
struct Outcome {
    int32_t result = 0;
    ReplyData out{};
    int replyBytes = 0;
    bool replyMayFollow = false;
    int lateAddress = -1;
    milliseconds took{};

    bool operator==(const Outcome& o) const
    {
        return result == o.result && out == o.out && replyBytes == o.replyBytes &&
               replyMayFollow == o.replyMayFollow && lateAddress == o.lateAddress;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    os << "result " << o.result << ", " << o.replyBytes << " reply bytes, reply may follow " << o.replyMayFollow
       << ", late address " << o.lateAddress << ", output";
    for (uint8_t b : o.out)
        os << ' ' << int(b);
    return os << ", " << o.took.count() << " ms";
}

class ChannelQuietProbe : public SimLineFixture {
protected:
    // Long enough that a busy machine never makes the simulated sensor miss it.
    static constexpr int kTimeout = 400;

    void SetUp() override
    {
        SimLineFixture::SetUp();
        line.AddSensor(KnownReceiver(1));
        OpenChannel(4, kTimeout);
    }

    // One exchange from a clean line: the reply of the exchange before has
    // been sent and dropped, and nothing is owed.
    Outcome Run(const std::function<int32_t(ReplyData&)>& exchange, bool withProbe)
    {
        EXPECT_TRUE(WaitFor([&] { return line.Quiet(); }));
        port.Drain(10);
        port.SetReplyMayFollow(false);
        port.ClearLateReply();
        if (withProbe)
            port.SetQuietProbe([this] { return line.Quiet(); });
        Outcome o;
        o.out.fill(0xEE);
        const auto start = Clock::now();
        o.result = exchange(o.out);
        o.took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        port.SetQuietProbe({});
        o.replyBytes = port.ReplyBytes();
        o.replyMayFollow = port.ReplyMayFollow();
        o.lateAddress = port.LastLateReply().address;
        return o;
    }
};

TEST_F(ChannelQuietProbe, EndsOnlyWaitsForNothingWithTheResultOfARealTimeOut)
{
    enum class Time { AtOnce, Real };   // how long a wait for nothing takes with the probe
    struct Case {
        const char* name;
        veltsim::Fault fault;
        int arg;
        bool probing;   // a search probe (no listening past the time-out)
        int address;
        int32_t expected;
        int replyBytes;
        Time time;
        int leastMs;    // the least the exchange takes with the probe
    };
    const Case cases[] = {
        // Nobody at the address: the time-out and the time-out more listened
        // for a late reply are both reached at once.
        {"no sensor at the address", veltsim::Fault::None, 0, false, 9, ResultLinkError, 0, Time::AtOnce, 0},
        {"search probe of an empty address", veltsim::Fault::None, 0, true, 9, ResultLinkError, 0, Time::AtOnce, 0},
        {"silent sensor", veltsim::Fault::Silent, 0, false, 1, ResultLinkError, 0, Time::AtOnce, 0},
        {"sensor answering", veltsim::Fault::None, 0, false, 1, ResultOk, 8, Time::AtOnce, 0},
        // Part of a reply, then silence: the pause after the third byte ends
        // at once, and the bytes that came stay counted.
        {"short reply", veltsim::Fault::Short, 3, false, 1, ResultLinkError, 3, Time::AtOnce, 0},
        // A reply on its way keeps the wait in real time, to the byte.
        {"late reply", veltsim::Fault::Late, kTimeout + 200, false, 1, ResultLate, 0, Time::Real, kTimeout + 200},
        {"reply byte by byte", veltsim::Fault::ByteWise, 20, false, 1, ResultOk, 8, Time::Real, 7 * 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line.Update(1, [&](veltsim::SimSensor& s) { s.fault = c.fault; s.faultArg = c.arg; });
        record.probing = c.probing;
        const auto exchange = [&](ReplyData& out) {
            return c.probing ? record.Identify(static_cast<uint8_t>(c.address), out)
                             : record.Query(static_cast<uint8_t>(c.address), SubStatus, 0, out);
        };
        const Outcome real = Run(exchange, false);
        const Outcome probed = Run(exchange, true);
        EXPECT_EQ(real.result, c.expected) << real;
        EXPECT_EQ(real.replyBytes, c.replyBytes) << real;
        EXPECT_EQ(probed, real);
        EXPECT_GE(probed.took.count(), c.leastMs) << probed;
        if (c.time == Time::AtOnce && c.replyBytes < 8) {
            // Without the probe the time-out runs out (twice when the request
            // listens for a late reply too); with it, it is reached at once.
            EXPECT_GE(real.took.count(), c.probing ? kTimeout : 2 * kTimeout) << real;
            EXPECT_LT(probed.took.count(), kTimeout / 2) << probed;
        }
    }
    record.probing = false;
}

TEST_F(ChannelQuietProbe, TheLineIsNeverQuietWhileAReplyIsDue)
{
    // A reply 1 s late: until it is on the line, the line is not quiet; once
    // it is, it is, though the reply still waits unread at the port.
    line.Update(1, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::Late; s.faultArg = 1000; });
    ASSERT_TRUE(WaitFor([&] { return line.Quiet(); }));
    const auto sent = line.RepliesSent();
    const auto frame = [] {
        std::vector<uint8_t> f = {1, CmdQuery, SubStatus, 0, 0, 0, 0};
        f.push_back(Crc8(f.data(), f.size()));
        return f;
    }();
    // Quiet asked, then whether the reply had been sent by then: a reply not
    // sent after the question was not sent before it either.
    const auto expectNotQuietBeforeTheReply = [&](const char* when) {
        const bool quiet = line.Quiet();
        if (line.RepliesSent() == sent) {
            EXPECT_FALSE(quiet) << "quiet " << when << ", with the late reply still to come";
        }
    };
    int32_t length = static_cast<int32_t>(frame.size());
    ASSERT_EQ(port.Write(frame.data(), length), 0);
    expectNotQuietBeforeTheReply("once the request was written");
    ASSERT_TRUE(WaitFor([&] { return !line.Heard().empty(); }));
    expectNotQuietBeforeTheReply("once the request was heard");
    ASSERT_TRUE(WaitFor([&] { return line.RepliesSent() > sent; }));
    EXPECT_TRUE(WaitFor([&] { return line.Quiet(); }));
    EXPECT_TRUE(port.InputWithin(0));

    // A line that is down is never quiet: nothing can be said of it.
    line.Stop();
    EXPECT_FALSE(line.Quiet());
}

} // namespace
