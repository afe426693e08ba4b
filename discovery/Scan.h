// Scan: finding sensors on the line, without any window code.
//
// The probe of one address, the switch of the line to the working speed and
// the automatic search over the listed ports. The window's manual and
// automatic searches and veltctl's scan command all run on these functions;
// the window hangs its progress bar, stop button and address lists on the
// hooks of ScanPorts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/Dev.h"
#include "link/Veltline.h"

// Outcome of probing one address at the probing speed.
enum class ProbeResult {
    Found,
    Rejected,   // a foreign type code, or a compatibility model whose status query failed
    NoReply,    // the Identify failed: no reply, short reply, bad check byte or letter
};

// Identifies the address as a probe (record.probing, see link/Dev.h): a
// failed probe costs one time-out. When the reply came too late to be told
// from the failed probe's before, the address is asked once more on the
// quiet line. For compatibility models (type codes 10, 16..19)
// also queries SubStatus with argument 0 at the same address. Found for the
// type codes 21, 22, 23, 31..37, 41..45 and for compatibility codes whose
// status query succeeded. typeCode (may be null) receives the code of any
// Identify reply, also of a rejected one. Holds the exchange lock across the
// Identify and its confirmation. The record is not changed.
// identifyResult (may be null) receives the result of the Identify.
ProbeResult ProbeAddress(VELTDORSA1& record, uint8_t address, uint8_t* typeCode,
                         int32_t* identifyResult = nullptr);

// The line's working speed (19200 baud).
constexpr int32_t WorkingSpeedCode = 4;
// The speed sensors are probed at (1200 baud).
constexpr int32_t ProbingSpeedCode = 0;

// Broadcasts LineSetSpeed 4 to address 255 (the result is ignored; nobody
// answers a broadcast, so this waits only until it has left the wire), closes the
// channel, sets speed code 4 in settings, configures and opens again.
// Everything else in settings, the time-out included, is the caller's.
void SwitchLineToWorkingSpeed(VELTComPort& port, PortSettings& settings, VELTDORSA1& record);

// COM numbers of a port list ("COM3", "COM12", ...): the number after the
// first three characters. Entries that are not "COM" followed by a decimal
// number 1..100 are skipped; at most the first 50 numbers are kept.
std::vector<int> PortTable(const std::vector<std::string>& portNames);
constexpr size_t PortTableSize = 50;

// What a progress bar of the given maximum advances per address:
// (maximum / ports) / 32 on integers; 0 when there are no ports.
int ProgressPerAddress(int maximum, int portCount);

// Where the caller follows a scan. Every hook may be left empty.
struct ScanHooks {
    std::function<void(int comNumber)> portStarted;          // before the port is configured and opened
    std::function<void(int address)> beforeAddress;          // before each address, skipped ones too
    std::function<bool()> stopRequested;                     // true: the address is skipped without a request
    std::function<void(int address)> skipped;                // an address skipped because stop was requested
    std::function<void(int address, uint8_t typeCode)> hit;  // a sensor found (the record already holds its type)
    std::function<void(int address)> rejected;               // a foreign code or a failed compatibility check
    std::function<bool()> cancelled;                         // true: the scan ends at once, the port closed
};

struct ScanResult {
    bool found = false;
    bool cancelled = false;                          // ended by the cancelled hook: nothing found, port closed
    int comNumber = 0;                               // the port the sensors are on; 0 when none was found
    std::vector<std::pair<int, uint8_t>> sensors;    // address and type code, in ascending address order
    // Addresses whose sensor answered only after the time-out, and about how
    // many ms after it; such a sensor is not among the sensors found.
    std::vector<std::pair<int, int>> late;
    // Addresses where something answered the Identify, but no good reply:
    // the result code and the bytes that came (a short reply has 1..7).
    struct Spoilt {
        int address = 0;
        int32_t result = 0;
        int bytes = 0;
        bool operator==(const Spoilt&) const = default;
    };
    std::vector<Spoilt> spoilt;
};

// The automatic search over the ports of comNumbers, in order. Each port:
// speed code 0, parity 0, stop bits 0, the time-out, the device by the
// port-name rule; Configure and Open (a port that cannot be opened fails
// every probe at once and is passed in moments). Then the addresses 0..31 with
// record.address as the scan variable (it ends at 31): beforeAddress;
// cancelled → the port is closed and the scan returns at once, found false,
// the line left as it is; stopRequested → skipped, no request; otherwise ProbeAddress. A hit stores
// the type code in the record (RecordIdentity) and calls hit; a rejection
// calls rejected. After the 32 addresses of a port with at least one hit the
// line is switched to the working speed and the scan ends there (later ports
// are never opened); the channel stays open at 19200 baud. A port without a
// hit is closed and the next one follows. record must work on port.
// probingSpeedCode is the speed the addresses are asked at (the window
// probes at 1200 baud first and looks again at 19200 for sensors that an
// earlier search already switched; so does veltctl).
// afterHit: SwitchLine as above; StayOpen leaves the channel open as it is
// after the port with a hit, nothing broadcast (the window's look at 19200
// baud, where the sensors found run at the working speed already).
enum class AfterHit { SwitchLine, StayOpen };
ScanResult ScanPorts(VELTComPort& port, PortSettings& settings, VELTDORSA1& record,
                     const std::vector<int>& comNumbers, const ScanHooks& hooks, int timeout = 300,
                     int32_t probingSpeedCode = ProbingSpeedCode, AfterHit afterHit = AfterHit::SwitchLine);
