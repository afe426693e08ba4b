// SettingsWrite: changing a sensor's settings, without any window code.
//
// A settings write is one WriteSettings request (sub-code 3) that carries the
// sensor's whole status byte A (mode, speed range, threshold step) and its
// letter byte B, built from the record with the changed fields replaced. The sensor
// echoes the bytes it now holds; only an echoed value is stored in the
// record. The address of a sensor is changed with LineCommand requests.
//
// The window's handlers (adjust/, the alignment button, wizard/), veltctl
// and the tests all run on these functions, so they send exactly the same
// bytes: WriteChange alone builds the two bytes of a settings write, and the
// callers choose only what differs (attempts, echo rule) by WriteOptions.
//
// Threads
// -------
// * Every function here runs on the caller's thread: the window thread in the
//   program, main() in veltctl. None of them touches a widget or shows a
//   message; the caller shows "Connection failed." and the like.
// * Each request takes the channel's exchange lock for its own exchange, so a
//   write and a poll of the poll worker never mix on the line; the worker may
//   keep polling between the two attempts of a write.
// * ReturnLineToWorkingSpeed closes and reopens the channel (Configure, Open
//   and Close are the controlling thread's, see link/Veltline.h): the caller
//   must stop any other thread that talks to the line first, through the
//   pause hook (the window pauses its poll worker between two polls).
// * The record's fields are written here on the caller's thread, as the
//   window thread's handlers write them elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "link/Dev.h"
#include "link/Veltline.h"

// ---- the two bytes ----

// Byte B of a settings write for a receiver: the letter code (0..7, bits 2..0)
// with bit 7 set for the compatibility models (type codes 10, 16..19) and
// clear for the A series (41..45). No byte for any other model: their letter
// byte is not known, so nothing may be written to them.
std::optional<uint8_t> SettingsByteB(uint8_t typeCode, int letterCode);

// Byte A of a settings write: mode × 64 + speed × 16 + step (each field
// masked to its bits: mode 7..6, speed 5..4, step 3..0).
uint8_t SettingsByteA(int mode, int speed, int step);

// Byte A as the record holds it (mode, speed range, threshold step).
uint8_t RecordByteA(const VELTDORSA1& record);

// Whether the model has a known letter byte: a receiver that takes writes of
// its threshold, speed, mode and letter.
bool HasLetterByte(uint8_t typeCode);

// Whether the record's model takes settings writes at all: a transmitter
// (letter only) or a model with a letter byte.
bool CanWriteSettings(uint8_t typeCode);

// ---- the write and its echo ----

struct SettingsReply {
    bool ok = false;    // one of the attempts got a good reply
    uint8_t d0 = 0;     // byte A as the sensor now holds it (valid when ok)
    uint8_t d1 = 0;     // byte B as the sensor now holds it (valid when ok)
};

// Sends WriteSettings(address, 3, b0, b1, 0, 0) to the record's address; when
// the result is not ResultOk, sends the same request again, up to attempts
// requests in all. ok = false when every attempt failed. The echo is not
// compared here. The bytes come from the writes below, which build them.
SettingsReply SendSettings(VELTDORSA1& record, uint8_t b0, uint8_t b1, int attempts);

// SendSettings with two attempts.
SettingsReply WriteSettingsTwice(VELTDORSA1& record, uint8_t b0, uint8_t b1);

// The sensor echoed both bytes (d0 = b0 and d1 = b1).
bool EchoesBoth(const SettingsReply& reply, uint8_t b0, uint8_t b1);
// The sensor echoed byte B (d1 = b1); byte A is not looked at.
bool EchoesByteB(const SettingsReply& reply, uint8_t b1);

// ---- the settings writes of the tool ----

enum class WriteOutcome {
    Confirmed,      // written and echoed; the record holds the new value
    NotConfirmed,   // the sensor answered without echoing; nothing changed
    Failed,         // every attempt failed; nothing changed ("Connection failed.")
    NoLetterByte,   // the model has no letter byte; nothing was sent
    Answered,       // EchoRule::NotLookedAt: the sensor answered; nothing stored
};

// What confirms a write.
enum class EchoRule {
    BothBytes,      // d0 = b0 and d1 = b1
    ByteB,          // d1 = b1; byte A is not compared (a receiver's letter)
    NotLookedAt,    // any good reply (outcome Answered); the record is not changed
};

// How a write is made. The defaults are the window's: two attempts, both
// bytes echoed.
struct WriteOptions {
    int attempts = 2;                      // requests at most; 1: one attempt
    EchoRule echo = EchoRule::BothBytes;
};

// What a write changes. A field left empty is sent as the record holds it.
struct SettingsChange {
    std::optional<int> mode{};         // 0..3 (1 = alignment)
    std::optional<int> speed{};        // speed range 0..2
    std::optional<int> step{};         // threshold step 0..15
    std::optional<int> letterCode{};   // 0..7 (the user's letter 1..8 less one)
};

// The one settings write. A receiver with a letter byte gets byte A =
// SettingsByteA and byte B = SettingsByteB of the record's fields with the
// change applied. A transmitter (type code 32) takes only a letter: b0 = 0,
// b1 = the code with bit 7 clear, and its reply is taken as it comes
// (letter = d1 & 7, Confirmed) whatever the echo rule. Any other model, or a
// transmitter asked for anything but its letter: NoLetterByte, nothing sent.
// Once confirmed, each changed field is stored from the echo: mode = bits
// 7..6 of d0, speed = bits 5..4, step = bits 3..0, letter = d1 & 7; the
// fields not changed are left as the record holds them.
WriteOutcome WriteChange(VELTDORSA1& record, const SettingsChange& change, const WriteOptions& options = {});

// The threshold step 0..15, with mode, speed range and letter as the record
// holds them. Without options: two attempts, EchoRule::BothBytes. Confirmed when both bytes are echoed: thresholdStep = d0 & 0x0F.
WriteOutcome WriteThreshold(VELTDORSA1& record, int step);
WriteOutcome WriteThreshold(VELTDORSA1& record, int step, const WriteOptions& options);

// The speed range 0..2, likewise. Confirmed when both bytes are echoed:
// speed = bits 5..4 of d0.
WriteOutcome WriteSpeedRange(VELTDORSA1& record, int speed);
WriteOutcome WriteSpeedRange(VELTDORSA1& record, int speed, const WriteOptions& options);

// The operating mode 0..3 (1 = alignment), likewise. Confirmed when both
// bytes are echoed: mode = bits 7..6 of d0.
WriteOutcome WriteMode(VELTDORSA1& record, int mode);
WriteOutcome WriteMode(VELTDORSA1& record, int mode, const WriteOptions& options);

// The letter code 0..7 (the user's letter 1..8 less one).
// A transmitter (type code 32) gets b0 = 0 and b1 = the code with bit 7
// clear; its reply is taken as it comes: letter = d1 & 7, Confirmed.
// A receiver keeps byte A as the record holds it and gets SettingsByteB of
// the code; Confirmed when byte B is echoed (byte A is not compared):
// letter = d1 & 7. Without options: two attempts, EchoRule::ByteB.
WriteOutcome WriteLetter(VELTDORSA1& record, int letterCode);
WriteOutcome WriteLetter(VELTDORSA1& record, int letterCode, const WriteOptions& options);

// ---- the address ----

// A wait of the given milliseconds. Empty: the calling thread sleeps.
using WaitFn = std::function<void(int ms)>;

// LineCommand(address, LineSetAddress, newAddress) to the record's address,
// sent once. True on ResultOk. The record is not changed.
bool SetLineAddress(VELTDORSA1& record, uint8_t newAddress);

// LineCommand(address, LineResetAddress, 0) to the record's address; when the
// result is not ResultOk it is sent once more and the second result is not
// looked at. Returns whether the first attempt was answered; callers apply
// address 0 either way (a sensor reset to 0 may no longer answer at its old
// address). The record is not changed.
bool ResetLineAddress(VELTDORSA1& record);

struct LineReturnHooks {
    std::function<void()> pause;    // stop everyone else on the line (may be empty)
    std::function<void()> resume;   // let them go on (may be empty)
    WaitFn wait;                    // the waits; empty: sleep
};

// After a change to address 0: bring every sensor on the line back to the
// working speed. pause; wait 300 ms; Close; wait 300 ms; 1200 baud (speed
// code 0) with a 450 ms time-out, Configure, Open, wait 300 ms; broadcast
// LineCommand(255, LineSetSpeed, 4), its result not looked at; Close; speed
// code 4 (19200 baud), the time-out left at 450 ms, Configure, Open; wait
// 300 ms; resume. The broadcast and the reopening at 19200 baud are
// SwitchLineToWorkingSpeed of the searches (discovery/Scan.h). settings is
// the channel's settings block (device name and the rest are kept); it holds
// the new speed and time-out afterwards.
void ReturnLineToWorkingSpeed(VELTComPort& port, PortSettings& settings, VELTDORSA1& record,
                              const LineReturnHooks& hooks);

// Time-out of the channel while the line returns to the working speed.
constexpr int32_t LineReturnTimeout = 450;
