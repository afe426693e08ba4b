// The Telnet layer of network lines: escaping 0xFF both ways, option
// negotiation and COM-port answers however the bytes are split across reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/NetLine.h"
#include "link/Telnet.h"

using namespace telnet;
using Bytes = std::vector<uint8_t>;

namespace {

struct FeedCase {
    const char* name;
    std::vector<Bytes> reads;   // what arrives, read by read
    Bytes data;                 // line data expected
    Bytes answers;              // what must go back to the server
};

// The server's answer to SET-BAUDRATE 19200 (0x4B00), as ser2net sends it.
const Bytes kBaudAnswer{IAC, SB, OptComPort, 101, 0x00, 0x00, 0x4B, 0x00, IAC, SE};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every byte a read of its own.
std::vector<Bytes> OneByOne(const Bytes& bytes)
{
    std::vector<Bytes> reads;
    for (uint8_t b : bytes)
        reads.push_back({b});
    return reads;
}

const Bytes kReply{0x01, 0x46, 0xFF, 0x0D, 0x00, 0x0A, 0xFF, 0x9C};   // a reply with 0xFF in it
const Bytes kReplyOnNet{0x01, 0x46, IAC, IAC, 0x0D, 0x00, 0x0A, IAC, IAC, 0x9C};

} // namespace

TEST(Telnet, DataGoesOutWithEvery0xFFDoubled)
{
    const struct {
        Bytes in, out;
    } cases[] = {
        {{}, {}},
        {{0x01, 0x02}, {0x01, 0x02}},
        {{0xFF}, {0xFF, 0xFF}},
        {{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5}, {0xFF, 0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5}},
        {{0xFF, 0xFF, 0x0D}, {0xFF, 0xFF, 0xFF, 0xFF, 0x0D}},
        {kReply, kReplyOnNet},
    };
    for (const auto& c : cases) {
        Bytes out{0x7E};   // appends, keeps what was there
        EscapeData(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, Concat({{0x7E}, c.out}));
    }
}

TEST(Telnet, ComPortRequestsCarryTheLineSettingsAndEscapeTheirValues)
{
    EXPECT_EQ(ComPortRequest(CpPurgeData, {3}), (Bytes{IAC, SB, 44, 12, 3, IAC, SE}));
    EXPECT_EQ(ComPortRequest(CpSetBaudRate, {0x00, 0x00, 0xFF, 0xFF}),
              (Bytes{IAC, SB, 44, 1, 0x00, 0x00, IAC, IAC, IAC, IAC, IAC, SE}));
    // 1200 baud, 8 data bits, no parity (1), one stop bit (1).
    EXPECT_EQ(LineRequests(1200, 0, 0), Concat({{IAC, SB, 44, 1, 0x00, 0x00, 0x04, 0xB0, IAC, SE},
                                                {IAC, SB, 44, 2, 8, IAC, SE},
                                                {IAC, SB, 44, 3, 1, IAC, SE},
                                                {IAC, SB, 44, 4, 1, IAC, SE}}));
    // 19200, even parity (3), two stop bits (2); one and a half is 3.
    const Bytes even = LineRequests(19200, 2, 2);
    EXPECT_EQ(Bytes(even.begin(), even.begin() + 10), (Bytes{IAC, SB, 44, 1, 0x00, 0x00, 0x4B, 0x00, IAC, SE}));
    EXPECT_EQ(Bytes(even.end() - 14, even.end()), (Bytes{IAC, SB, 44, 3, 3, IAC, SE, IAC, SB, 44, 4, 2, IAC, SE}));
    const Bytes oneAndAHalf = LineRequests(1200, 0, 1);
    EXPECT_EQ(Bytes(oneAndAHalf.end() - 7, oneAndAHalf.end()), (Bytes{IAC, SB, 44, 4, 3, IAC, SE}));
    // A code out of range asks for nothing: the server keeps what it has.
    EXPECT_EQ(LineRequests(1200, 9, 7).size(), 10u + 7u);
}

TEST(Telnet, RepliesComeOutWhole)
{
    const Bytes subInMiddle = Concat({{0x01, 0x46, IAC, IAC}, kBaudAnswer, {0x0D, 0x00}});
    const FeedCase cases[] = {
        {"plain", {{0x01, 0x46, 0x02}}, {0x01, 0x46, 0x02}, {}},
        {"0xFF doubled", {kReplyOnNet}, kReply, {}},
        {"0xFF doubled split between reads", {{0x01, 0x46, IAC}, {IAC, 0x0D, 0x00, 0x0A, IAC}, {IAC, 0x9C}}, kReply, {}},
        {"0xFF doubled, byte by byte", OneByOne(kReplyOnNet), kReply, {}},
        {"a COM-port answer in the middle of a reply", {subInMiddle}, {0x01, 0x46, 0xFF, 0x0D, 0x00}, {}},
        {"the answer split at every byte", OneByOne(subInMiddle), {0x01, 0x46, 0xFF, 0x0D, 0x00}, {}},
        {"a modem state notice between reply bytes",
         {{0x01, IAC, SB, 44, 107, 0x30, IAC}, {SE, 0x46}}, {0x01, 0x46}, {}},
        {"another option's subnegotiation is no data", {{0x01, IAC, SB, 24, 1, IAC, SE, 0x46}}, {0x01, 0x46}, {}},
        {"NOP and go-ahead carry nothing", {{IAC, 241, 0x01, IAC}, {249, 0x46}}, {0x01, 0x46}, {}},
        {"an offer split across reads is refused", {{0x01, IAC}, {WILL}, {OptEcho, 0x46}}, {0x01, 0x46},
         {IAC, DONT, OptEcho}},
        {"a request in the middle of a reply", {{0x01, 0x46, IAC, DO, 24, 0x0D}}, {0x01, 0x46, 0x0D},
         {IAC, WONT, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetCodec codec;
        codec.Opening();
        Bytes data, answers;
        for (const auto& read : c.reads)
            codec.Feed(read.data(), read.size(), data, answers);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(answers, c.answers);
    }
}

TEST(Telnet, TheComPortAnswersAreCountedWithTheirValues)
{
    TelnetCodec codec;
    codec.Opening();
    Bytes data, answers;
    // The 0xFF of a value doubled, and split from its partner.
    const Bytes in = Concat({kBaudAnswer, {IAC, SB, 44, 101, 0x00, 0x00, IAC}, {IAC, 0x00, IAC, SE}});
    for (const auto& read : OneByOne(in))
        codec.Feed(read.data(), read.size(), data, answers);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(codec.Answers(CpSetBaudRate), 2u);
    EXPECT_EQ(codec.LastAnswer(), (Bytes{0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(codec.Answers(CpPurgeData), 0u);
}

TEST(Telnet, NegotiationAnswersOnlyWhatChangesAnOptionsState)
{
    // ser2net's greeting: WILL SGA, DO SGA, WILL ECHO, DONT ECHO, DO BINARY,
    // WILL BINARY, DO COM-PORT-OPTION.
    const Bytes greeting{IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 1, IAC, DONT, 1,
                         IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44};
    TelnetCodec codec;
    EXPECT_EQ(codec.Opening(), (Bytes{IAC, WILL, 44, IAC, WILL, 0, IAC, DO, 0}));
    EXPECT_EQ(codec.ComPort(), OptionState::WantYes);
    Bytes data, answers;
    codec.Feed(greeting.data(), greeting.size(), data, answers);
    // Our own requests were answered (no reply to an answer); SGA is agreed
    // both ways, ECHO refused, DONT ECHO needs nothing.
    EXPECT_EQ(answers, (Bytes{IAC, DO, 3, IAC, WILL, 3, IAC, DONT, 1}));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(codec.SawTelnet());
    EXPECT_EQ(codec.ComPort(), OptionState::Yes);
    EXPECT_FALSE(codec.ComPortRefused());
    EXPECT_EQ(codec.Us(OptBinary), OptionState::Yes);
    EXPECT_EQ(codec.Him(OptBinary), OptionState::Yes);

    // The same greeting again changes nothing, so nothing is answered: no loop.
    answers.clear();
    const Bytes again{IAC, DO, 3, IAC, WILL, 3, IAC, DO, 44, IAC, WONT, 1};
    codec.Feed(again.data(), again.size(), data, answers);
    EXPECT_TRUE(answers.empty());

    // An option switched off is confirmed once.
    codec.Feed(Bytes{IAC, WONT, 3, IAC, WONT, 3}.data(), 6, data, answers);
    EXPECT_EQ(answers, (Bytes{IAC, DONT, 3}));
}

TEST(Telnet, ARefusedComPortOptionIsSeen)
{
    for (const Bytes& refusal : {Bytes{IAC, DONT, 44}, Bytes{IAC, DO, 44, IAC, DONT, 44}}) {
        TelnetCodec codec;
        codec.Opening();
        Bytes data, answers;
        codec.Feed(refusal.data(), refusal.size(), data, answers);
        EXPECT_TRUE(codec.ComPortRefused());
        EXPECT_EQ(codec.ComPort(), OptionState::No);
    }
    // A raw port says nothing in Telnet at all.
    TelnetCodec silent;
    silent.Opening();
    Bytes data, answers;
    silent.Feed(Bytes{0x50, 0x6F}.data(), 2, data, answers);
    EXPECT_FALSE(silent.SawTelnet());
    EXPECT_FALSE(silent.ComPortRefused());
    EXPECT_EQ(silent.ComPort(), OptionState::WantYes);
}

TEST(Telnet, DataBeforeThePurgeAnswerIsStale)
{
    TelnetCodec codec;
    codec.Opening();
    codec.DropDataUntilPurgeAnswers(1);
    Bytes data, answers;
    // A late reply with 0xFF in it, the purge answer (split), then the new reply.
    const Bytes in = Concat({{0x01, 0x42, IAC, IAC, 0x07}, {IAC, SB, 44, 112}, {3, IAC, SE, 0x01, 0x46, IAC, IAC}});
    for (size_t at = 0; at < in.size(); at += 3) {
        const size_t n = std::min<size_t>(3, in.size() - at);
        codec.Feed(in.data() + at, n, data, answers);
    }
    EXPECT_EQ(data, (Bytes{0x01, 0x46, 0xFF}));
    EXPECT_EQ(codec.PurgesAwaited(), 0);
}

TEST(NetAddress, PortNamesAreReadOrRefused)
{
    const struct {
        const char* name;
        NetAddress::Kind kind;
        const char* host;
        int port;
    } cases[] = {
        {"rfc2217://cabinet4.example:4001", NetAddress::Kind::Rfc2217, "cabinet4.example", 4001},
        {"tcp://127.0.0.1:2001", NetAddress::Kind::Raw, "127.0.0.1", 2001},
        {"rfc2217://[::1]:7000/", NetAddress::Kind::Rfc2217, "::1", 7000},
        {"rfc2217://host", NetAddress::Kind::None, "", 0},
        {"rfc2217://:4001", NetAddress::Kind::None, "", 0},
        {"rfc2217://host:0", NetAddress::Kind::None, "", 0},
        {"rfc2217://host:65536", NetAddress::Kind::None, "", 0},
        {"tcp://host:40x1", NetAddress::Kind::None, "", 0},
        {"tcp://::1:4001", NetAddress::Kind::None, "", 0},
        {"/dev/ttyUSB0", NetAddress::Kind::None, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NetAddress a = ParseNetAddress(c.name);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
    }
    EXPECT_TRUE(IsNetworkDevice("tcp://host"));
    EXPECT_FALSE(IsNetworkDevice("/dev/pts/3"));
    EXPECT_EQ(ParseNetAddress("rfc2217://[::1]:7000").HostPort(), "[::1]:7000");
    // One lock per server port, whatever the case of the name.
    EXPECT_EQ(NetLockPath(ParseNetAddress("rfc2217://Cabinet4:4001")),
              NetLockPath(ParseNetAddress("tcp://cabinet4:4001")));
    EXPECT_NE(NetLockPath(ParseNetAddress("rfc2217://cabinet4:4001")),
              NetLockPath(ParseNetAddress("rfc2217://cabinet4:4002")));
}
