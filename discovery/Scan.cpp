/*
 * Finds sensors on a line. ScanPorts sets up each listed port at the probing speed and walks
 * addresses 0..31, calling ProbeAddress for each. It collects hits, spoilt replies, and late
 * replies (through TakeLateReply) into one ScanResult. On the first port with hits it can
 * broadcast the working speed through SwitchLineToWorkingSpeed and stop. The record must work on
 * the same port, and ProbeAddress holds that port's exchange lock and the record's probing flag
 * only while it runs.
 */
#include "Scan.h"

namespace {

constexpr int kAddressCount = 32;

// Moves a late reply the channel noted into the result.
void TakeLateReply(VELTComPort& port, ScanResult& result)
{
    // A negative address means no late reply was noted. The note is cleared so it is not taken
    // twice, and an address already listed gets its ms updated instead of a second entry.
    const auto late = port.LastLateReply();
    if (late.address < 0)
        return;
    port.ClearLateReply();
    for (auto& known : result.late)
        if (known.first == late.address) {
            known.second = late.ms;
            return;
        }
    result.late.emplace_back(late.address, late.ms);
}

} // namespace

ProbeResult ProbeAddress(VELTDORSA1& record, uint8_t address, uint8_t* typeCode, int32_t* identifyResult)
{
    // The probe and its confirmation belong together: no other exchange between them.
    auto exclusive = record.port.LockExchange();
    // Restores the earlier probing flag on every return path, including after the compatibility
    // query.
    struct Probing {
        VELTDORSA1& record;
        bool was;
        ~Probing() { record.probing = was; }
    } probing{record, record.probing};
    record.probing = true;
    ReplyData reply{};
    int32_t identified = record.Identify(address, reply);
    // Retried only when the noted late reply belongs to some other address. If the retry succeeds
    // and the note is uncertain, it is dropped rather than credited to an address.
    if (identified == ResultLate && record.port.LastLateReply().address != address) {
        // What came may have been the late reply of the probe before; the
        // line is quiet now, so ask once more.
        identified = record.Identify(address, reply);
        if (identified == ResultOk && !record.port.LastLateReply().certain)
            record.port.ClearLateReply();   // whose the late reply was is not known
    }
    if (identifyResult)
        *identifyResult = identified;
    if (identified != ResultOk)
        return ProbeResult::NoReply;
    const uint8_t code = reply[1];
    if (typeCode)
        *typeCode = code;
    // Foreign codes fall through to Rejected. Compatibility models are Found only if their status
    // query succeeds.
    switch (FamilyOf(code)) {
    case Family::BSeries:
    case Family::Transmitter:
    case Family::Unnamed:
    case Family::ASeries:
        return ProbeResult::Found;
    case Family::Compatibility: {
        ReplyData status{};
        return record.Query(address, SubStatus, 0, status) == ResultOk ? ProbeResult::Found
                                                                         : ProbeResult::Rejected;
    }
    case Family::Foreign:
        break;
    }
    return ProbeResult::Rejected;
}

void SwitchLineToWorkingSpeed(VELTComPort& port, PortSettings& settings, VELTDORSA1& record)
{
    ReplyData ignored{};
    record.LineCommand(BroadcastAddress, LineSetSpeed, static_cast<uint8_t>(WorkingSpeedCode), ignored);
    // The channel is reopened with only the speed changed; port name, parity, stop bits and
    // time-out stay as they were.
    port.Close();
    settings.speedCode = WorkingSpeedCode;
    port.Configure(settings);
    port.Open();
}

std::vector<int> PortTable(const std::vector<std::string>& portNames)
{
    std::vector<int> table;
    for (const auto& name : portNames) {
        // The cap is checked before each append, so the table holds at most 50 numbers. Names
        // whose number falls outside 1..100 are skipped.
        if (table.size() >= PortTableSize)
            break;
        const int number = ComNumberOfName(name);
        if (number >= 1 && number <= 100)
            table.push_back(number);
    }
    return table;
}

int ProgressPerAddress(int maximum, int portCount)
{
    if (portCount <= 0)
        return 0;
    // Integer division in two steps: a maximum of 1000 over 3 ports gives 333 / 32 = 10 per
    // address.
    return (maximum / portCount) / kAddressCount;
}

ScanResult ScanPorts(VELTComPort& port, PortSettings& settings, VELTDORSA1& record,
                     const std::vector<int>& comNumbers, const ScanHooks& hooks, int timeout,
                     int32_t probingSpeedCode, AfterHit afterHit)
{
    settings.speedCode = probingSpeedCode;
    settings.parityCode = 0;
    settings.stopBitsCode = 0;
    settings.timeout = timeout;

    ScanResult result;
    for (const int comNumber : comNumbers) {
        if (hooks.portStarted)
            hooks.portStarted(comNumber);
        settings.portNumber = comNumber;
        MakePortName(settings, comNumber);
        port.Configure(settings);
        port.Open();

        for (int address = 0; address < kAddressCount; ++address) {
            record.address = static_cast<uint16_t>(address);
            if (hooks.beforeAddress)
                hooks.beforeAddress(address);
            // Cancellation is checked before stop and wins. It returns a fresh result, so sensors
            // already found on this port are discarded.
            if (hooks.cancelled && hooks.cancelled()) {
                port.Close();
                ScanResult cancelled;
                cancelled.cancelled = true;
                return cancelled;
            }
            if (hooks.stopRequested && hooks.stopRequested()) {
                if (hooks.skipped)
                    hooks.skipped(address);
                continue;
            }
            uint8_t code = 0;
            int32_t identified = ResultOk;
            const ProbeResult probed = ProbeAddress(record, static_cast<uint8_t>(address), &code, &identified);
            // Silence is not spoilt: a link error with no bytes is left out, but one with 3 bytes
            // is recorded, as is any other failure except a late reply.
            if (identified != ResultOk && identified != ResultLate &&
                (identified != ResultLinkError || port.ReplyBytes() > 0))
                result.spoilt.push_back({address, identified, port.ReplyBytes()});
            TakeLateReply(port, result);
            switch (probed) {
            case ProbeResult::Found:
                result.sensors.emplace_back(address, code);
                record.RecordIdentity(code);
                if (hooks.hit)
                    hooks.hit(address, code);
                break;
            case ProbeResult::Rejected:
                if (hooks.rejected)
                    hooks.rejected(address);
                break;
            case ProbeResult::NoReply:
                break;
            }
        }

        // The first port with a sensor ends the search; later ports are never opened.
        if (!result.sensors.empty()) {
            result.found = true;
            result.comNumber = comNumber;
            if (afterHit == AfterHit::SwitchLine)
                SwitchLineToWorkingSpeed(port, settings, record);
            // The broadcast and reopen may have let a late reply be noted, so it is collected here
            // as well.
            TakeLateReply(port, result);
            break;
        }
        port.Close();
    }
    return result;
}
