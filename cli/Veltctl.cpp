/*
 * Implements the veltctl command line. RunVeltctl strips leading --trace words and answers
 * --version and --help from the command table. It then hands the rest to ParseArgs, which
 * separates options from positionals, checks every option and the argument count against the
 * chosen command's entry, and validates numbers before any port is touched. The Run functions talk
 * to sensors through shared helpers: OpenNamedPort for one named port, SearchLine for the
 * two-speed search over the port list, and ReadSensor for a full reading of one sensor. The
 * program-wide traceObserver and supplyOffset are reset for each run, and SearchLine keeps a small
 * file of the devices it switched.
 */
#include "Veltctl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <set>
#include <cstdlib>

#include "cli/Cli.h"
#include "discovery/Scan.h"
#include "link/Dev.h"
#include "link/PortDoctor.h"
#include "link/Veltline.h"
#include "ui/DoctorTexts.h"

#ifndef VELTCTL_VERSION
// Fallback when the build sets no version; printed by --version.
#define VELTCTL_VERSION "0.0.0"
#endif

namespace veltctl {
namespace {

// One command: its usage line, its help text and what it takes.
struct CommandEntry {
    // Compared exactly with the first positional by FindCommand.
    const char* name;
    const char* usage;
    // Only the command's own text; CommandHelp appends the --json and --baud paragraphs and the
    // exit statuses.
    const char* help;
    std::vector<std::string> valueOptions;   // besides --help
    // Options without a value; ParseArgs tells them apart from value options by their empty value.
    std::vector<std::string> flags;
    // Bounds on the number of arguments after the command name.
    size_t minPositional;
    size_t maxPositional;
    const char* countError;                  // when the positional count is wrong
    const char* exitText = nullptr;          // the exit statuses, when they differ from the usual
};

// Appended by CommandHelp to the help of every command whose flags include --json.
const char* const kJsonHelp = "  --json             print one JSON document instead of key=value lines\n";

// Appended to the help of every command that takes --baud. It also describes --timeout, so the own
// text of those commands leaves --timeout out.
const char* const kBaudHelp =
    "  --baud 1200|19200  line speed to talk at (default 19200; sensors fresh from\n"
    "                     power-up listen at 1200 until a search switches the line)\n"
    "  --timeout MS       reply time-out in milliseconds, 1..60000 (default 300)\n";

// Built once, on the first call. Its order is the order of the usage lines and of the commands
// named in option messages, and FindCommand hands out pointers into it that stay valid for the
// rest of the program.
const std::vector<CommandEntry>& Commands()
{
    static const std::vector<CommandEntry> commands = {
        {"ports", "veltctl ports [--check]",
         "Lists the serial ports as COMn<TAB>device.\n"
         "  --check            open every listed port and add its /dev/serial/by-id name (or -)\n"
         "                     and its state: ok, busy by PID NAME, no permission or missing;\n"
         "                     what to do about a port that is not ok goes to standard error,\n"
         "                     and the exit status is then 1\n",
         {}, {"--check"}, 0, 0, "ports takes no arguments"},
        {"models", "veltctl models [--json]",
         "Lists the type codes the tool knows with their model names and families\n"
         "(typeCode<TAB>model<TAB>family); a code not listed is foreign and is never counted\n"
         "as a sensor.\n",
         {}, {"--json"}, 0, 0, "models takes no arguments"},
        {"identify", "veltctl identify COMn ADDRESS [--json] [--baud 1200|19200] [--timeout MS]",
         "Prints the type code and model of the sensor at ADDRESS (0..31).\n",
         {"--baud", "--timeout"}, {"--json"}, 2, 2, "takes a port and an address, e.g. COM3 5"},
        {"info", "veltctl info COMn ADDRESS [--json] [--baud 1200|19200] [--timeout MS]",
         "Prints the firmware version and hardware variant of the sensor at ADDRESS.\n",
         {"--baud", "--timeout"}, {"--json"}, 2, 2, "takes a port and an address, e.g. COM3 5"},
        {"status", "veltctl status COMn ADDRESS [--level] [--json] [--baud 1200|19200] [--timeout MS]",
         "Prints the status of the sensor at ADDRESS; --level asks for the received\n"
         "level instead of the signal value.\n",
         {"--baud", "--timeout"}, {"--level", "--json"}, 2, 2, "takes a port and an address, e.g. COM3 5"},
        {"scan", "veltctl scan [COMn] [--json] [--timeout MS]",
         "Probes the addresses 0..31 at 1200 baud on every listed port (or on COMn only),\n"
         "stops after the first port with sensors, prints one line per sensor found\n"
         "(COMn, address, type code, model; tab-separated) and leaves that line at 19200 baud.\n"
         "  --timeout MS       probe time-out in milliseconds (default 300)\n",
         {"--timeout"}, {"--json"}, 0, 1, "scan takes at most one port, e.g. COM3"},
        {"set", "veltctl set COMn ADDRESS KEY VALUE [--baud 1200|19200] [--timeout MS]",
         "Reads the sensor at ADDRESS, changes one setting and prints it as key=value\n"
         "once the sensor has confirmed it. KEY and VALUE:\n"
         "  threshold 0..15    threshold step (0 most sensitive)\n"
         "  speed 0..2         crossing-speed range: 0 = 0.1..10, 1 = 0.1..4, 2 = 0.1..1 m/s\n"
         "  letter 1..8        frequency letter (the one key a transmitter takes)\n"
         "  mode normal|align  operating mode (align: alignment mode)\n"
         "  address 0..31      line address; the new address must be free. 0 resets the\n"
         "                     sensor to address 0 and then switches the whole line back\n"
         "                     to 19200 baud, as a search does\n"
         "The other settings are sent back as the sensor reported them. Models without\n"
         "a known letter byte (B series, unnamed) are refused before anything is written.\n",
         {"--baud", "--timeout"}, {}, 4, 4, "set takes a port, an address, a key and a value, e.g. COM3 5 letter 2"},
        {"backup", "veltctl backup [COMn] [-o FILE] [--timeout MS]",
         "Searches the line as scan does and writes one JSON document with the port, the\n"
         "tool version, the time taken and, per sensor, its address, type code, model,\n"
         "firmware, hardware variant, letter, speed range, threshold step and mode.\n"
         "  -o FILE            write to FILE instead of standard output\n"
         "  --timeout MS       probe time-out in milliseconds (default 300)\n",
         {"-o", "--timeout"}, {}, 0, 1, "backup takes at most one port, e.g. COM3"},
        {"restore", "veltctl restore FILE [COMn] [--only ADDRESS[,ADDRESS...]] [--dry-run] [--baud 1200|19200] [--timeout MS]",
         "Writes letter, speed range and threshold step of every sensor in the backup\n"
         "FILE back, in one settings write per sensor, on the backup's port or on COMn.\n"
         "A sensor whose type code differs from the backup's is refused; addresses and\n"
         "modes are never changed. One line per sensor: address<TAB>result<TAB>reason,\n"
         "result being restored, unchanged (already equal), refused or failed.\n"
         "  --only A,B,...     restore these sensors of the backup alone (--only may be\n"
         "                     given more than once)\n"
         "  --dry-run          read and compare only; a sensor to be written shows\n"
         "                     the result \"differs\"\n",
         {"--only", "--baud", "--timeout"}, {"--dry-run"}, 1, 2, "restore takes a backup file and at most one port",
         "Exit status: 0 only when every sensor was restored or already equal (with --dry-run:\n"
         "when none was refused or failed), 1 otherwise, 2 on a usage error or a file that is\n"
         "not a backup.\n"},
        {"report", "veltctl report [COMn] -o FILE [--site TEXT] [--customer TEXT] [--engineer TEXT] [--timeout MS]",
         "Searches the line as scan does and writes a commissioning report of every\n"
         "sensor found; the format follows the suffix of FILE: .csv, .html (one\n"
         "self-contained printable page) or .pdf. The page is a hand-over document: the\n"
         "site, customer and engineer in its head, a line for signature and date.\n"
         "  --site TEXT, --customer TEXT, --engineer TEXT\n"
         "                     printed in the head of the .html and .pdf report\n"
         "  --timeout MS       probe time-out in milliseconds (default 300)\n",
         {"-o", "--site", "--customer", "--engineer", "--timeout"}, {}, 0, 1, "report takes at most one port, e.g. COM3"},
        {"watch", "veltctl watch COMn ADDRESS [--csv FILE] [--seconds N] [--json] [--baud 1200|19200] [--timeout MS]",
         "Polls the sensor at ADDRESS as the window does (50 ms between polls), shows a\n"
         "live status line on a terminal and ends on Ctrl+C, after N seconds, or after six\n"
         "failed polls in a row, with a summary: polls, failures, alarms (alarm onsets),\n"
         "lowest and highest signal value.\n"
         "  --csv FILE         write every poll with its time to FILE\n"
         "  --seconds N        end after N seconds (1..86400)\n"
         "With ALL in place of the address (watch COMn all), searches the line and polls\n"
         "every sensor found in turn, the first receiver at every second poll: a live\n"
         "table of the line, one CSV row per exchange with its address.\n",
         {"--csv", "--seconds", "--baud", "--timeout"}, {"--json"}, 2, 2, "watch takes a port and an address, e.g. COM3 5"},
    };
    return commands;
}

// Every value option of any command. ParseArgs sorts words before it knows the command, so an
// option listed in a command entry must also be in this list or in kFlags, or it is rejected as
// unknown.
const std::vector<std::string> kValueOptions = {"--baud",  "--timeout", "-o",       "--only",    "--csv",
                                                "--seconds", "--site", "--customer", "--engineer"};
// Options that take no value; --help and -h are handled by RunVeltctl before parsing.
const std::vector<std::string> kFlags = {"--level", "--dry-run", "--check", "--json"};

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Returns nullptr for a name that is not in the table.
const CommandEntry* FindCommand(const std::string& name)
{
    for (const auto& c : Commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The first usage line starts with "usage: " and the others are indented by seven blanks to line
// up under it; the general notes follow.
std::string Usage()
{
    std::string text;
    for (const auto& c : Commands())
        text += std::string(text.empty() ? "usage: " : "       ") + c.usage + "\n";
    text += "veltctl --trace COMMAND ... prints every frame written and every reply or time-out\n"
            "read on standard error, with its meaning.\n"
            "Each command explains itself: veltctl COMMAND --help.\n"
            "Ports come from the system, or from VELTCONFIG_PORTS=\"COM3=/dev/pts/4;COM7=/dev/ttyUSB0\".\n"
            "Exit status: 0 success, 1 no answer, bad reply or no confirmation (scan: no sensor\n"
            "found), 2 usage error.\n";
    return text;
}

// The order is the usage line, the command's text, the --json paragraph, the --baud and --timeout
// paragraph, and then the command's own exit text or the usual one.
std::string CommandHelp(const CommandEntry& c)
{
    std::string text = std::string("usage: ") + c.usage + "\n" + c.help;
    if (Contains(c.flags, "--json"))
        text += kJsonHelp;
    if (Contains(c.valueOptions, "--baud"))
        text += kBaudHelp;
    text += c.exitText ? c.exitText
                       : "Exit status: 0 success, 1 no answer, bad reply or no confirmation, 2 usage error.\n";
    return text;
}

// Splits and checks the arguments; on a usage error writes a one-line reason.
std::optional<CommandArgs> ParseArgs(const std::vector<std::string>& args, std::ostream& err)
{
    CommandArgs o;
    // Options are gathered first and checked only once the command is known, because the command
    // may stand after them, as in "--json scan".
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            positional.push_back(a);   // after "--" even "-o" is a name
        } else if (a == "--") {
            optionsEnded = true;
        } else if (Contains(kValueOptions, a)) {
            // A value option takes the next word, whatever it is, so "-o --json" names a file
            // "--json". A missing or empty value is an error.
            options.emplace_back(a, i + 1 < args.size() ? args[++i] : std::string());
            if (options.back().second.empty()) {
                err << "veltctl: " << a << " needs a value\n";
                return std::nullopt;
            }
        } else if (a == "--trace") {
            err << "veltctl: --trace goes before the command, e.g. veltctl --trace status COM3 1\n";
            return std::nullopt;
        } else if (Contains(kFlags, a)) {
            options.emplace_back(a, std::string());
        } else if (a.size() > 1 && a[0] == '-' && a.find_first_not_of("0123456789", 1) != std::string::npos) {
            err << "veltctl: unknown option " << a << "\n";
            return std::nullopt;
        } else {
            positional.push_back(a);
        }
    }
    // The first positional is the command, so options may come before it; the remaining
    // positionals are the command's arguments.
    if (positional.empty()) {
        err << "veltctl: no command given (try veltctl --help)\n";
        return std::nullopt;
    }
    const CommandEntry* entry = FindCommand(positional[0]);
    if (!entry) {
        err << "veltctl: unknown command " << positional[0] << " (try veltctl --help)\n";
        return std::nullopt;
    }
    o.command = entry->name;
    o.positional.assign(positional.begin() + 1, positional.end());
    for (const auto& [name, value] : options) {
        // Empty values were refused above, so an empty value marks a flag.
        const bool isFlag = value.empty();
        if (!Contains(isFlag ? entry->flags : entry->valueOptions, name)) {
            // An option of one command names that command.
            std::vector<std::string> owners;
            // Collects the commands that do take the option. "--check" given to scan gives
            // "--check goes with ports"; with three or more owners, such as --timeout, the message
            // points to the command's help instead. ports gets its own message because --check is
            // all it takes.
            for (const auto& c : Commands())
                if (Contains(c.flags, name) || Contains(c.valueOptions, name))
                    owners.push_back(c.name);
            if (o.command == "ports")
                err << "veltctl: ports takes only --check\n";
            else if (owners.size() == 1)
                err << "veltctl: " << name << " goes with " << owners[0] << "\n";
            else if (owners.size() == 2)
                err << "veltctl: " << name << " goes with " << owners[0] << " and " << owners[1] << "\n";
            else
                err << "veltctl: " << o.command << " does not take " << name << " (see veltctl " << o.command
                    << " --help)\n";
            return std::nullopt;
        }
        if (isFlag) {
            o.flags.insert(name);
            continue;
        }
        // 1200 maps to speed code 0 and 19200 to 4; any other value is a usage error.
        if (name == "--baud") {
            if (value == "1200")
                o.speedCode = 0;
            else if (value == "19200")
                o.speedCode = 4;
            else {
                err << "veltctl: --baud takes 1200 or 19200\n";
                return std::nullopt;
            }
        } else if (name == "--timeout") {
            const auto v = ParseInt(value, 1, 60000);
            if (!v) {
                err << "veltctl: --timeout takes a number of milliseconds from 1 to 60000\n";
                return std::nullopt;
            }
            o.timeout = *v;
        } else if (name == "--seconds" && !ParseInt(value, 1, 86400)) {
            err << "veltctl: --seconds takes a number of seconds from 1 to 86400\n";
            return std::nullopt;
        } else if (name == "--only") {
            // Addresses from 0 to 31, separated by commas; --only may be given again.
            std::string list = o.Value("--only");
            size_t pos = 0;
            // Splits on commas, and each item must lie in 0..31. "1,7" yields "1" and "7"; "1,"
            // yields a final empty item, which ParseInt refuses. A second --only appends to the
            // list stored by the first, so "--only 1 --only 7" keeps "1,7".
            while (pos <= value.size()) {
                size_t end = value.find(',', pos);
                if (end == std::string::npos)
                    end = value.size();
                const std::string item = value.substr(pos, end - pos);
                if (!ParseInt(item, 0, 31)) {
                    err << "veltctl: --only takes addresses from 0 to 31 (e.g. --only 1,7), not " << value << "\n";
                    return std::nullopt;
                }
                list += (list.empty() ? "" : ",") + item;
                pos = end + 1;
            }
            o.values[name] = list;
            continue;
        }
        o.values[name] = value;
    }
    // Compares the number of arguments after the command with the entry's bounds, once every
    // option has passed.
    if (o.positional.size() < entry->minPositional || o.positional.size() > entry->maxPositional) {
        const std::string reason = entry->countError;
        // A reason that starts with "takes" gets the command name in front, so identify's reason
        // prints as "veltctl: identify takes a port and an address, e.g. COM3 5".
        err << "veltctl: " << (reason.rfind("takes", 0) == 0 ? o.command + " " : "") << reason << "\n";
        return std::nullopt;
    }
    // A time-out shorter than an answer takes on the wire can only fail: at
    // least an Identify and its reply (11 bytes, ten bits each) at the
    // slowest speed the command talks at (searches probe at 1200 baud).
    if (o.values.count("--timeout")) {
        // Checked only for a --timeout given on the command line, and after the loop, so a --baud
        // given after it counts too. least is 110000/baud rounded up: 92 ms at 1200 baud and 6 ms
        // at 19200.
        const bool searches = o.command == "scan" || o.command == "backup" || o.command == "report";
        const int baud = searches ? 1200 : BaudOfSpeedCode(o.speedCode);
        const int least = (11 * 10000 + baud - 1) / baud;
        if (o.timeout < least) {
            err << "veltctl: --timeout " << o.timeout << " is shorter than an answer takes on the wire at " << baud
                << " baud (" << least << " ms at least)\n";
            return std::nullopt;
        }
    }
    // Commands that talk to one sensor name it by port and address.
    if (entry->minPositional >= 2 && o.command != "restore" && !IsWatchAll(o)) {
        // restore's second positional is a port and "watch COMn all" has no number, so both skip
        // this check. For the other commands positional[1] lies in 0..31 afterwards, which
        // RunReadCommand relies on.
        const auto address = ParseInt(o.positional[1], 0, 31);
        if (!address) {
            err << "veltctl: the address must be a number from 0 to 31, not " << o.positional[1] << "\n";
            return std::nullopt;
        }
    }
    return o;
}

// The port doctor's advice, one indented line per sentence.
void PrintAdvice(std::ostream& err, const PortDiagnosis& diagnosis)
{
    // Takes the advice from text set 0 and writes each line indented by two blanks; a final
    // newline adds no empty line.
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

// ports, and with --check the state of each: the table on standard output,
// what to do about each port that is not ok on standard error.
int RunPorts(const CommandArgs& o, Context& ctx)
{
    const bool check = o.flags.count("--check") > 0;
    bool allOk = true;
    const auto ports = ListSerialPorts();
    // With --check and no port at all, the note goes to standard error, but the status stays 0.
    if (check && ports.empty())
        ctx.err << "veltctl: " << DoctorTextsOfSet(0).noAdapters << "\n";
    for (const auto& p : ports) {
        ctx.out << p.Name() << "\t" << p.device;
        if (check) {
            const PortDiagnosis d = DiagnosePort(p);
            // With --check each line has four columns: name, device, by-id name or "-", and state
            // text.
            ctx.out << "\t" << (d.byId.empty() ? "-" : d.byId) << "\t" << StateText(d);
            if (d.state != PortState::Ok) {
                allOk = false;
                ctx.err << "veltctl: " << p.Name() << ":\n";
                PrintAdvice(ctx.err, d);
            }
        }
        ctx.out << "\n";
    }
    // Without --check no port is diagnosed, so the status is always 0.
    return allOk ? ExitOk : ExitNoAnswer;
}

// A printed value: a whole number, a text, or volts with two decimals.
struct Volts {
    // Kept as formatted text, so key=value output shows two decimals; JSON gets the number parsed
    // from it, so "12.30" becomes 12.3.
    std::string text;
};
using Value = std::variant<int, std::string, Volts>;
using Fields = std::vector<std::pair<std::string, Value>>;

// ordered_json keeps the fields in the order they were added; a repeated key keeps its first
// position and its last value.
nlohmann::ordered_json JsonOf(const Fields& fields)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) {
        if (const int* i = std::get_if<int>(&value))
            object[key] = *i;
        else if (const std::string* t = std::get_if<std::string>(&value))
            object[key] = *t;
        else
            object[key] = std::stod(std::get<Volts>(value).text);
    }
    return object;
}

// key=value lines, or with json one JSON object.
void PrintFields(std::ostream& out, const Fields& fields, bool json)
{
    if (json) {
        out << JsonOf(fields).dump() << "\n";
        return;
    }
    // One line per field, in order, e.g. "typeCode=12".
    for (const auto& [key, value] : fields) {
        out << key << "=";
        if (const int* i = std::get_if<int>(&value))
            out << *i;
        else if (const std::string* t = std::get_if<std::string>(&value))
            out << *t;
        else
            out << std::get<Volts>(value).text;
        out << "\n";
    }
}

// models: the type codes the tool knows.
int RunModels(const CommandArgs& o, Context& ctx)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Tries every byte value in ascending order and lists only those IsKnownTypeCode accepts, so
    // the output is sorted by code.
    for (int code = 0; code < 256; ++code) {
        const uint8_t c = static_cast<uint8_t>(code);
        if (!IsKnownTypeCode(c))
            continue;
        const char* family = "";
        switch (FamilyOf(c)) {
        case Family::Compatibility: family = "compatibility"; break;
        case Family::BSeries: family = "B series"; break;
        case Family::Transmitter: family = "transmitter"; break;
        case Family::Unnamed: family = "unnamed"; break;
        case Family::ASeries: family = "A series"; break;
        // Foreign leaves the family text empty.
        case Family::Foreign: break;
        }
        // With --json a single array is printed after the loop instead of one line per code.
        if (o.Has("--json"))
            list.push_back({{"typeCode", code}, {"model", ModelName(c)}, {"family", family}});
        else
            ctx.out << code << "\t" << ModelName(c) << "\t" << family << "\n";
    }
    if (o.Has("--json"))
        ctx.out << list.dump() << "\n";
    return ExitOk;
}

// identify, info and status: one sensor, one request or two.
int RunReadCommand(const CommandArgs& o, Context& ctx)
{
    VELTComPort port;
    PortSettings settings;
    // ParseArgs has already checked the address, so the dereference has a value.
    const int address = *ParseInt(o.positional[1], 0, 31);
    VELTDORSA1 record(static_cast<uint16_t>(address), port);
    const std::string& portName = o.positional[0];
    // A nonzero status from opening becomes the command's status.
    if (const int status = OpenNamedPort(portName, o.speedCode, o.timeout, port, settings, ctx.err))
        return status;
    // Prints a failure with port and address, using the port's fuller description, and returns
    // whether the request succeeded.
    auto check = [&](int32_t result) {
        if (result == ResultOk)
            return true;
        ctx.err << "veltctl: " << Where(portName, address) << Describe(result, port) << "\n";
        return false;
    };
    const uint8_t a = static_cast<uint8_t>(address);
    ReplyData d{};
    Fields out;
    if (o.command == "identify") {
        if (!check(record.Identify(a, d)))
            return ExitNoAnswer;
        // Byte 1 of the Identify reply is the type code; known is printed as 1 or 0, so the JSON
        // form stays numeric.
        out.emplace_back("typeCode", int(d[1]));
        out.emplace_back("model", ModelName(d[1]));
        out.emplace_back("known", IsKnownTypeCode(d[1]) ? 1 : 0);
        PrintFields(ctx.out, out, o.Has("--json"));
        return ExitOk;
    }
    if (o.command == "info") {
        if (!check(record.Query(a, SubInfo, 0, d)))
            return ExitNoAnswer;
        // DecodeInfo fills the record's firmware and hardware fields from reply bytes 1, 2 and 4.
        record.DecodeInfo(d[1], d[2], d[4]);
        out.emplace_back("firmwareMajor", record.firmwareMajor);
        out.emplace_back("firmwareMinor", record.firmwareMinor);
        out.emplace_back("hardwareVariant", record.hardwareVariant);
        PrintFields(ctx.out, out, o.Has("--json"));
        return ExitOk;
    }
    // status: the supply offset depends on the hardware variant, so ask
    // for it first; without an answer the default offset stands.
    const int32_t info = record.Query(a, SubInfo, 0, d);
    // A late reply to the info request ends the command with the late message and status 1; any
    // other failure falls through with the default offset.
    if (info == ResultOk)
        record.DecodeHardwareVariant(d[4]);
    else if (info == ResultLate)
        return check(info) ? ExitOk : ExitNoAnswer;
    // --level sends the status request with parameter 1, which asks for the received level in
    // place of the signal value.
    if (!check(record.Query(a, SubStatus, o.flags.count("--level") ? 1 : 0, d)))
        return ExitNoAnswer;
    record.DecodeStatus(d[1], d[2], d[3], d[4]);
    out.emplace_back("thresholdStep", int(record.thresholdStep));
    out.emplace_back("speed", int(record.speed));
    out.emplace_back("mode", int(record.mode));
    out.emplace_back("letter", int(record.letter));
    out.emplace_back("alarm", int(record.alarm));
    out.emplace_back("levelFlag", record.levelFlag ? 1 : 0);
    // levelFlag tells which of the two values the reply carries; only that one is printed.
    if (record.levelFlag)
        out.emplace_back("receivedLevel", record.receivedLevel);
    else
        out.emplace_back("signalValue", record.signalValue);
    out.emplace_back("supplyState", record.supplyState);
    out.emplace_back("supplyRaw", static_cast<int>(record.supplyRaw));
    char volts[32];
    // SupplyVolts is read after the hardware variant was decoded above, and Volts keeps its two
    // decimals.
    std::snprintf(volts, sizeof volts, "%.2f", static_cast<double>(record.SupplyVolts()));
    out.emplace_back("supplyVolts", Volts{volts});
    PrintFields(ctx.out, out, o.Has("--json"));
    return ExitOk;
}

// scan: the automatic search over the listed ports, or over the one named.
int RunScan(const CommandArgs& o, Context& ctx)
{
    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record(0, port);
    ScanResult result;
    // SearchLine has already reported troubles and a fruitless search on standard error; this part
    // prints only what was found.
    const int status = SearchLine(o.positional.empty() ? "" : o.positional[0], o.timeout, ctx, port, settings,
                                  record, result);
    // A port that is not in the list is a usage error: its reason alone,
    // not an empty list as if the line had been searched.
    if (status == ExitUsage)
        return status;
    // With --json an array is printed even when it is empty. The search's status is returned
    // unchanged, so a search with no sensor prints "[]" and ends with status 1.
    if (o.Has("--json")) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& [address, code] : result.sensors)
            list.push_back({{"port", "COM" + std::to_string(result.comNumber)},
                            {"address", address},
                            {"typeCode", int(code)},
                            {"model", ModelName(code)}});
        ctx.out << list.dump() << "\n";
        return status;
    }
    for (const auto& [address, code] : result.sensors)
        ctx.out << "COM" << result.comNumber << "\t" << address << "\t" << int(code) << "\t" << ModelName(code)
                << "\n";
    return status;
}

} // namespace

// Accepts decimal digits only, with no sign or blank, and at most six of them, so the value stays
// below a million and cannot overflow an int. Leading zeros pass: "007" gives 7. An empty text or
// a value outside low..high gives no value.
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

// Fixed texts by result code; any code not listed reads "request failed".
std::string Describe(int32_t result)
{
    switch (result) {
    case ResultLinkError: return "no answer (time-out, short reply or line error)";
    case ResultBadCheck: return "bad check byte in the reply";
    case ResultBadLetter: return "unexpected reply letter";
    case ResultLate: return "answered only after the time-out; try --timeout";
    default: return "request failed";
    }
}

// Adds what the port knows to the plain text. A hung-up adapter comes before any failure code. A
// late reply gets its measured delay rounded to 10 ms, so 47 ms gives 50. A link error with 1 to 7
// of the 8 reply bytes is reported as a short reply.
std::string Describe(int32_t result, const VELTComPort& port)
{
    if (result != ResultOk && port.HungUp())
        return "the adapter is gone (unplugged?): " + port.DeviceName() +
               " hung up; plug it in again and repeat the command";
    if (result == ResultLate) {
        const auto late = port.LastLateReply();
        const int ms = std::max(10, (late.ms + 5) / 10 * 10);
        return "answered about " + std::to_string(ms) + " ms after the time-out; try --timeout";
    }
    if (result == ResultLinkError && port.ReplyBytes() > 0 && port.ReplyBytes() < 8)
        return "short reply (" + std::to_string(port.ReplyBytes()) + " of 8 bytes)";
    return Describe(result);
}

// Where("COM3", 5) gives "COM3 address 5: ", the prefix in front of a reason.
std::string Where(const std::string& port, int address)
{
    return port + " address " + std::to_string(address) + ": ";
}

// Local time as "YYYY-MM-DDTHH:MM:SS", then ".mmm" when milliseconds is set, then the %z zone such
// as "+0100". The milliseconds come from the same clock reading as the seconds, so the two agree.
std::string TimeStamp(bool milliseconds)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char date[32], zone[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);
    std::string text = date;
    if (milliseconds) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        char part[8];
        std::snprintf(part, sizeof part, ".%03d", static_cast<int>(ms));
        text += part;
    }
    return text + zone;
}

// Set by RunVeltctl for one run when --trace was given and cleared when it returns; OpenNamedPort
// and SearchLine attach it to each port they use.
FrameObserver* traceObserver = nullptr;

namespace {

// Where veltctl keeps the lines it switched to 19200 baud, one device a line.
std::string SwitchedLinesPath()
{
    // Uses $XDG_STATE_HOME when it is set and non-empty, and $HOME/.local/state otherwise; with
    // neither, the empty path turns the memory off.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string dir = state && *state ? state : "";
    if (dir.empty()) {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return {};
        dir = std::string(home) + "/.local/state";
    }
    return dir + "/veltctl/switched-lines";
}

} // namespace

// True when the file holds a line exactly equal to device; a missing file, an empty device or no
// state directory gives false.
bool WasSwitched(const std::string& device)
{
    const std::string path = SwitchedLinesPath();
    if (device.empty() || path.empty())
        return false;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line == device)
            return true;
    return false;
}

// Appends the device only when it is not yet listed, and creates the directory first.
void RememberSwitched(const std::string& device)
{
    const std::string path = SwitchedLinesPath();
    if (device.empty() || path.empty() || WasSwitched(device))
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream(path, std::ios::app) << device << "\n";   // a memory only: a failure costs time, nothing else
}

// Looks the name up in the port list, configures the port with speed code and time-out, and opens
// it. An unknown name gives ExitUsage; an open failure prints the error and the port doctor's
// advice and gives ExitNoAnswer; ExitOk means the port is open.
int OpenNamedPort(const std::string& name, int speedCode, int timeout, VELTComPort& port, PortSettings& settings,
                  std::ostream& err)
{
    port.SetFrameObserver(traceObserver);
    std::optional<SerialPortEntry> entry;
    // When two entries share a name, the last one is used.
    for (const auto& p : ListSerialPorts())
        if (p.Name() == name)
            entry = p;
    if (!entry) {
        err << "veltctl: " << name << " is not in the port list (see veltctl ports)\n";
        return ExitUsage;
    }
    settings.portNumber = entry->number;
    MakePortName(settings, entry->number);
    settings.speedCode = speedCode;
    settings.timeout = timeout;
    port.Configure(settings);
    if (port.Open() != 0) {
        err << "veltctl: cannot open " << name << ": " << port.LastError() << "\n";
        PrintAdvice(err, DiagnoseOpenFailure(entry->number, entry->device, port.LastErrno()));
        return ExitNoAnswer;
    }
    return ExitOk;
}

// Searches the line in two passes at the two line speeds and merges them. The first pass covers
// every listed port, or portName alone. The second pass covers the port where sensors were found,
// or every port when none was found. result gets the found port and sensors, plus the addresses
// that answered late or badly and were found in neither pass, each of which is reported on
// standard error. Returns ExitUsage for an unlisted portName, ExitOk for sensors without trouble,
// and ExitNoAnswer otherwise.
int SearchLine(const std::string& portName, int timeout, Context& ctx, VELTComPort& port, PortSettings& settings,
               VELTDORSA1& record, ScanResult& result)
{
    port.SetFrameObserver(traceObserver);
    std::vector<std::string> names;
    GetSerialPortList(names);
    std::vector<int> table = PortTable(names);
    // An unlisted port is refused before any port is opened.
    if (!portName.empty()) {
        if (std::find(names.begin(), names.end(), portName) == names.end()) {
            ctx.err << "veltctl: " << portName << " is not in the port list (see veltctl ports)\n";
            return ExitUsage;
        }
        table = PortTable({portName});
    }

    std::vector<std::string> unopened;
    std::vector<PortDiagnosis> diagnoses;
    int comNumber = 0;
    int found = 0;
    int pass = 1;
    int current = 0;
    std::set<int> answered;   // addresses the first pass heard from, not asked again
    // A line that veltctl switched before runs at 19200 baud: asked at that
    // speed first; sensors fresh from power-up (or a line never switched)
    // answer at 1200 baud, the speed the window searches at.
    const bool switchedBefore = std::any_of(table.begin(), table.end(), [](int number) {
        return WasSwitched(DeviceForPortNumber(number));
    });
    // speeds[0] is the speed of the first pass: a device remembered as switched is asked at the
    // working speed first and at the probing speed second, any other device the other way round.
    const int32_t speeds[2] = {switchedBefore ? WorkingSpeedCode : ProbingSpeedCode,
                               switchedBefore ? ProbingSpeedCode : WorkingSpeedCode};
    ScanHooks hooks;
    // comNumber follows the port being scanned; it is used for the progress line and for naming
    // troubles when nothing was found.
    hooks.portStarted = [&](int number) { comNumber = number; };
    hooks.beforeAddress = [&](int address) {
        current = address;
        // A port that did not open shows up at its first address. Its error and diagnosis are
        // collected once, in the first pass only, for the closing "no sensor found" message.
        if (address == 0 && !port.IsOpen() && pass == 1) {
            unopened.push_back(port.LastError());
            diagnoses.push_back(DiagnoseOpenFailure(port.PortNumber(), port.DeviceName(), port.LastErrno()));
        }
        // On a terminal the progress line is rewritten in place: "\r" returns to the start of the
        // line and "\033[K" clears it.
        if (ctx.terminal.err)
            ctx.err << "\r\033[Ksearching COM" << comNumber << " at " << BaudOfSpeedCode(speeds[pass - 1])
                    << " baud: address " << address << " of 31, found " << found << std::flush;
    };
    // Returns true in the second pass for an address the first pass already heard from, late and
    // spoilt ones included.
    hooks.stopRequested = [&] { return pass == 2 && answered.count(current) > 0; };
    hooks.hit = [&](int, uint8_t) { ++found; };
    const ScanResult first = ScanPorts(port, settings, record, table, hooks, timeout, speeds[0]);
    // A line found at the probing speed is remembered, so the next search asks it at the working
    // speed first.
    if (first.found && speeds[0] == ProbingSpeedCode)
        RememberSwitched(port.DeviceName());
    for (const auto& [address, code] : first.sensors)
        answered.insert(address);
    for (const auto& [address, ms] : first.late)
        answered.insert(address);
    for (const auto& bad : first.spoilt)
        answered.insert(bad.address);
    // Then at the other speed, only the addresses that did not answer, on
    // the port found or, when none was, on every port.
    pass = 2;
    found = 0;
    port.Close();
    const ScanResult fast = ScanPorts(port, settings, record, first.found ? std::vector<int>{first.comNumber} : table,
                                      hooks, timeout, speeds[1]);
    if (fast.found && speeds[1] == ProbingSpeedCode)
        RememberSwitched(port.DeviceName());
    // The first pass's result is the base. troubles starts as a copy of it and takes from the
    // second pass only the late and spoilt addresses the first pass did not already list.
    result = first;
    // What answered badly or late in either pass, once per address; an
    // address found in the other pass is not named.
    auto troubles = result;
    for (const auto& late : fast.late)
        if (std::none_of(troubles.late.begin(), troubles.late.end(), [&](const auto& k) { return k.first == late.first; }))
            troubles.late.push_back(late);
    for (const auto& spoilt : fast.spoilt)
        if (std::none_of(troubles.spoilt.begin(), troubles.spoilt.end(),
                         [&](const auto& k) { return k.address == spoilt.address; }))
            troubles.spoilt.push_back(spoilt);
    // When the first pass found nothing, the whole result of the second pass replaces it, port and
    // sensors included. Otherwise sensors new in the second pass are added.
    if (!result.found) {
        result = fast;
    } else {
        for (const auto& sensor : fast.sensors)
            if (std::none_of(result.sensors.begin(), result.sensors.end(),
                             [&](const auto& known) { return known.first == sensor.first; }))
                result.sensors.push_back(sensor);
        // Pairs sort by address first, then by type code.
        std::sort(result.sensors.begin(), result.sensors.end());
        if (!fast.found) {
            // Nothing more answered in the second pass, which closed the
            // channel; leave it open at the working speed all the same.
            SwitchLineToWorkingSpeed(port, settings, record);
        }
    }
    // Clears the progress line before the messages below.
    if (ctx.terminal.err)
        ctx.err << "\r\033[K" << std::flush;
    const auto isFound = [&](int address) {
        return std::any_of(result.sensors.begin(), result.sensors.end(),
                           [&](const auto& s) { return s.first == address; });
    };
    // An address counts as trouble only when neither pass found a sensor there. A spoilt address
    // that is already named late is dropped, so each troubled address is named once.
    std::erase_if(troubles.late, [&](const auto& l) { return isFound(l.first); });
    std::erase_if(troubles.spoilt, [&](const auto& l) { return isFound(l.address) ||
        std::any_of(troubles.late.begin(), troubles.late.end(), [&](const auto& k) { return k.first == l.address; }); });
    result.late = troubles.late;
    result.spoilt = troubles.spoilt;
    // Something answered at these addresses, but not well enough to be
    // counted: named, never left out in silence.
    const std::string where = "COM" + std::to_string(result.found ? result.comNumber : comNumber);
    for (const auto& [address, ms] : result.late) {
        ctx.err << "veltctl: " << Where(where, address) << "answered about " << std::max(10, (ms + 5) / 10 * 10)
                << " ms after the time-out; try --timeout\n";
    }
    // A short reply names how many of the 8 bytes arrived; check-byte and letter faults get their
    // own wording.
    for (const auto& bad : result.spoilt)
        ctx.err << "veltctl: " << Where(where, bad.address) << "something answers, but "
                << (bad.result == ResultLinkError ? "only with a short reply (" + std::to_string(bad.bytes) + " of 8 bytes)"
                    : bad.result == ResultBadCheck ? "with a bad check byte (noise or two sensors at one address?)"
                    : bad.result == ResultBadLetter ? "with an unexpected reply letter"
                                                    : Describe(bad.result))
                << "\n";
    // Found sensors without trouble give ExitOk. Any late or spoilt address gives ExitNoAnswer
    // even when sensors were found, so a caller that still wants those rows must look at the
    // lists, as report does.
    if (result.found)
        return result.late.empty() && result.spoilt.empty() ? ExitOk : ExitNoAnswer;
    if (!result.late.empty() || !result.spoilt.empty())
        return ExitNoAnswer;
    // Reached only when nothing answered at all. The message lists the collected open errors in
    // parentheses, then each port's advice, and the note about missing adapters when the port list
    // is empty.
    ctx.err << "veltctl: no sensor found";
    for (size_t i = 0; i < unopened.size(); ++i)
        ctx.err << (i == 0 ? " (not opened: " : "; ") << unopened[i];
    ctx.err << (unopened.empty() ? "\n" : ")\n");
    for (const auto& d : diagnoses)
        PrintAdvice(ctx.err, d);
    if (table.empty())
        ctx.err << "  " << DoctorTextsOfSet(0).noAdapters << "\n";
    return ExitNoAnswer;
}

// Reads one sensor in up to four requests: Identify, device information, status and, for a
// receiver when withLevel is set, the status with the received level. Each request gets one retry.
// The first request that still fails sets reason as "label: description" and returns false,
// leaving reading partly filled; an unknown type code fails the same way.
bool ReadSensor(VELTDORSA1& record, uint8_t address, bool withLevel, SensorReading& reading, std::string& reason)
{
    auto ask = [&](auto request, const char* what, ReplyData& d) {
        int32_t result = request(d);
        if (result != ResultOk)
            result = request(d);   // one more try, as the settings writes do
        if (result != ResultOk)
            reason = std::string(what) + ": " + Describe(result, record.port);
        return result == ResultOk;
    };
    // Reset first, so that nothing from a sensor read earlier into the same reading survives.
    reading = SensorReading{};
    reading.address = address;
    ReplyData d{};
    if (!ask([&](ReplyData& r) { return record.Identify(address, r); }, "identify", d))
        return false;
    if (!IsKnownTypeCode(d[1])) {
        reason = "unknown type code " + std::to_string(d[1]);
        return false;
    }
    reading.typeCode = d[1];
    if (!ask([&](ReplyData& r) { return record.Query(address, SubInfo, 0, r); }, "device information", d))
        return false;
    supplyOffset = 1.44f;   // program-wide; each sensor starts from the default
    record.DecodeInfo(d[1], d[2], d[4]);
    reading.firmwareMajor = record.firmwareMajor;
    reading.firmwareMinor = record.firmwareMinor;
    reading.hardwareVariant = record.hardwareVariant;
    if (!ask([&](ReplyData& r) { return record.Query(address, SubStatus, 0, r); }, "status", d))
        return false;
    // The time is taken once the status has been read.
    reading.time = TimeStamp();
    record.DecodeStatus(d[1], d[2], d[3], d[4]);
    reading.mode = record.mode;
    reading.speed = record.speed;
    reading.thresholdStep = record.thresholdStep;
    reading.letter = record.letter;
    reading.alarm = record.alarm;
    reading.signalValue = record.signalValue;
    reading.supplyState = record.supplyState;
    reading.supplyRaw = static_cast<int>(record.supplyRaw);
    reading.supplyVolts = record.SupplyVolts();
    // Transmitters are never asked for a level, so for them levelRead stays false.
    if (withLevel && reading.typeCode != TransmitterTypeCode) {
        if (!ask([&](ReplyData& r) { return record.Query(address, SubStatus, 1, r); }, "received level", d))
            return false;
        // Decoding the second reply overwrites the record's status fields, but the values reported
        // were copied above; only the level flag and the level are taken from this reply.
        record.DecodeStatus(d[1], d[2], d[3], d[4]);
        reading.levelRead = record.levelFlag;
        reading.receivedLevel = record.receivedLevel;
    }
    return true;
}

} // namespace veltctl

namespace {
// --trace: every frame of the link on standard error, one line each.
class TracePrinter : public FrameObserver {
public:
    // Writes each frame as one line, formatted by FormatFrame, to the stream given, which must
    // outlive the printer.
    explicit TracePrinter(std::ostream& err) : err_(err) {}
    void OnFrame(const FrameRecord& frame) override { err_ << FormatFrame(frame) << "\n"; }

private:
    std::ostream& err_;
};
} // namespace

// Runs one command line and returns its exit status; everything the command prints goes to out and
// err.
int RunVeltctl(const std::vector<std::string>& all, std::ostream& out, std::ostream& err, VeltctlTerminal terminal)
{
    using namespace veltctl;
    // --trace stands before the command; the rest is the command's.
    size_t first = 0;
    // Any number of leading --trace words turn tracing on.
    while (first < all.size() && all[first] == "--trace")
        ++first;
    const std::vector<std::string> args(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    TracePrinter trace(err);
    // The printer lives on this function's stack; Untrace clears the global pointer on every
    // return path, so it never points at the printer after the function returns.
    traceObserver = first > 0 ? &trace : nullptr;
    struct Untrace {
        ~Untrace() { traceObserver = nullptr; }
    } untrace;
    // --version is answered only when it is the sole word after any --trace.
    if (args.size() == 1 && args[0] == "--version") {
        out << "veltctl " << VELTCTL_VERSION << "\n";
        return ExitOk;
    }
    // --help or -h anywhere comes before every other check. The first word that names a command
    // picks its help, so "veltctl scan --help" prints scan's help; otherwise the general usage is
    // printed.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        for (const auto& a : args)
            if (const CommandEntry* entry = FindCommand(a)) {
                out << CommandHelp(*entry);
                return ExitOk;
            }
        out << Usage();
        return ExitOk;
    }
    const auto options = ParseArgs(args, err);
    // ParseArgs has already written the reason.
    if (!options)
        return ExitUsage;
    // The offset is program-wide; each command starts from its default.
    supplyOffset = 1.44f;
    Context ctx{out, err, terminal};
    const std::string& command = options->command;
    if (command == "ports")
        return RunPorts(*options, ctx);
    if (command == "models")
        return RunModels(*options, ctx);
    if (command == "scan")
        return RunScan(*options, ctx);
    if (command == "set")
        return RunSet(*options, ctx);
    if (command == "backup")
        return RunBackup(*options, ctx);
    if (command == "restore")
        return RunRestore(*options, ctx);
    if (command == "report")
        return RunReport(*options, ctx);
    if (command == "watch")
        return IsWatchAll(*options) ? RunWatchAll(*options, ctx) : RunWatch(*options, ctx);
    // identify, info and status remain, and all three are read commands.
    return RunReadCommand(*options, ctx);
}
