#include "Veltctl.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "discovery/Scan.h"
#include "link/Dev.h"
#include "link/PortDoctor.h"
#include "link/Veltline.h"
#include "ui/DoctorTexts.h"

namespace {

const char* const kUsage =
    "usage: veltctl ports [--check]\n"
    "       veltctl identify COMn ADDRESS [--baud 1200|19200] [--timeout MS]\n"
    "       veltctl info COMn ADDRESS [--baud 1200|19200] [--timeout MS]\n"
    "       veltctl status COMn ADDRESS [--level] [--baud 1200|19200] [--timeout MS]\n"
    "       veltctl scan [COMn] [--timeout MS]\n"
    "scan probes the addresses 0..31 at 1200 baud on every listed port (or on COMn only),\n"
    "stops after the first port with sensors, prints one line per sensor found\n"
    "(COMn, address, type code, model; tab-separated) and leaves that line at 19200 baud.\n"
    "ports --check opens every listed port and prints COMn, device, /dev/serial/by-id name (or -)\n"
    "and its state: ok, busy by PID NAME, no permission or missing (tab-separated); what to do\n"
    "about a port that is not ok goes to standard error, and the exit status is then 1.\n"
    "Ports come from the system, or from VELTCONFIG_PORTS=\"COM3=/dev/pts/4;COM7=/dev/ttyUSB0\".\n"
    "Exit status: 0 success, 1 no answer or bad reply (scan: no sensor found), 2 usage error.\n";

struct Options {
    std::string command;
    std::string port;
    int address = -1;
    int speedCode = 4;
    bool baudGiven = false;
    int timeout = 300;
    bool level = false;
    bool check = false;
};

std::optional<int> ParseInt(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// Parses the arguments; on a usage error writes a one-line reason to err.
std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::ostream& err)
{
    Options o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--level") {
            o.level = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--baud") {
            const std::string v = hasValue ? args[++i] : "";
            o.baudGiven = true;
            if (v == "1200")
                o.speedCode = 0;
            else if (v == "19200")
                o.speedCode = 4;
            else {
                err << "veltctl: --baud takes 1200 or 19200\n";
                return std::nullopt;
            }
        } else if (a == "--timeout") {
            const auto v = hasValue ? ParseInt(args[++i], 1, 60000) : std::nullopt;
            if (!v) {
                err << "veltctl: --timeout takes a number of milliseconds from 1 to 60000\n";
                return std::nullopt;
            }
            o.timeout = *v;
        } else if (a.rfind("--", 0) == 0) {
            err << "veltctl: unknown option " << a << "\n";
            return std::nullopt;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty()) {
        err << "veltctl: no command given (try veltctl --help)\n";
        return std::nullopt;
    }
    o.command = positional[0];
    if (o.command == "ports") {
        if (positional.size() != 1) {
            err << "veltctl: ports takes no arguments\n";
            return std::nullopt;
        }
        if (o.baudGiven || o.level) {
            err << "veltctl: ports takes only --check\n";
            return std::nullopt;
        }
        return o;
    }
    if (o.command == "scan") {
        if (positional.size() > 2) {
            err << "veltctl: scan takes at most one port, e.g. COM3\n";
            return std::nullopt;
        }
        if (positional.size() == 2)
            o.port = positional[1];
        if (o.baudGiven) {
            err << "veltctl: --baud does not go with scan (it probes at 1200 baud)\n";
            return std::nullopt;
        }
        if (o.level) {
            err << "veltctl: --level goes with status\n";
            return std::nullopt;
        }
        if (o.check) {
            err << "veltctl: --check goes with ports\n";
            return std::nullopt;
        }
        return o;
    }
    if (o.check) {
        err << "veltctl: --check goes with ports\n";
        return std::nullopt;
    }
    if (o.command != "identify" && o.command != "info" && o.command != "status") {
        err << "veltctl: unknown command " << o.command << " (try veltctl --help)\n";
        return std::nullopt;
    }
    if (positional.size() != 3) {
        err << "veltctl: " << o.command << " takes a port and an address, e.g. COM3 5\n";
        return std::nullopt;
    }
    o.port = positional[1];
    const auto address = ParseInt(positional[2], 0, 31);
    if (!address) {
        err << "veltctl: the address must be a number from 0 to 31, not " << positional[2] << "\n";
        return std::nullopt;
    }
    o.address = *address;
    if (o.level && o.command != "status") {
        err << "veltctl: --level goes with status\n";
        return std::nullopt;
    }
    return o;
}

// The port doctor's advice, one indented line per sentence.
void PrintAdvice(std::ostream& err, const PortDiagnosis& diagnosis)
{
    const std::string advice = DoctorAdvice(diagnosis, DoctorTextsOfSet(0));
    size_t pos = 0;
    while (pos < advice.size()) {
        size_t end = advice.find('\n', pos);
        if (end == std::string::npos)
            end = advice.size();
        err << "  " << advice.substr(pos, end - pos) << "\n";
        pos = end + 1;
    }
}

std::string Describe(int32_t result)
{
    switch (result) {
    case ResultLinkError: return "no answer (time-out, short reply or line error)";
    case ResultBadCheck: return "bad check byte in the reply";
    case ResultBadLetter: return "unexpected reply letter";
    default: return "request failed";
    }
}

class Session {
public:
    Session(const Options& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), record_(static_cast<uint16_t>(o.address), port_) {}

    int Run()
    {
        const SerialPortEntry* entry = nullptr;
        const auto ports = ListSerialPorts();
        for (const auto& p : ports)
            if (p.Name() == o_.port)
                entry = &p;
        if (!entry) {
            err_ << "veltctl: " << o_.port << " is not in the port list (see veltctl ports)\n";
            return ExitUsage;
        }
        PortSettings settings;
        settings.portNumber = entry->number;
        MakePortName(settings, entry->number);
        settings.speedCode = o_.speedCode;
        settings.timeout = o_.timeout;
        port_.Configure(settings);
        if (port_.Open() != 0) {
            err_ << "veltctl: cannot open " << o_.port << ": " << port_.LastError() << "\n";
            PrintAdvice(err_, DiagnoseOpenFailure(entry->number, entry->device, port_.LastErrno()));
            return ExitNoAnswer;
        }
        const uint8_t a = static_cast<uint8_t>(o_.address);
        ReplyData d{};
        if (o_.command == "identify") {
            if (!Check(record_.Identify(a, d)))
                return ExitNoAnswer;
            out_ << "typeCode=" << int(d[1]) << "\n";
            out_ << "model=" << ModelName(d[1]) << "\n";
            out_ << "known=" << (IsKnownTypeCode(d[1]) ? 1 : 0) << "\n";
            return ExitOk;
        }
        if (o_.command == "info") {
            if (!Check(record_.Query(a, SubInfo, 0, d)))
                return ExitNoAnswer;
            record_.DecodeInfo(d[1], d[2], d[4]);
            out_ << "firmwareMajor=" << record_.firmwareMajor << "\n";
            out_ << "firmwareMinor=" << record_.firmwareMinor << "\n";
            out_ << "hardwareVariant=" << record_.hardwareVariant << "\n";
            return ExitOk;
        }
        // status: the supply offset depends on the hardware variant, so ask
        // for it first; without an answer the default offset stands.
        if (record_.Query(a, SubInfo, 0, d) == ResultOk)
            record_.DecodeHardwareVariant(d[4]);
        if (!Check(record_.Query(a, SubStatus, o_.level ? 1 : 0, d)))
            return ExitNoAnswer;
        record_.DecodeStatus(d[1], d[2], d[3], d[4]);
        const bool levelFlag = LevelFlag(d[2]);
        out_ << "thresholdStep=" << int(record_.thresholdStep) << "\n";
        out_ << "speed=" << record_.speed << "\n";
        out_ << "mode=" << record_.mode << "\n";
        out_ << "letter=" << record_.letter << "\n";
        out_ << "alarm=" << int(record_.alarm) << "\n";
        out_ << "levelFlag=" << (levelFlag ? 1 : 0) << "\n";
        if (levelFlag)
            out_ << "receivedLevel=" << record_.receivedLevel << "\n";
        else
            out_ << "signalValue=" << record_.signalValue << "\n";
        out_ << "supplyState=" << record_.supplyState << "\n";
        out_ << "supplyRaw=" << static_cast<int>(record_.supplyRaw) << "\n";
        char volts[32];
        std::snprintf(volts, sizeof volts, "%.2f", static_cast<double>(record_.SupplyVolts()));
        out_ << "supplyVolts=" << volts << "\n";
        return ExitOk;
    }

private:
    bool Check(int32_t result)
    {
        if (result == ResultOk)
            return true;
        err_ << "veltctl: " << o_.port << " address " << o_.address << ": " << Describe(result) << "\n";
        return false;
    }

    const Options& o_;
    std::ostream& out_;
    std::ostream& err_;
    VELTComPort port_;
    VELTDORSA1 record_;
};

// scan: the automatic search over the listed ports, or over the one named.
int RunScan(const Options& o, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> names;
    GetSerialPortList(names);
    std::vector<int> table = PortTable(names);
    if (!o.port.empty()) {
        if (std::find(names.begin(), names.end(), o.port) == names.end()) {
            err << "veltctl: " << o.port << " is not in the port list (see veltctl ports)\n";
            return ExitUsage;
        }
        table = PortTable({o.port});
    }

    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record(0, port);
    std::vector<std::string> unopened;
    std::vector<PortDiagnosis> diagnoses;
    ScanHooks hooks;
    hooks.beforeAddress = [&](int address) {
        if (address == 0 && !port.IsOpen()) {
            unopened.push_back(port.LastError());
            diagnoses.push_back(DiagnoseOpenFailure(port.PortNumber(), port.DeviceName(), port.LastErrno()));
        }
    };
    const ScanResult result = ScanPorts(port, settings, record, table, hooks, o.timeout);
    for (const auto& [address, code] : result.sensors)
        out << "COM" << result.comNumber << "\t" << address << "\t" << int(code) << "\t" << ModelName(code) << "\n";
    if (result.found)
        return ExitOk;
    err << "veltctl: no sensor found";
    for (size_t i = 0; i < unopened.size(); ++i)
        err << (i == 0 ? " (not opened: " : "; ") << unopened[i];
    err << (unopened.empty() ? "\n" : ")\n");
    for (const auto& d : diagnoses)
        PrintAdvice(err, d);
    if (table.empty())
        err << "  " << DoctorTextsOfSet(0).noAdapters << "\n";
    return ExitNoAnswer;
}

} // namespace

int RunVeltctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return ExitOk;
        }
    const auto options = ParseArgs(args, err);
    if (!options)
        return ExitUsage;
    if (options->command == "ports") {
        // --check: the table on standard output, what to do about each
        // port that is not ok on standard error.
        bool allOk = true;
        const auto ports = ListSerialPorts();
        if (options->check && ports.empty())
            err << "veltctl: " << DoctorTextsOfSet(0).noAdapters << "\n";
        for (const auto& p : ports) {
            out << p.Name() << "\t" << p.device;
            if (options->check) {
                const PortDiagnosis d = DiagnosePort(p);
                out << "\t" << (d.byId.empty() ? "-" : d.byId) << "\t" << StateText(d);
                if (d.state != PortState::Ok) {
                    allOk = false;
                    err << "veltctl: " << p.Name() << ":\n";
                    PrintAdvice(err, d);
                }
            }
            out << "\n";
        }
        return allOk ? ExitOk : ExitNoAnswer;
    }
    if (options->command == "scan")
        return RunScan(*options, out, err);
    // The offset is program-wide; each command starts from its default.
    supplyOffset = 1.44f;
    return Session(*options, out, err).Run();
}
