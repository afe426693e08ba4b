// Check byte, request frames, model table and the decoding of replies into
// the sensor record: pure functions, no line needed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "link/Dev.h"

namespace {

// Copies n bytes starting at p into a vector, so raw arrays can be compared with vector literals
// and printed in full when an expectation fails.
std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

TEST(CheckByte, MaximDowCheckValueAndEmptyInput)
{
    const char* check = "123456789";
    EXPECT_EQ(Crc8(reinterpret_cast<const uint8_t*>(check), std::strlen(check)), 0xA1);
    // With n of 0 the result must be 0x00, even with a null pointer, so Crc8 must not touch p when
    // there is nothing to read.
    EXPECT_EQ(Crc8(nullptr, 0), 0x00);
    // Appending the check byte gives a remainder of zero, as the sensors verify it.
    uint8_t frame[8] = {0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The check byte covers only the first seven bytes; running Crc8 over all eight, check byte
    // included, must then give zero.
    frame[7] = Crc8(frame, 7);
    EXPECT_EQ(Crc8(frame, 8), 0x00);
}

TEST(Frames, RequestsAreBuiltByteForByte)
{
    // An identify frame is three bytes: the address, command 5 and the check byte.
    const auto identify = IdentifyFrame(7);
    EXPECT_EQ(Bytes(identify.data(), identify.size()), (std::vector<uint8_t>{0x07, 0x05, 0x51}));

    struct Case { std::array<uint8_t, 8> frame; std::vector<uint8_t> expected; };
    // Request frames are eight bytes: address, command, sub-command, argument, three more data
    // bytes, and the check byte over the first seven.
    const Case cases[] = {
        {RequestFrame(1, CmdQuery, SubStatus, 0), {0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x1D}},
        {RequestFrame(BroadcastAddress, CmdLineCommand, LineSetSpeed, 4),
         {0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(c.frame.data(), c.frame.size()), c.expected);

    // The two extra arguments land in bytes 3 and 4, and the check byte is still computed over
    // bytes 0 to 6.
    const auto write = RequestFrame(3, CmdWriteSettings, SubSettings, 0x4A, 0x85);
    EXPECT_EQ(write[0], 3);
    EXPECT_EQ(write[1], CmdWriteSettings);
    EXPECT_EQ(write[3], 0x4A);
    EXPECT_EQ(write[4], 0x85);
    EXPECT_EQ(write[7], Crc8(write.data(), 7));
}

// Keeps every text sent to each panel index, in order, so a test can see which panel got which
// text and how often; panel 0 takes the model name and panel 1 the firmware line.
class RecordingPanels : public StatusPanels {
public:
    void SetPanelText(int panel, const std::string& text) override { shown[panel].push_back(text); }
    std::map<int, std::vector<std::string>> shown;
};

struct RecordFixture : testing::Test {
    VELTComPort port;
    VELTDORSA1 record{1, port};
    RecordingPanels panels;
    // supplyOffset is set here for every test, because DecodeInfo and DecodeHardwareVariant change
    // it and its value would otherwise carry over from one test to the next.
    void SetUp() override
    {
        record.panels = &panels;
        supplyOffset = 1.44f;
    }
};

TEST_F(RecordFixture, StartValues)
{
    EXPECT_EQ(record.address, 1);
    EXPECT_EQ(record.previousMode, 255);
    EXPECT_EQ(record.typeCode, 0);
    EXPECT_EQ(record.mode, 0);
    EXPECT_EQ(record.signalValue, 0);
    EXPECT_EQ(&record.port, &port);
}

TEST_F(RecordFixture, IdentityKeepsKnownCodesAndShowsTheirNames)
{
    struct Case { uint8_t code; bool known; std::string name; Family family; };
    const Case cases[] = {
        {10, true, "TORVAN-50(compatibility)", Family::Compatibility},
        {19, true, "TORVAN-500(compatibility)", Family::Compatibility},
        {21, true, "TORVAN-B50", Family::BSeries},
        {31, true, "TORVAN-B300", Family::BSeries},
        {32, true, "Transmitter", Family::Transmitter},
        {33, true, "", Family::Unnamed},
        {37, true, "", Family::Unnamed},
        {41, true, "TORVAN-A50", Family::ASeries},
        {45, true, "TORVAN-A500", Family::ASeries},
        {20, false, "", Family::Foreign},
        {0, false, "", Family::Foreign},
        {255, false, "", Family::Foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        // A sentinel of 42 shows whether RecordIdentity overwrote typeCode: an unknown code must
        // leave it at 42.
        record.typeCode = 42;
        panels.shown.clear();
        record.RecordIdentity(c.code);
        EXPECT_EQ(FamilyOf(c.code), c.family);
        EXPECT_EQ(record.typeCode, c.known ? c.code : 42);
        if (c.known)
            EXPECT_EQ(panels.shown[0], std::vector<std::string>{c.name});
        else
            EXPECT_TRUE(panels.shown.empty());
    }
    // Exactly 20 of the 256 byte values count as known type codes, so the table above is only a
    // sample of them.
    int known = 0;
    for (int code = 0; code < 256; ++code)
        known += IsKnownTypeCode(static_cast<uint8_t>(code)) ? 1 : 0;
    EXPECT_EQ(known, 20);
}

TEST_F(RecordFixture, TransmitterNameFollowsTheTextTable)
{
    const RecordTexts saved = recordTexts();
    recordTexts().modelTransmitter = "Emetteur";
    record.RecordIdentity(32);
    // The table is put back before the expectation is checked, so a failed check cannot leave the
    // changed text behind for later tests.
    recordTexts() = saved;
    EXPECT_EQ(panels.shown[0], std::vector<std::string>{"Emetteur"});
}

TEST_F(RecordFixture, StatusDecoding)
{
    record.signalValue = 77;
    // thresholdStep comes from the low nibble of byte A (0x5A gives 10, 0xFF gives 15), letter
    // from the low three bits of byte B (0x2B gives 3, 0x17 gives 7), and supplyRaw is byte D.
    record.DecodeStatus(0x5A, 0x2B, 0x80, 0x64);
    EXPECT_EQ(record.thresholdStep, 10);
    EXPECT_EQ(record.speed, 1);
    EXPECT_EQ(record.mode, 1);
    EXPECT_EQ(record.letter, 3);
    EXPECT_EQ(record.alarm, 1);
    EXPECT_EQ(record.supplyState, 0);
    EXPECT_EQ(record.receivedLevel, 128);
    EXPECT_EQ(record.signalValue, 77);   // level flag set: the signal keeps its value
    EXPECT_FLOAT_EQ(record.supplyRaw, 100.0f);

    // Level flag clear: byte C is the signal value and the level stays.
    record.DecodeStatus(0xFF, 0x17, 0x33, 0xFF);
    EXPECT_EQ(record.signalValue, 0x33);
    EXPECT_EQ(record.receivedLevel, 128);
    EXPECT_EQ(record.thresholdStep, 15);
    EXPECT_EQ(record.speed, 3);
    EXPECT_EQ(record.mode, 3);
    EXPECT_EQ(record.letter, 7);
    EXPECT_EQ(record.alarm, 0);   // bit 4 is not the alarm
    EXPECT_FLOAT_EQ(record.supplyRaw, 255.0f);

    struct Case { uint8_t b; int supplyState; };
    // supplyState is taken from the top two bits of byte B: 0xC0 gives 3, 0x80 gives 2, 0x40 gives
    // 1 and 0x00 gives 0.
    for (const Case c : {Case{0xC0, 3}, Case{0x40, 1}, Case{0x80, 2}, Case{0x00, 0}}) {
        record.DecodeStatus(0, c.b, 0, 0);
        EXPECT_EQ(record.supplyState, c.supplyState) << std::hex << int(c.b);
    }
}

TEST_F(RecordFixture, InfoSetsFirmwareAndSupplyOffsetByVariant)
{
    struct Case { uint8_t variant; float offset; };
    // Only variant 0 changes the offset, to 2.16; every case first resets it to 1.44.
    const Case cases[] = {{0, 2.16f}, {1, 1.44f}, {2, 1.44f}, {5, 1.44f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        supplyOffset = 1.44f;
        panels.shown.clear();
        record.DecodeInfo(3, 7, c.variant);
        EXPECT_EQ(record.firmwareMajor, 3);
        EXPECT_EQ(record.firmwareMinor, 7);
        EXPECT_EQ(record.hardwareVariant, c.variant);
        EXPECT_FLOAT_EQ(supplyOffset, c.offset);
        EXPECT_EQ(panels.shown[1], std::vector<std::string>{"Firmware: 3.7"});
    }
    // An unknown variant keeps whatever offset was in force.
    supplyOffset = 2.16f;
    record.DecodeHardwareVariant(9);
    EXPECT_FLOAT_EQ(supplyOffset, 2.16f);
}

TEST_F(RecordFixture, SupplyVolts)
{
    record.DecodeStatus(0, 0, 0, 100);
    // Byte D of 100 works out to 100 * 5/1024 * 4 * 9.46 = 18.477 V, plus 0.6 and the offset of
    // 1.44, which is about 20.52 V.
    EXPECT_NEAR(record.SupplyVolts(), 100 * 5.0 / 1024 * 4 * 9.46 + 0.6 + 1.44, 1e-4);
    // Variant 0 raises the offset to 2.16, so the same raw value now reads 0.72 V higher, about
    // 21.24 V.
    record.DecodeHardwareVariant(0);
    EXPECT_NEAR(record.SupplyVolts(), 100 * 5.0 / 1024 * 4 * 9.46 + 0.6 + 2.16, 1e-4);
}

} // namespace
