/*
 * Packs settings bytes and sends settings writes and address commands. SettingsByteA and
 * SettingsByteB pack the fields. WriteChange fills each empty field from the record, sends through
 * SendSettings with the caller's attempts, and checks the echo under the chosen EchoRule. It then
 * stores only the requested fields from that echo. The Write* wrappers only pick the field and the
 * options. ReturnLineToWorkingSpeed reopens the port around SwitchLineToWorkingSpeed between the
 * pause and resume hooks.
 */
#include "adjust/SettingsWrite.h"

#include <chrono>
#include <thread>

#include "discovery/Scan.h"

namespace {

void Wait(const WaitFn& wait, int ms)
{
    // A wait supplied by the caller replaces the blocking sleep.
    if (wait)
        wait(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint8_t AddressOf(const VELTDORSA1& record)
{
    return static_cast<uint8_t>(record.address.load());
}

}  // namespace

std::optional<uint8_t> SettingsByteB(uint8_t typeCode, int letterCode)
{
    switch (FamilyOf(typeCode)) {
    // Code 5 becomes 0x85 for a compatibility model and 0x05 for the A series. Codes above 7 lose
    // their high bits, so 9 becomes 1.
    case Family::Compatibility: return static_cast<uint8_t>((letterCode & 0x07) | 0x80);
    case Family::ASeries: return static_cast<uint8_t>(letterCode & 0x07);
    default: return std::nullopt;
    }
}

uint8_t SettingsByteA(int mode, int speed, int step)
{
    // Mode 1, speed 2, step 9 gives 0x40 | 0x20 | 0x09 = 0x69. The masks keep an out-of-range
    // value from spilling into the neighbouring field.
    return static_cast<uint8_t>(((mode & 0x03) << 6) | ((speed & 0x03) << 4) | (step & 0x0F));
}

uint8_t RecordByteA(const VELTDORSA1& record)
{
    return SettingsByteA(record.mode.load(), record.speed, record.thresholdStep);
}

bool HasLetterByte(uint8_t typeCode)
{
    // Letter code 0 serves only as a probe, since the answer depends on the family alone.
    return SettingsByteB(typeCode, 0).has_value();
}

bool CanWriteSettings(uint8_t typeCode)
{
    // A transmitter has no byte B, yet it still takes a letter write.
    return typeCode == TransmitterTypeCode || HasLetterByte(typeCode);
}

SettingsReply SendSettings(VELTDORSA1& record, uint8_t b0, uint8_t b1, int attempts)
{
    ReplyData out{};
    // Starting as a failure makes the loop run when attempts is positive. With attempts of 0 or
    // less, nothing is sent and ok stays false.
    int32_t result = ResultLinkError;
    for (int attempt = 0; attempt < attempts && result != ResultOk; ++attempt)
        result = record.WriteSettings(AddressOf(record), SubSettings, b0, b1, 0, 0, out);
    SettingsReply reply;
    if (result == ResultOk) {
        reply.ok = true;
        // out[1] and out[2] hold bytes A and B as the sensor now has them. They are read only
        // after a good result.
        reply.d0 = out[1];
        reply.d1 = out[2];
    }
    return reply;
}

SettingsReply WriteSettingsTwice(VELTDORSA1& record, uint8_t b0, uint8_t b1)
{
    return SendSettings(record, b0, b1, 2);
}

bool EchoesBoth(const SettingsReply& reply, uint8_t b0, uint8_t b1)
{
    return reply.ok && reply.d0 == b0 && reply.d1 == b1;
}

bool EchoesByteB(const SettingsReply& reply, uint8_t b1)
{
    return reply.ok && reply.d1 == b1;
}

WriteOutcome WriteChange(VELTDORSA1& record, const SettingsChange& change, const WriteOptions& options)
{
    if (record.typeCode == TransmitterTypeCode) {
        // A transmitter has a letter and nothing else; its byte A is 0.
        if (!change.letterCode || change.mode || change.speed || change.step)
            return WriteOutcome::NoLetterByte;
        const SettingsReply reply = SendSettings(record, 0, static_cast<uint8_t>(*change.letterCode & 0x07),
                                                 options.attempts);
        if (!reply.ok)
            return WriteOutcome::Failed;
        // No echo rule applies here: the reply's byte B becomes the letter.
        record.letter = reply.d1 & 0x07;
        return WriteOutcome::Confirmed;
    }
    // When the letter is not being changed, the record's letter is repacked, so byte B still
    // carries the sensor's current letter.
    const auto b1 = SettingsByteB(record.typeCode, change.letterCode.value_or(record.letter));
    if (!b1)
        return WriteOutcome::NoLetterByte;
    const uint8_t b0 = SettingsByteA(change.mode.value_or(record.mode.load()), change.speed.value_or(record.speed),
                                     change.step.value_or(record.thresholdStep));
    const SettingsReply reply = SendSettings(record, b0, *b1, options.attempts);
    if (!reply.ok)
        return WriteOutcome::Failed;
    switch (options.echo) {
    // Returns before any field is stored, so the record stays as it was.
    case EchoRule::NotLookedAt:
        return WriteOutcome::Answered;
    case EchoRule::ByteB:
        if (!EchoesByteB(reply, *b1))
            return WriteOutcome::NotConfirmed;
        break;
    case EchoRule::BothBytes:
        if (!EchoesBoth(reply, b0, *b1))
            return WriteOutcome::NotConfirmed;
        break;
    }
    // Only fields named in the change are copied from the echo. Other fields keep the record's
    // values, whatever the sensor reported for them.
    if (change.mode)
        record.mode = (reply.d0 >> 6) & 0x03;
    if (change.speed)
        record.speed = (reply.d0 >> 4) & 0x03;
    if (change.step)
        record.thresholdStep = static_cast<uint8_t>(reply.d0 & 0x0F);
    if (change.letterCode)
        record.letter = reply.d1 & 0x07;
    return WriteOutcome::Confirmed;
}

WriteOutcome WriteThreshold(VELTDORSA1& record, int step)
{
    return WriteThreshold(record, step, {});
}

WriteOutcome WriteThreshold(VELTDORSA1& record, int step, const WriteOptions& options)
{
    return WriteChange(record, {.step = step}, options);
}

WriteOutcome WriteSpeedRange(VELTDORSA1& record, int speed)
{
    return WriteSpeedRange(record, speed, {});
}

WriteOutcome WriteSpeedRange(VELTDORSA1& record, int speed, const WriteOptions& options)
{
    return WriteChange(record, {.speed = speed}, options);
}

WriteOutcome WriteMode(VELTDORSA1& record, int mode)
{
    return WriteMode(record, mode, {});
}

WriteOutcome WriteMode(VELTDORSA1& record, int mode, const WriteOptions& options)
{
    return WriteChange(record, {.mode = mode}, options);
}

WriteOutcome WriteLetter(VELTDORSA1& record, int letterCode)
{
    // The letter's default compares byte B only, unlike the BothBytes default of the other writes.
    return WriteLetter(record, letterCode, {.echo = EchoRule::ByteB});
}

WriteOutcome WriteLetter(VELTDORSA1& record, int letterCode, const WriteOptions& options)
{
    return WriteChange(record, {.letterCode = letterCode}, options);
}

bool SetLineAddress(VELTDORSA1& record, uint8_t newAddress)
{
    ReplyData out{};
    return record.LineCommand(AddressOf(record), LineSetAddress, newAddress, out) == ResultOk;
}

bool ResetLineAddress(VELTDORSA1& record)
{
    ReplyData out{};
    if (record.LineCommand(AddressOf(record), LineResetAddress, 0, out) == ResultOk)
        return true;
    // The second result is dropped; the return value reports the first attempt only.
    record.LineCommand(AddressOf(record), LineResetAddress, 0, out);
    return false;
}

void ReturnLineToWorkingSpeed(VELTComPort& port, PortSettings& settings, VELTDORSA1& record,
                              const LineReturnHooks& hooks)
{
    // The pause comes first because Close and Configure must not run while another thread talks to
    // the line.
    if (hooks.pause)
        hooks.pause();
    Wait(hooks.wait, 300);
    port.Close();
    Wait(hooks.wait, 300);
    // The port is reopened at the probing speed, so a sensor at that speed hears the broadcast
    // sent by SwitchLineToWorkingSpeed.
    settings.speedCode = ProbingSpeedCode;
    settings.timeout = LineReturnTimeout;
    port.Configure(settings);
    port.Open();
    Wait(hooks.wait, 300);
    // The broadcast and the reopening at the working speed are the searches'
    // own; the time-out stays at the return's.
    SwitchLineToWorkingSpeed(port, settings, record);
    Wait(hooks.wait, 300);
    // Resume runs only after the last wait, so other users of the line start again at the working
    // speed.
    if (hooks.resume)
        hooks.resume();
}
