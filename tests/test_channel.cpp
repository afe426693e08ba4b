// The serial channel over a real pseudo-terminal: line set-up, purge,
// time-outs, closed and vanished devices, exclusivity.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "PtyPair.h"
#include "link/Veltline.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

PortSettings SettingsFor(const std::string& device, int speedCode = 4, int timeout = 100)
{
    PortSettings s;
    s.deviceName = device;
    s.portNumber = 1;
    s.speedCode = speedCode;
    s.timeout = timeout;
    return s;
}

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - since).count());
}

TEST(Channel, ClosedChannelFailsAtOnceAndStillStampsTheTransfer)
{
    VELTComPort port;
    uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t before = port.LastTransferTime();
    std::this_thread::sleep_for(milliseconds(20));

    int32_t length = 8;
    EXPECT_EQ(port.Write(buf, length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_GE(port.LastTransferTime() - before, 15u);

    length = 8;
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_LT(ElapsedMs(start), 50);
}

TEST(Channel, OpenSetsRawEightBitLineAtTheConfiguredSpeed)
{
    struct Case { int speedCode; speed_t baud; };
    const Case cases[] = {{0, B1200}, {1, B2400}, {2, B4800}, {3, B9600}, {4, B19200}, {7, B1200}, {-1, B1200}};
    PtyPair pty;
    VELTComPort port;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speedCode);
        port.Configure(SettingsFor(pty.Path(), c.speedCode));
        ASSERT_EQ(port.Open(), 0) << port.LastError();
        const termios tio = pty.Line();
        EXPECT_EQ(cfgetospeed(&tio), c.baud);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    }
}

// A pseudo-terminal ignores parity, so the mapping is checked on the
// termios block that Open hands to the device.
TEST(Channel, ParityAndStopBitCodes)
{
    struct Case { int parity; int stop; tcflag_t expected; bool inputCheck; };
    const Case cases[] = {
        {0, 0, 0, false},
        {1, 0, PARENB | PARODD, true},
        {2, 0, PARENB, true},
        {3, 0, PARENB | PARODD | CMSPAR, true},
        {4, 0, PARENB | CMSPAR, true},
        {0, 1, CSTOPB, false},
        {0, 2, CSTOPB, false},
        // Out of range: what the device had (even parity, two stop bits) stays.
        {9, 5, PARENB | CSTOPB, true},
        {-1, -1, PARENB | CSTOPB, true},
    };
    const tcflag_t mask = PARENB | PARODD | CMSPAR | CSTOPB;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "parity " << c.parity << " stop " << c.stop);
        termios tio{};
        tio.c_cflag = PARENB | CSTOPB | CS7;
        tio.c_iflag = INPCK;
        ApplyLineSettings(tio, 4, c.parity, c.stop);
        EXPECT_EQ(tio.c_cflag & mask, c.expected);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.inputCheck);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    }
}

TEST(Channel, ConfigureClosesAnOpenChannel)
{
    PtyPair pty;
    VELTComPort port;
    port.Configure(SettingsFor(pty.Path()));
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(port.IsOpen());
    port.Configure(SettingsFor(pty.Path()));
    EXPECT_FALSE(port.IsOpen());
    uint8_t frame[3] = {7, 5, 0x51};
    int32_t length = 3;
    EXPECT_EQ(port.Write(frame, length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(pty.Receive(1, 50).empty());
}

TEST(Channel, WriteDropsStaleInputSoTheReplyBelongsToTheRequest)
{
    PtyPair pty;
    VELTComPort port;
    port.Configure(SettingsFor(pty.Path()));
    ASSERT_EQ(port.Open(), 0);

    pty.Send({0xAA, 0xBB, 0xCC});   // late bytes of an earlier exchange
    std::this_thread::sleep_for(milliseconds(20));
    uint8_t frame[3] = {7, 5, 0x51};
    int32_t length = 3;
    ASSERT_EQ(port.Write(frame, length), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(pty.Receive(3), (std::vector<uint8_t>{7, 5, 0x51}));

    pty.Send({1, 2, 3, 4});
    uint8_t reply[4] = {};
    length = 4;
    ASSERT_EQ(port.Read(reply, length), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(Channel, ReadOfFiveOfEightBytesFailsWithTheCountAfterTheIntervalTimeOut)
{
    PtyPair pty;
    VELTComPort port;
    const int timeout = 120;
    port.Configure(SettingsFor(pty.Path(), 4, timeout));
    ASSERT_EQ(port.Open(), 0);

    pty.Send({1, 2, 3, 4, 5});
    uint8_t reply[8] = {};
    int32_t length = 8;
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(reply, length), -1);
    const long elapsed = ElapsedMs(start);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // T after the last byte, never less; well under a second.
    EXPECT_GE(elapsed, timeout);
    EXPECT_LT(elapsed, timeout + 300);
}

TEST(Channel, SilentLineTimesOutAfterTheTotalTimeOut)
{
    PtyPair pty;
    VELTComPort port;
    const int timeout = 100;
    port.Configure(SettingsFor(pty.Path(), 4, timeout));
    ASSERT_EQ(port.Open(), 0);
    uint8_t reply[8] = {};
    int32_t length = 8;
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(reply, length), -1);
    const long elapsed = ElapsedMs(start);
    EXPECT_EQ(length, 0);
    EXPECT_GE(elapsed, timeout + 8);   // T + 1 ms per expected byte, rounded up
    EXPECT_LT(elapsed, timeout + 300);
}

TEST(Channel, BytesTricklingInWithinTheIntervalAreAllCollected)
{
    PtyPair pty;
    VELTComPort port;
    port.Configure(SettingsFor(pty.Path(), 4, 300));
    ASSERT_EQ(port.Open(), 0);
    auto sender = std::async(std::launch::async, [&] {
        for (uint8_t b = 1; b <= 8; ++b) {
            pty.Send({b});
            std::this_thread::sleep_for(milliseconds(15));
        }
    });
    uint8_t reply[8] = {};
    int32_t length = 8;
    EXPECT_EQ(port.Read(reply, length), 0);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(reply[7], 8);
    sender.get();
}

// The interval time-out runs from the last byte that came, not from the
// start of the read: a long reply whose bytes come well within T of each
// other is taken whole even when it ends later than T after the read began.
// Only the sender's own gaps could break the reply; a try in which load made
// one of them longer than half of T proves nothing and is made again.
TEST(Channel, IntervalTimeOutRunsFromTheLastByteNotFromTheStartOfTheRead)
{
    PtyPair pty;
    VELTComPort port;
    const int timeout = 300;
    const int32_t total = 600;   // the total time-out: T + 600 ms
    port.Configure(SettingsFor(pty.Path(), 4, timeout));
    ASSERT_EQ(port.Open(), 0);

    bool judged = false;
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
        SCOPED_TRACE(attempt);
        std::atomic<bool> reading{false};
        auto reader = std::async(std::launch::async, [&] {
            std::vector<uint8_t> reply(static_cast<size_t>(total));
            int32_t length = total;
            reading = true;
            const int32_t r = port.Read(reply.data(), length);
            return std::make_pair(r, length);
        });
        while (!reading)
            std::this_thread::yield();
        // One byte every 40 ms until well past T after the read began, then the rest at once.
        const auto begun = Clock::now();
        auto last = begun;
        long longestGap = 0;
        int sent = 0;
        while (Clock::now() - begun < milliseconds(timeout + 100)) {
            std::this_thread::sleep_for(milliseconds(40));
            pty.Send({static_cast<uint8_t>(sent++)});
            longestGap = std::max(longestGap, ElapsedMs(last));
            last = Clock::now();
        }
        pty.Send(std::vector<uint8_t>(static_cast<size_t>(total - sent), 0x55));
        longestGap = std::max(longestGap, ElapsedMs(last));
        const auto [result, length] = reader.get();
        if (longestGap > timeout / 2)
            continue;   // the sender was held up: not a fair try
        judged = true;
        EXPECT_EQ(result, 0) << "the read gave up after " << length << " of " << total << " bytes";
        EXPECT_EQ(length, total);
    }
    EXPECT_TRUE(judged) << "the sender never kept its 40 ms rhythm";
}

TEST(Channel, UnpluggedDeviceFailsAReadAtOnce)
{
    auto pty = std::make_unique<PtyPair>();
    VELTComPort port;
    port.Configure(SettingsFor(pty->Path(), 4, 2000));
    ASSERT_EQ(port.Open(), 0);

    auto reader = std::async(std::launch::async, [&] {
        uint8_t reply[8] = {};
        int32_t length = 8;
        const auto start = Clock::now();
        const int32_t r = port.Read(reply, length);
        return std::make_pair(r, ElapsedMs(start));
    });
    std::this_thread::sleep_for(milliseconds(50));
    pty->Unplug();
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "read hangs";
    const auto [result, elapsed] = reader.get();
    EXPECT_EQ(result, -1);
    EXPECT_LT(elapsed, 1000);   // far below the 2 s time-out: no waiting on a dead line

    // Later calls fail too, and quickly.
    uint8_t frame[3] = {7, 5, 0x51};
    int32_t length = 3;
    EXPECT_EQ(port.Write(frame, length), -1);
    length = 8;
    uint8_t reply[8];
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(reply, length), -1);
    EXPECT_LT(ElapsedMs(start), 1000);
}

TEST(Channel, OpenFailuresLeaveTheChannelClosedWithTheReason)
{
    PtyPair pty;
    VELTComPort holder;
    holder.Configure(SettingsFor(pty.Path()));
    ASSERT_EQ(holder.Open(), 0);

    struct Case { std::string device; std::string reason; };
    const Case cases[] = {
        {"/dev/veltconfig-no-such-device", "No such file or directory"},
        {pty.Path(), "in use"},
        {"", "no device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        VELTComPort port;
        port.Configure(SettingsFor(c.device));
        EXPECT_EQ(port.Open(), -1);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastError().find(c.reason), std::string::npos) << port.LastError();
        uint8_t frame[1] = {0};
        int32_t length = 1;
        EXPECT_EQ(port.Write(frame, length), -1);
    }

    // Once the holder lets go, the port opens again.
    holder.Close();
    VELTComPort port;
    port.Configure(SettingsFor(pty.Path()));
    EXPECT_EQ(port.Open(), 0) << port.LastError();
    EXPECT_TRUE(port.LastError().empty());
}

TEST(Channel, WriteKeepsTheMinimumGap)
{
    PtyPair pty;
    VELTComPort port;
    PortSettings s = SettingsFor(pty.Path());
    s.minGap = 60;
    port.Configure(s);
    ASSERT_EQ(port.Open(), 0);
    uint8_t frame[3] = {7, 5, 0x51};
    int32_t length = 3;
    ASSERT_EQ(port.Write(frame, length), 0);
    const auto start = Clock::now();
    length = 3;
    ASSERT_EQ(port.Write(frame, length), 0);
    EXPECT_GE(ElapsedMs(start), 55);
}

} // namespace
