#include "adjust/SettingsWrite.h"

#include <chrono>
#include <thread>

#include "discovery/Scan.h"

namespace {

void Wait(const WaitFn& wait, int ms)
{
    if (wait)
        wait(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint8_t AddressOf(const VELTDORSA1& record)
{
    return static_cast<uint8_t>(record.address.load());
}

// Writes b0/b1 and maps the reply onto an outcome; confirmed replies are
// stored by the caller's store function.
template <typename Store>
WriteOutcome WriteBoth(VELTDORSA1& record, uint8_t b0, uint8_t b1, Store store)
{
    const SettingsReply reply = WriteSettingsTwice(record, b0, b1);
    if (!reply.ok)
        return WriteOutcome::Failed;
    if (!EchoesBoth(reply, b0, b1))
        return WriteOutcome::NotConfirmed;
    store(reply);
    return WriteOutcome::Confirmed;
}

}  // namespace

std::optional<uint8_t> SettingsByteB(uint8_t typeCode, int letterCode)
{
    switch (FamilyOf(typeCode)) {
    case Family::Compatibility: return static_cast<uint8_t>((letterCode & 0x07) | 0x80);
    case Family::ASeries: return static_cast<uint8_t>(letterCode & 0x07);
    default: return std::nullopt;
    }
}

uint8_t SettingsByteA(int mode, int speed, int step)
{
    return static_cast<uint8_t>(((mode & 0x03) << 6) | ((speed & 0x03) << 4) | (step & 0x0F));
}

uint8_t RecordByteA(const VELTDORSA1& record)
{
    return SettingsByteA(record.mode.load(), record.speed, record.thresholdStep);
}

bool CanWriteSettings(uint8_t typeCode)
{
    return typeCode == TransmitterTypeCode || SettingsByteB(typeCode, 0).has_value();
}

SettingsReply WriteSettingsTwice(VELTDORSA1& record, uint8_t b0, uint8_t b1)
{
    ReplyData out{};
    int32_t result = record.WriteSettings(AddressOf(record), SubSettings, b0, b1, 0, 0, out);
    if (result != ResultOk)
        result = record.WriteSettings(AddressOf(record), SubSettings, b0, b1, 0, 0, out);
    SettingsReply reply;
    if (result == ResultOk) {
        reply.ok = true;
        reply.d0 = out[1];
        reply.d1 = out[2];
    }
    return reply;
}

bool EchoesBoth(const SettingsReply& reply, uint8_t b0, uint8_t b1)
{
    return reply.ok && reply.d0 == b0 && reply.d1 == b1;
}

bool EchoesByteB(const SettingsReply& reply, uint8_t b1)
{
    return reply.ok && reply.d1 == b1;
}

WriteOutcome WriteThreshold(VELTDORSA1& record, int step)
{
    const auto b1 = SettingsByteB(record.typeCode, record.letter);
    if (!b1)
        return WriteOutcome::NoLetterByte;
    const uint8_t b0 = SettingsByteA(record.mode.load(), record.speed, step);
    return WriteBoth(record, b0, *b1, [&](const SettingsReply& r) {
        record.thresholdStep = static_cast<uint8_t>(r.d0 & 0x0F);
    });
}

WriteOutcome WriteSpeedRange(VELTDORSA1& record, int speed)
{
    const auto b1 = SettingsByteB(record.typeCode, record.letter);
    if (!b1)
        return WriteOutcome::NoLetterByte;
    const uint8_t b0 = SettingsByteA(record.mode.load(), speed, record.thresholdStep);
    return WriteBoth(record, b0, *b1, [&](const SettingsReply& r) { record.speed = (r.d0 >> 4) & 0x03; });
}

WriteOutcome WriteMode(VELTDORSA1& record, int mode)
{
    const auto b1 = SettingsByteB(record.typeCode, record.letter);
    if (!b1)
        return WriteOutcome::NoLetterByte;
    const uint8_t b0 = SettingsByteA(mode, record.speed, record.thresholdStep);
    return WriteBoth(record, b0, *b1, [&](const SettingsReply& r) { record.mode = (r.d0 >> 6) & 0x03; });
}

WriteOutcome WriteLetter(VELTDORSA1& record, int letterCode)
{
    if (record.typeCode == TransmitterTypeCode) {
        const SettingsReply reply = WriteSettingsTwice(record, 0, static_cast<uint8_t>(letterCode & 0x07));
        if (!reply.ok)
            return WriteOutcome::Failed;
        record.letter = reply.d1 & 0x07;
        return WriteOutcome::Confirmed;
    }
    const auto b1 = SettingsByteB(record.typeCode, letterCode);
    if (!b1)
        return WriteOutcome::NoLetterByte;
    const SettingsReply reply = WriteSettingsTwice(record, RecordByteA(record), *b1);
    if (!reply.ok)
        return WriteOutcome::Failed;
    if (!EchoesByteB(reply, *b1))
        return WriteOutcome::NotConfirmed;
    record.letter = reply.d1 & 0x07;
    return WriteOutcome::Confirmed;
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
    record.LineCommand(AddressOf(record), LineResetAddress, 0, out);
    return false;
}

void ReturnLineToWorkingSpeed(VELTComPort& port, PortSettings& settings, VELTDORSA1& record,
                              const LineReturnHooks& hooks)
{
    if (hooks.pause)
        hooks.pause();
    Wait(hooks.wait, 300);
    port.Close();
    Wait(hooks.wait, 300);
    settings.speedCode = ProbingSpeedCode;
    settings.timeout = LineReturnTimeout;
    port.Configure(settings);
    port.Open();
    Wait(hooks.wait, 300);
    ReplyData ignored{};
    record.LineCommand(BroadcastAddress, LineSetSpeed, static_cast<uint8_t>(WorkingSpeedCode), ignored);
    port.Close();
    settings.speedCode = WorkingSpeedCode;
    port.Configure(settings);
    port.Open();
    Wait(hooks.wait, 300);
    if (hooks.resume)
        hooks.resume();
}
