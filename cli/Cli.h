// Pieces the veltctl commands share: parsed arguments, opening a named port,
// the search with its progress line, and reading one sensor whole.
#pragma once

#include "link/FrameLog.h"

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/Veltctl.h"
#include "discovery/Scan.h"
#include "link/Dev.h"
#include "link/Veltline.h"

namespace veltctl {

// The arguments of one command, checked against what that command takes.
struct CommandArgs {
    std::string command;
    std::vector<std::string> positional;     // after the command name
    std::map<std::string, std::string> values; // options with a value, by name ("--csv", "-o", ...)
    std::set<std::string> flags;             // options without a value ("--level", "--dry-run")
    int speedCode = 4;                       // --baud: 0 for 1200, 4 for 19200
    int timeout = 300;                       // --timeout in ms

    bool Has(const std::string& option) const { return values.count(option) || flags.count(option); }
    std::string Value(const std::string& option) const
    {
        const auto it = values.find(option);
        return it == values.end() ? std::string() : it->second;
    }
};

struct Context {
    std::ostream& out;
    std::ostream& err;
    VeltctlTerminal terminal;
};

// --trace: the observer every port of the command reports its frames to
// (nullptr without the option). OpenNamedPort and SearchLine attach it.
extern FrameObserver* traceObserver;

std::optional<int> ParseInt(const std::string& text, int low, int high);
// One-line reason of a failed request.
std::string Describe(int32_t result);
// The same with what the channel saw: how late a late reply was, how short a short one.
std::string Describe(int32_t result, const VELTComPort& port);
// "COMn address A: " for error lines.
std::string Where(const std::string& port, int address);

// Local time of now, "2026-12-12T19:20:05+0100"; with milliseconds when asked.
std::string TimeStamp(bool milliseconds = false);

// Configures and opens the port named like "COM3" from the port list.
// ExitOk, or ExitUsage (not in the list) / ExitNoAnswer (would not open)
// with the reason written to err.
int OpenNamedPort(const std::string& name, int speedCode, int timeout, VELTComPort& port,
                  PortSettings& settings, std::ostream& err);

// The automatic search over the listed ports, or over portName alone when it
// is not empty, with a progress line on err when err is a terminal. ExitOk
// with the result, ExitUsage (unknown port) or ExitNoAnswer (nothing found),
// the reason written to err. The channel stays open at 19200 baud on success.
int SearchLine(const std::string& portName, int timeout, Context& ctx, VELTComPort& port,
               PortSettings& settings, VELTDORSA1& record, ScanResult& result);

// Whether veltctl switched the line on device to 19200 baud before (a
// memory kept under $XDG_STATE_HOME or ~/.local/state), and the note that it did.
bool WasSwitched(const std::string& device);
void RememberSwitched(const std::string& device);

// Everything one sensor tells about itself.
struct SensorReading {
    int address = 0;
    uint8_t typeCode = 0;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    int hardwareVariant = 0;
    int mode = 0;
    int speed = 0;
    int thresholdStep = 0;
    int letter = 0;          // code 0..7
    int alarm = 0;
    int signalValue = 0;
    bool levelRead = false;  // receivedLevel is valid
    int receivedLevel = 0;
    int supplyState = 0;
    int supplyRaw = 0;
    float supplyVolts = 0.0f;
    std::string time;        // when the status was read
};

// Identify, Query SubInfo and Query SubStatus (and, with withLevel, a second
// SubStatus with argument 1) at address, each retried once. False with the
// reason when one of them stays unanswered or the type code is foreign.
// Sets the program-wide supply offset from the sensor's hardware variant.
bool ReadSensor(VELTDORSA1& record, uint8_t address, bool withLevel, SensorReading& reading,
                std::string& reason);

// The commands of the commissioning tool (Commission.cpp, Report.cpp, Watch.cpp).
int RunSet(const CommandArgs& args, Context& ctx);
int RunBackup(const CommandArgs& args, Context& ctx);
int RunRestore(const CommandArgs& args, Context& ctx);
int RunReport(const CommandArgs& args, Context& ctx);
int RunWatch(const CommandArgs& args, Context& ctx);
// watch COMn all: every sensor of the line in turn (WatchAll.cpp).
int RunWatchAll(const CommandArgs& args, Context& ctx);
inline bool IsWatchAll(const CommandArgs& args)
{
    return args.command == "watch" && args.positional.size() == 2 && args.positional[1] == "all";
}

// Whether a file can be written at path (tried with the temporary file that
// WriteFileAtomically uses, removed again); false with the system's reason.
bool CanWriteFile(const std::string& path, std::string& reason);

// Writes text to path through a temporary file beside it, so a failed write
// never leaves half a file behind. False with the system's reason.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& reason);

} // namespace veltctl
