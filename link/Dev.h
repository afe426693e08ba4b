// Dev: the sensor protocol and the sensor record.
//
// Every request is one frame written to the line followed by one fixed
// 8-byte reply, checked with CRC-8/MAXIM-DOW and by its reply letter.
// The record VELTDORSA1 holds everything known of the one sensor the
// program works with.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Veltline.h"

// ---- frames ----

// Command codes (request byte 1).
enum : uint8_t {
    CmdLineCommand = 0,
    CmdQuery = 2,
    CmdWriteSettings = 3,
    CmdIdentify = 5,
};

// Sub-codes.
enum : uint8_t {
    SubInfo = 2,          // Query: firmware and hardware variant
    SubStatus = 3,        // Query: status bytes A..D
    SubSettings = 3,      // WriteSettings
    LineSetAddress = 0,   // LineCommand: new address 1..31
    LineSetSpeed = 1,     // LineCommand: speed code, broadcast to 255
    LineResetAddress = 3, // LineCommand: address 0
};

// Reply letters (reply byte 1).
enum : uint8_t {
    LetterIdentify = 'F',
    LetterQuery = 'B',
    LetterWriteSettings = 'C',
    LetterLineCommand = '@',
};

constexpr uint8_t BroadcastAddress = 255;

// Results of every request operation; callers test zero or non-zero.
enum : int32_t {
    ResultOk = 0,
    ResultLinkError = -1,   // not written completely, short reply, time-out, channel closed
    ResultBadCheck = -2,    // 8 bytes arrived with a wrong check byte
    ResultBadLetter = -3,   // right check byte, but the reply letter is not the expected one
    ResultLate = -4,        // a reply came, but only after the time-out (LastLateReply says how late),
                            // or in a probe so late that it may be the failed probe's before
};

// CRC-8/MAXIM-DOW (poly 0x31 reflected as 0x8C, init 0, no final xor).
uint8_t Crc8(const uint8_t* data, size_t length);

// Reply bytes 2..7: [0] reply byte 2, [1..4] d0..d3, [5] check byte.
using ReplyData = std::array<uint8_t, 6>;

// Request frames, built as the line carries them (check byte included).
std::array<uint8_t, 3> IdentifyFrame(uint8_t address);
std::array<uint8_t, 8> RequestFrame(uint8_t address, uint8_t command, uint8_t sub,
                                    uint8_t a0, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0);

// ---- the model table ----

enum class Family { Foreign, Compatibility, BSeries, Transmitter, Unnamed, ASeries };

constexpr uint8_t TransmitterTypeCode = 32;

Family FamilyOf(uint8_t typeCode);
bool IsKnownTypeCode(uint8_t typeCode);
// Model name shown for a type code; "Transmitter" comes from the text table,
// unnamed models have an empty name, a foreign code has none (empty).
std::string ModelName(uint8_t typeCode);

// ---- texts and status-bar panels the record reports to ----

// The record's two texts; the text table switches them with the language.
struct RecordTexts {
    std::string modelTransmitter = "Transmitter";
    std::string firmwarePrefix = "Firmware: ";
};
RecordTexts& recordTexts();

// Where the record shows the model name (panel 0) and firmware (panel 1).
// The window implements it; veltctl and the tests may leave it unset.
class StatusPanels {
public:
    virtual ~StatusPanels() = default;
    virtual void SetPanelText(int panel, const std::string& text) = 0;
};

// ---- the sensor record ----

class VELTMBDevice {
public:
    VELTMBDevice(uint16_t address, VELTComPort& port) : port(port), address(address) {}
    virtual ~VELTMBDevice() = default;
    virtual void Reserved() = 0;   // kept for the device family; no caller uses it

    VELTComPort& port;
    // Read by the poll worker at every poll, written by the window thread.
    std::atomic<uint16_t> address;
};

// Receiver-supply offset in volts, set from the hardware variant.
extern float supplyOffset;

class VELTDORSA1 : public VELTMBDevice {
public:
    VELTDORSA1(uint16_t address, VELTComPort& port) : VELTMBDevice(address, port) {}
    void Reserved() override {}

    // Request operations. The target address is always explicit; the output
    // area is written only on ResultOk.
    //
    // A reply is never taken for a request it does not answer. A request
    // whose reply has not come within the time-out listens one time-out more
    // before it fails: a reply that comes then is late (ResultLate, with
    // LastLateReply on the port) and is read off the line, so the next
    // request starts on a quiet line. An exchange therefore lasts at most
    // about two time-outs. Probes (see probing) fail at the time-out
    // without listening on, so that a search of silent addresses costs one
    // time-out each; the probe after a failed one then takes only a reply
    // that begins as soon as the wire allows, and fails another with
    // ResultLate after the line has fallen quiet. A request that follows a
    // failed probe and is no probe first waits out the probe's late reply.
    // A broadcast (address 255) reads no reply and fails with
    // ResultLinkError: it waits, through the channel's wait hook, until
    // the request has left the wire (rounded down, plus 1 ms) and 30 ms
    // more for the sensors to take it in.
    int32_t Identify(uint8_t address, ReplyData& out);
    int32_t Query(uint8_t address, uint8_t sub, uint8_t arg, ReplyData& out);
    int32_t WriteSettings(uint8_t address, uint8_t sub, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                          ReplyData& out);
    int32_t LineCommand(uint8_t address, uint8_t sub, uint8_t arg, ReplyData& out);

    // Stores a known type code and shows its model name; a foreign code changes nothing.
    void RecordIdentity(uint8_t d0);
    // Fills the status fields from the status bytes A..D.
    void DecodeStatus(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // Firmware version (d0, d1) and hardware variant (d3) with its supply offset.
    void DecodeFirmware(uint8_t d0, uint8_t d1);
    void DecodeHardwareVariant(uint8_t d3);
    void DecodeInfo(uint8_t d0, uint8_t d1, uint8_t d3);
    // Receiver supply in volts from supplyRaw and supplyOffset.
    float SupplyVolts() const;

    StatusPanels* panels = nullptr;
    // Set by the searches around their probes (see the request operations).
    bool probing = false;

    uint8_t typeCode = 0;
    uint8_t alarm = 0;
    std::atomic<int32_t> mode{0};   // read by the poll worker to choose its request
    int32_t letter = 0;
    float supplyRaw = 0.0f;
    int32_t signalValue = 0;
    int32_t supplyState = 0;
    int32_t receivedLevel = 0;
    bool levelFlag = false;         // byte C of the last decoding carried receivedLevel
    int32_t previousMode = 255;
    int32_t speed = 0;
    uint8_t thresholdStep = 0;
    int32_t hardwareVariant = 0;
    int32_t firmwareMajor = 0;
    int32_t firmwareMinor = 0;

private:
    int32_t Exchange(const uint8_t* frame, int32_t length, uint8_t letter, ReplyData& out);
    void ShowPanel(int panel, const std::string& text);
};

// Status byte B bit 5: byte C carries the received level instead of the signal value.
inline bool LevelFlag(uint8_t b) { return (b & 0x20) != 0; }

// The fields of a status reply's bytes A..D: A holds mode (bits 7..6), speed
// range (5..4) and threshold step (3..0); B the supply state (7..6), the
// level flag (5), the alarm (3) and the letter (2..0); C is the received
// level when the flag is set, else the signal value; D the raw supply figure.
struct StatusFields {
    uint8_t thresholdStep = 0, speed = 0, mode = 0, letter = 0, alarm = 0, supplyState = 0;
    bool levelRead = false;
    uint8_t c = 0;
    uint8_t supplyRaw = 0;
};
inline StatusFields DecodeStatusBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    StatusFields f;
    f.thresholdStep = a & 0x0F;
    f.speed = (a >> 4) & 0x03;
    f.mode = (a >> 6) & 0x03;
    f.letter = b & 0x07;
    f.alarm = (b >> 3) & 0x01;
    f.supplyState = (b >> 6) & 0x03;
    f.levelRead = LevelFlag(b);
    f.c = c;
    f.supplyRaw = d;
    return f;
}
