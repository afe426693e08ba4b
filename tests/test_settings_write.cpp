// The settings-write core: the two bytes, the write repeated once, the echo
// rules and the address commands, over a simulated line, checked by what the
// line heard.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "SimFixture.h"
#include "adjust/SettingsWrite.h"
#include "adjust/ThresholdScale.h"

namespace {

using veltsim::Fault;
using Bytes = std::vector<uint8_t>;

// An 8-byte request frame from its first seven bytes, check byte appended.
Bytes Frame(Bytes seven)
{
    seven.push_back(Crc8(seven.data(), seven.size()));
    return seven;
}

std::vector<Bytes> HeardBytes(const veltsim::SimLine& line)
{
    std::vector<Bytes> frames;
    for (const auto& h : line.Heard())
        frames.push_back(h.bytes);
    return frames;
}

TEST(SettingsBytes, LetterByteByModel)
{
    struct Case {
        uint8_t type;
        int letter;
        std::optional<uint8_t> byte;
    } cases[] = {
        {10, 2, 0x82}, {10, 3, 0x83}, {16, 0, 0x80}, {17, 2, 0x82}, {18, 7, 0x87}, {19, 5, 0x85}, {19, 7, 0x87},
        {41, 2, 0x02}, {41, 3, 0x03}, {42, 7, 0x07}, {45, 0, 0x00}, {45, 7, 0x07},
        // no letter byte: B series, transmitter, unnamed, foreign, unknown yet
        {21, 2, std::nullopt}, {31, 2, std::nullopt}, {32, 2, std::nullopt}, {33, 2, std::nullopt},
        {20, 2, std::nullopt}, {46, 2, std::nullopt}, {0, 2, std::nullopt}, {9, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsByteB(c.type, c.letter), c.byte) << int(c.type) << " letter " << c.letter;
    EXPECT_TRUE(CanWriteSettings(32));
    EXPECT_TRUE(CanWriteSettings(17));
    EXPECT_FALSE(CanWriteSettings(22));
}

TEST(SettingsBytes, ByteAComposition)
{
    EXPECT_EQ(SettingsByteA(0, 1, 9), 0x19);
    EXPECT_EQ(SettingsByteA(1, 2, 15), 0x6F);
    EXPECT_EQ(SettingsByteA(3, 0, 0), 0xC0);
    EXPECT_EQ(SettingsByteA(0, 2, 7), 0x27);
}

TEST(ThresholdScale, ClickRuleAgainstTheArrow)
{
    struct Case {
        int step, arrowY, clickY;
        std::optional<int> result;
    } cases[] = {
        {5, 200, 201, 6},   // just below the arrow: one step down the scale
        {5, 200, 200, 4},   // level with it counts as above
        {5, 200, 195, 4},
        {5, 200, 0, 4},
        {5, 200, 349, 6},
        {5, -30, 0, 6},     // the arrow above the click area's top
        {15, 200, 300, std::nullopt},
        {0, 200, 10, std::nullopt},
        {0, 200, 201, 1},
        {15, 200, 199, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickedStep(c.step, c.arrowY, c.clickY), c.result) << c.step << " " << c.arrowY << " " << c.clickY;
}

TEST(ThresholdScale, StepPlacesMapBackToTheirSteps)
{
    // a 350-pixel gauge at 66 and an 18-pixel slider, as in the window
    for (int step = 0; step < 16; ++step) {
        const int top = step == 15 ? 66 + 350 - 18 : 66 + 13 + 22 * step;
        EXPECT_EQ(StepFromSliderTop(66, top), step);
    }
    EXPECT_EQ(StepFromSliderTop(66, 66 + 400), 15);   // kept in range
    EXPECT_EQ(StepFromSliderTop(66, 10), 0);
    EXPECT_EQ(ReleasedSliderTop(20, 18, 66, 350), 67);
    EXPECT_EQ(ReleasedSliderTop(410, 18, 66, 350), 398);
    EXPECT_EQ(ReleasedSliderTop(200, 18, 66, 350), 200);
    EXPECT_EQ(DraggedSliderTop(200, 18, 66, 350, 30, 5), 225);
    EXPECT_EQ(DraggedSliderTop(40, 18, 66, 350, 30, 5), 40);   // outside: stays
}

class SettingsWrite : public SimLineFixture {
protected:
    // The window's time-out: a loaded machine may answer late, never a wrong answer.
    static constexpr int kTimeout = 300;

    // A receiver at address 1 with mode 0, speed range 1, step 4, letter code 2,
    // and the record as a selection would have read it.
    void Receiver(int typeCode, int address = 1)
    {
        auto s = Sensor(address, typeCode);
        s.mode = 0;
        s.speedRange = 1;
        s.thresholdStep = 4;
        s.letter = 2;
        line.AddSensor(s);
        OpenChannel(4, kTimeout);
        record.address = static_cast<uint16_t>(address);
        record.typeCode = static_cast<uint8_t>(typeCode);
        record.mode = 0;
        record.speed = 1;
        record.thresholdStep = 4;
        record.letter = 2;
    }
};

TEST_F(SettingsWrite, ThresholdSpeedAndModeSendRecordBytesWithOneFieldReplaced)
{
    struct Case {
        const char* what;
        int type;
        WriteOutcome (*write)(VELTDORSA1&, int);
        int value;
        Bytes frame;
    } cases[] = {
        {"step 9, A series", 41, WriteThreshold, 9, Frame({1, 3, 3, 0x19, 0x02, 0, 0})},
        {"step 9, compatibility", 17, WriteThreshold, 9, Frame({1, 3, 3, 0x19, 0x82, 0, 0})},
        {"speed 2, A series", 42, WriteSpeedRange, 2, Frame({1, 3, 3, 0x24, 0x02, 0, 0})},
        {"speed 0, compatibility", 18, WriteSpeedRange, 0, Frame({1, 3, 3, 0x04, 0x82, 0, 0})},
        {"alignment mode", 43, WriteMode, 1, Frame({1, 3, 3, 0x54, 0x02, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line.RemoveSensor(1);
        line.ClearHeard();
        Receiver(c.type);
        EXPECT_EQ(c.write(record, c.value), WriteOutcome::Confirmed);
        EXPECT_EQ(HeardBytes(line), std::vector<Bytes>{c.frame});
        // the record holds what the sensor echoed, which is what it now has
        const auto held = line.Sensor(1);
        ASSERT_TRUE(held);
        EXPECT_EQ(record.thresholdStep, held->thresholdStep);
        EXPECT_EQ(record.speed, held->speedRange);
        EXPECT_EQ(record.mode.load(), held->mode);
        EXPECT_EQ(record.letter, 2);
    }
}

TEST_F(SettingsWrite, ReceiverLetterIsConfirmedByByteBAlone)
{
    Receiver(42);
    // byte A carries speed bits 3, which the sensor holds as range 2: its
    // echo of byte A differs, its echo of the letter byte matches, and that
    // alone confirms the letter
    record.speed = 3;
    EXPECT_EQ(WriteLetter(record, 7), WriteOutcome::Confirmed);
    EXPECT_EQ(HeardBytes(line), std::vector<Bytes>{Frame({1, 3, 3, 0x34, 0x07, 0, 0})});
    EXPECT_EQ(line.Sensor(1)->speedRange, 2);
    EXPECT_EQ(record.letter, 7);
    // the same echo does not confirm a threshold write, which compares both bytes
    EXPECT_EQ(WriteThreshold(record, 9), WriteOutcome::NotConfirmed);
    EXPECT_EQ(record.thresholdStep, 4);
}

TEST_F(SettingsWrite, TransmitterLetterIsTakenFromTheReply)
{
    auto s = Sensor(12, 32);
    s.letter = 2;
    line.AddSensor(s);
    OpenChannel(4, kTimeout);
    record.address = 12;
    record.typeCode = 32;
    record.letter = 2;
    record.thresholdStep = 9;   // a transmitter's byte A is always 0
    EXPECT_EQ(WriteLetter(record, 4), WriteOutcome::Confirmed);
    EXPECT_EQ(HeardBytes(line), std::vector<Bytes>{Frame({12, 3, 3, 0x00, 0x04, 0, 0})});
    EXPECT_EQ(record.letter, 4);
}

TEST_F(SettingsWrite, RefusedWriteChangesNothing)
{
    Receiver(41);
    line.Update(1, [](auto& s) { s.fault = Fault::NoEcho; });
    EXPECT_EQ(WriteThreshold(record, 9), WriteOutcome::NotConfirmed);
    EXPECT_EQ(WriteSpeedRange(record, 2), WriteOutcome::NotConfirmed);
    EXPECT_EQ(WriteLetter(record, 6), WriteOutcome::NotConfirmed);
    EXPECT_EQ(record.thresholdStep, 4);
    EXPECT_EQ(record.speed, 1);
    EXPECT_EQ(record.letter, 2);
    // one request each: an answer, even a refusing one, is not repeated
    EXPECT_EQ(line.Heard().size(), 3u);
}

TEST_F(SettingsWrite, FailedWriteIsSentTwiceAndChangesNothing)
{
    struct Case {
        Fault fault;
    } cases[] = {{Fault::Silent}, {Fault::BadCheck}, {Fault::BadLetter}};
    Receiver(41);
    for (const auto& c : cases) {
        line.Update(1, [&](auto& s) { s.fault = c.fault; });
        line.ClearHeard();
        const SettingsReply reply = WriteSettingsTwice(record, 0x19, 0x02);
        EXPECT_FALSE(reply.ok);
        const Bytes frame = Frame({1, 3, 3, 0x19, 0x02, 0, 0});
        EXPECT_EQ(HeardBytes(line), (std::vector<Bytes>{frame, frame}));
        EXPECT_EQ(WriteThreshold(record, 9), WriteOutcome::Failed);
        EXPECT_EQ(record.thresholdStep, 4);
    }
}

TEST_F(SettingsWrite, ModelWithoutLetterByteGetsNothing)
{
    for (int type : {21, 22, 23, 31, 35}) {
        line.RemoveSensor(1);
        line.ClearHeard();
        Receiver(type);
        EXPECT_EQ(WriteThreshold(record, 9), WriteOutcome::NoLetterByte);
        EXPECT_EQ(WriteSpeedRange(record, 2), WriteOutcome::NoLetterByte);
        EXPECT_EQ(WriteLetter(record, 5), WriteOutcome::NoLetterByte);
        EXPECT_EQ(WriteMode(record, 1), WriteOutcome::NoLetterByte);
        EXPECT_TRUE(line.Heard().empty()) << type;
        EXPECT_EQ(record.thresholdStep, 4);
    }
}

// What differs between the writers (the close question's single attempt, the
// letter's echo of byte B, the wizard's return to normal mode that does not
// look at the echo) is an option; the frame is the same in every case.
TEST_F(SettingsWrite, OptionsChooseTheAttemptsAndWhatConfirms)
{
    struct Case {
        const char* what;
        Fault fault;
        WriteOptions options;
        WriteOutcome outcome;
        size_t requests;
        int mode;   // the record's mode afterwards
    } cases[] = {
        {"one attempt, silent", Fault::Silent, {.attempts = 1}, WriteOutcome::Failed, 1, 0},
        {"two attempts, silent", Fault::Silent, {}, WriteOutcome::Failed, 2, 0},
        {"one attempt, echoed", Fault::None, {.attempts = 1}, WriteOutcome::Confirmed, 1, 1},
        {"both bytes, refused", Fault::NoEcho, {}, WriteOutcome::NotConfirmed, 1, 0},
        // the refusal echoes the letter byte held, which is the one sent: byte B
        // alone confirms, and the record takes the mode the sensor echoed
        {"byte B, refused", Fault::NoEcho, {.echo = EchoRule::ByteB}, WriteOutcome::Confirmed, 1, 0},
        {"not looked at, refused", Fault::NoEcho, {.echo = EchoRule::NotLookedAt}, WriteOutcome::Answered, 1, 0},
        {"not looked at, taken", Fault::None, {.echo = EchoRule::NotLookedAt}, WriteOutcome::Answered, 1, 0},
        {"not looked at, silent", Fault::Silent, {.echo = EchoRule::NotLookedAt}, WriteOutcome::Failed, 2, 0},
    };
    const Bytes frame = Frame({1, 3, 3, 0x54, 0x02, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line.RemoveSensor(1);
        line.ClearHeard();
        Receiver(43);
        line.Update(1, [&](auto& s) { s.fault = c.fault; });
        EXPECT_EQ(WriteMode(record, 1, c.options), c.outcome);
        EXPECT_EQ(HeardBytes(line), std::vector<Bytes>(c.requests, frame));
        EXPECT_EQ(record.mode.load(), c.mode);
        EXPECT_EQ(record.speed, 1);
        EXPECT_EQ(record.thresholdStep, 4);
        EXPECT_EQ(record.letter, 2);
    }
}

TEST_F(SettingsWrite, OneWriteCarriesSeveralFieldsAndATransmitterOnlyItsLetter)
{
    Receiver(42);
    EXPECT_EQ(WriteChange(record, {.speed = 2, .step = 11, .letterCode = 6}), WriteOutcome::Confirmed);
    EXPECT_EQ(HeardBytes(line), std::vector<Bytes>{Frame({1, 3, 3, 0x2B, 0x06, 0, 0})});
    EXPECT_EQ(record.speed, 2);
    EXPECT_EQ(record.thresholdStep, 11);
    EXPECT_EQ(record.letter, 6);
    EXPECT_EQ(record.mode.load(), 0);
    EXPECT_EQ(line.Sensor(1)->letter, 6);

    auto s = Sensor(12, 32);
    s.letter = 2;
    line.AddSensor(s);
    record.address = 12;
    record.typeCode = 32;
    line.ClearHeard();
    const SettingsChange refused[] = {{.mode = 1}, {.speed = 1}, {.step = 3}, {.step = 3, .letterCode = 4}};
    for (const auto& change : refused)
        EXPECT_EQ(WriteChange(record, change), WriteOutcome::NoLetterByte);
    EXPECT_TRUE(line.Heard().empty());
    EXPECT_EQ(line.Sensor(12)->letter, 2);
}

TEST_F(SettingsWrite, SetAddressOnceAndResetToZeroWithOneRetry)
{
    Receiver(41, 0);
    EXPECT_TRUE(SetLineAddress(record, 7));
    EXPECT_EQ(HeardBytes(line), std::vector<Bytes>{Frame({0, 0, 0, 7, 0, 0, 0})});
    EXPECT_TRUE(line.Sensor(7));
    EXPECT_EQ(record.address.load(), 0);   // the caller applies the new address

    // no answer: set is not repeated, reset is repeated once
    record.address = 5;
    line.ClearHeard();
    EXPECT_FALSE(SetLineAddress(record, 9));
    EXPECT_FALSE(ResetLineAddress(record));
    const Bytes reset = Frame({5, 0, 3, 0, 0, 0, 0});
    EXPECT_EQ(HeardBytes(line), (std::vector<Bytes>{Frame({5, 0, 0, 9, 0, 0, 0}), reset, reset}));

    record.address = 7;
    line.ClearHeard();
    EXPECT_TRUE(ResetLineAddress(record));
    EXPECT_EQ(HeardBytes(line), std::vector<Bytes>{Frame({7, 0, 3, 0, 0, 0, 0})});
    EXPECT_TRUE(line.Sensor(0));
}

TEST_F(SettingsWrite, LineReturnsToWorkingSpeedThroughTheProbingSpeed)
{
    // a sensor fresh at address 0 listens at 1200 baud
    line.AddSensor(Sensor(0, 41, 1200));
    OpenChannel(4, kTimeout);
    PortSettings settings;
    settings.deviceName = line.DevicePath();
    settings.speedCode = 4;
    settings.timeout = kTimeout;

    std::vector<std::string> steps;
    LineReturnHooks hooks;
    hooks.pause = [&] { steps.push_back("pause"); };
    hooks.resume = [&] { steps.push_back(port.IsOpen() ? "resume open" : "resume closed"); };
    hooks.wait = [&](int ms) {
        steps.push_back("wait " + std::to_string(ms) + " at " + std::to_string(BaudOfSpeedCode(port.SpeedCode())) +
                        (port.IsOpen() ? " open" : " closed"));
    };
    ReturnLineToWorkingSpeed(port, settings, record, hooks);

    EXPECT_EQ(steps, (std::vector<std::string>{"pause", "wait 300 at 19200 open", "wait 300 at 19200 closed",
                                               "wait 300 at 1200 open", "wait 300 at 19200 open",
                                               "resume open"}));
    const auto heard = line.Heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].bytes, (Bytes{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5}));
    EXPECT_EQ(heard[0].baud, 1200);
    EXPECT_EQ(settings.speedCode, 4);
    EXPECT_EQ(settings.timeout, LineReturnTimeout);
    EXPECT_EQ(port.Timeout(), LineReturnTimeout);
    // the sensor now answers at the working speed
    ReplyData out{};
    EXPECT_EQ(record.Identify(0, out), ResultOk);
    EXPECT_EQ(line.Sensor(0)->baud, 19200);
}

// The 1200-baud part runs with the line-return time-out of 450 ms whatever
// the channel's working time-out was: nobody answers the broadcast, so the
// channel waits that long for a reply before it goes back to 19200 baud. The
// steps are stamped on this thread, around the exchange; load can only make
// the span between them longer.
// The broadcast of the return goes out at the probing speed, between the
// two opens, and waits for no reply: no sensor answers a broadcast, so its
// time-out is not waited out (it waits only for its own wire time).
TEST_F(SettingsWrite, ReturnBroadcastsAtTheProbingSpeedBetweenTheTwoOpens)
{
    constexpr int kWorkingTimeout = 60;
    line.AddSensor(Sensor(0, 41, 1200));
    OpenChannel(4, kWorkingTimeout);
    PortSettings settings;
    settings.deviceName = line.DevicePath();
    settings.speedCode = 4;
    settings.timeout = kWorkingTimeout;

    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> slowOpen, fastOpen;   // the waits after each Open
    LineReturnHooks hooks;
    hooks.wait = [&](int) {
        if (!port.IsOpen())
            return;
        if (BaudOfSpeedCode(port.SpeedCode()) == 1200)
            slowOpen = Clock::now();
        else if (slowOpen && !fastOpen)
            fastOpen = Clock::now();
    };
    ReturnLineToWorkingSpeed(port, settings, record, hooks);

    ASSERT_TRUE(slowOpen && fastOpen);
    const auto heard = line.Heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].baud, 1200);
    EXPECT_EQ(heard[0].bytes[0], BroadcastAddress);
    EXPECT_GE(heard[0].at, *slowOpen);
    EXPECT_LE(heard[0].at, *fastOpen);
    // The working speed keeps the return's longer time-out.
    EXPECT_EQ(port.Timeout(), LineReturnTimeout);
}

}  // namespace
