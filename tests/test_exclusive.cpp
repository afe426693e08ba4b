// Two threads share one channel, as the window thread and the poll worker do:
// every reply must reach the thread whose request it answers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SimFixture.h"

namespace {

class Exclusive : public SimLineFixture {};

TEST_F(Exclusive, TwoThreadsExchangeThousandsOfFramesWithoutCrossedReplies)
{
    auto receiver = Sensor(1, 42);
    receiver.firmwareMajor = 2;
    receiver.firmwareMinor = 3;
    receiver.signalValue = 11;
    line.AddSensor(receiver);
    auto other = Sensor(7, 10);
    other.firmwareMajor = 4;
    other.firmwareMinor = 9;
    other.signalValue = 99;
    line.AddSensor(other);
    OpenChannel(4, 300);

    const int perThread = 1000;
    std::atomic<int> failures{0}, crossed{0};

    // The poll worker's side: status and information queries to sensor 1.
    std::thread poller([&] {
        VELTDORSA1 own(1, port);
        ReplyData out{};
        for (int i = 0; i < perThread; ++i) {
            const bool info = i % 2 == 0;
            if (own.Query(1, info ? SubInfo : SubStatus, 0, out) != ResultOk) {
                ++failures;
                continue;
            }
            if (info ? (out[1] != 2 || out[2] != 3) : out[3] != 11)
                ++crossed;
        }
    });
    // The window thread's side: identification and settings writes to sensor 7.
    ReplyData out{};
    for (int i = 0; i < perThread; ++i) {
        if (i % 2 == 0) {
            if (record.Identify(7, out) != ResultOk)
                ++failures;
            else if (out[1] != 10)
                ++crossed;
        } else {
            const uint8_t step = static_cast<uint8_t>(i % 16);
            if (record.WriteSettings(7, SubSettings, step, 0x80 | 5, 0, 0, out) != ResultOk)
                ++failures;
            else if (out[1] != step || out[2] != (0x80 | 5))
                ++crossed;
        }
    }
    poller.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(crossed.load(), 0);
    EXPECT_EQ(line.Heard().size(), static_cast<size_t>(2 * perThread));
}

} // namespace
