// set, backup and restore: commissioning a line of sensors. Every write goes
// through the settings operations of adjust/SettingsWrite.h, the same the
// window's handlers use.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <algorithm>
#include <set>
#include <sys/stat.h>

#include "adjust/SettingsWrite.h"
#include "cli/Backup.h"
#include "cli/Cli.h"

#ifndef VELTCTL_VERSION
// Used as the toolVersion of a backup when the build defines no version.
#define VELTCTL_VERSION "0.0.0"
#endif

namespace veltctl {
namespace {

// Falls back to the word "model" when ModelName has no name, e.g. "model (type code 42)".
std::string ModelText(uint8_t typeCode)
{
    const std::string name = ModelName(typeCode);
    return (name.empty() ? "model" : name) + " (type code " + std::to_string(typeCode) + ")";
}

// Only 0 and 1 have names, matching what set accepts for mode; any other mode read from a sensor
// is shown as its number.
std::string ModeName(int mode)
{
    switch (mode) {
    case 0: return "normal";
    case 1: return "align";
    default: return std::to_string(mode);
    }
}

// Reads identity and status into the record; false with the reason on err.
bool ReadForWrite(VELTDORSA1& record, const std::string& portName, Context& ctx)
{
    // Unlike restore, neither request is retried here. The type code is checked before
    // RecordIdentity so that no identity of a foreign device is recorded and nothing is written to
    // it.
    const uint8_t address = static_cast<uint8_t>(record.address);
    ReplyData d{};
    int32_t result = record.Identify(address, d);
    if (result != ResultOk) {
        ctx.err << "veltctl: " << Where(portName, address) << Describe(result, record.port) << "\n";
        return false;
    }
    if (!IsKnownTypeCode(d[1])) {
        ctx.err << "veltctl: " << Where(portName, address) << "unknown type code " << int(d[1])
                << "; nothing sent\n";
        return false;
    }
    record.RecordIdentity(d[1]);
    result = record.Query(address, SubStatus, 0, d);
    if (result != ResultOk) {
        ctx.err << "veltctl: " << Where(portName, address) << "status: " << Describe(result, record.port) << "\n";
        return false;
    }
    // Bytes 1 to 4 of the status reply fill the record's letter, speed, threshold and mode; the
    // write operations build on these current values.
    record.DecodeStatus(d[1], d[2], d[3], d[4]);
    return true;
}

// The new address: it must be free; 0 is the reset with the line's return to
// the working speed. The sensor must answer at the new address afterwards.
int SetAddress(VELTComPort& port, PortSettings& settings, VELTDORSA1& record, int target,
               const std::string& portName, Context& ctx)
{
    // Asking for the address the sensor already has sends nothing and reports success.
    const int old = record.address;
    if (target == old) {
        ctx.out << "address=" << target << "\n";
        return ExitOk;
    }
    ReplyData d{};
    // Anything but a link error at the target, even a garbled reply, counts as an occupant. Only
    // silence counts as free, so a write never lands on an address something already answers.
    const int32_t probe = record.Identify(static_cast<uint8_t>(target), d);
    if (probe != ResultLinkError) {
        ctx.err << "veltctl: " << Where(portName, old) << "address " << target << " is taken"
                << (probe == ResultOk ? " by " + ModelText(d[1]) : " (something answers there)")
                << "; nothing sent\n";
        return ExitNoAnswer;
    }
    // Address 0 goes through the reset and returns the line to the working speed, and that switch
    // is remembered for the device; any other target is set directly and must be confirmed.
    if (target > 0) {
        if (!SetLineAddress(record, static_cast<uint8_t>(target))) {
            ctx.err << "veltctl: " << Where(portName, old) << "the sensor did not confirm address " << target
                    << "; it may have moved all the same: see veltctl identify " << portName << " " << target << "\n";
            return ExitNoAnswer;
        }
    } else {
        ResetLineAddress(record);
        ReturnLineToWorkingSpeed(port, settings, record, {});
        RememberSwitched(port.DeviceName());
    }
    // The type code is taken from the record before the check, because d is overwritten by the
    // Identify at the new address.
    const uint8_t typeCode = record.typeCode;
    const int32_t check = record.Identify(static_cast<uint8_t>(target), d);
    if (check != ResultOk || d[1] != typeCode) {
        ctx.err << "veltctl: " << Where(portName, old) << "no " << ModelText(typeCode) << " answers at address "
                << target << " after the change\n";
        return ExitNoAnswer;
    }
    // The record moves to the new address only after the sensor has answered there with the same
    // type code.
    record.address = static_cast<uint16_t>(target);
    ctx.out << "address=" << target << "\n";
    return ExitOk;
}

} // namespace

// The positional arguments are read without checks: port, address, key and value must already be
// present, and the address must parse within 0..31 or the dereference fails.
int RunSet(const CommandArgs& o, Context& ctx)
{
    const std::string& portName = o.positional[0];
    const int address = *ParseInt(o.positional[1], 0, 31);
    const std::string& key = o.positional[2];
    const std::string& text = o.positional[3];

    // The value is checked before the line is touched.
    struct Key { const char* name; int lo, hi; };
    // The ranges the user may type. mode is limited to normal and align (0..1) and letter to the
    // user's 1..8.
    static constexpr Key kKeys[] = {
        {"threshold", 0, 15}, {"speed", 0, 2}, {"letter", 1, 8}, {"mode", 0, 1}, {"address", 0, 31}};
    const Key* range = nullptr;
    for (const auto& k : kKeys)
        if (key == k.name)
            range = &k;
    if (!range) {
        ctx.err << "veltctl: unknown key " << key << " (threshold, speed, letter, mode or address)\n";
        return ExitUsage;
    }
    std::optional<int> value;
    // mode is parsed by name, not by number.
    if (key == "mode")
        value = text == "normal" ? std::optional<int>(0) : text == "align" ? std::optional<int>(1) : std::nullopt;
    else
        value = ParseInt(text, range->lo, range->hi);
    if (!value) {
        if (key == "mode")
            ctx.err << "veltctl: mode takes normal or align, not " << text << "\n";
        else
            ctx.err << "veltctl: " << key << " takes a number from " << range->lo << " to " << range->hi << ", not "
                    << text << "\n";
        return ExitUsage;
    }

    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record(static_cast<uint16_t>(address), port);
    // A non-zero status already has its reason written to err.
    if (const int status = OpenNamedPort(portName, o.speedCode, o.timeout, port, settings, ctx.err))
        return status;
    if (!ReadForWrite(record, portName, ctx))
        return ExitNoAnswer;
    // The window offers a transmitter its letter alone, its address included.
    if (record.typeCode == TransmitterTypeCode && key != "letter") {
        ctx.err << "veltctl: " << Where(portName, address) << "a transmitter has only a letter; nothing sent\n";
        return ExitNoAnswer;
    }
    // The address change has its own probe and check sequence and never reaches the settings
    // writes below.
    if (key == "address")
        return SetAddress(port, settings, record, *value, portName, ctx);

    WriteOutcome outcome;
    // The user's letter 1..8 is sent as the code 0..7, e.g. letter 4 is written as code 3.
    if (key == "threshold")
        outcome = WriteThreshold(record, *value);
    else if (key == "speed")
        outcome = WriteSpeedRange(record, *value);
    else if (key == "mode")
        outcome = WriteMode(record, *value);
    else
        outcome = WriteLetter(record, *value - 1);

    // Each failure outcome exits with ExitNoAnswer and its own message; only Confirmed and
    // Answered go on.
    switch (outcome) {
    case WriteOutcome::NoLetterByte:
        ctx.err << "veltctl: " << Where(portName, address) << ModelText(record.typeCode)
                << " has no known letter byte; nothing sent\n";
        return ExitNoAnswer;
    case WriteOutcome::Failed:
        // The write may have arrived and only its echo been lost.
        ctx.err << "veltctl: " << Where(portName, address)
                << (port.HungUp() ? Describe(ResultLinkError, port) + "; " : std::string())
                << "no answer to the settings write (tried twice); the sensor may have taken the change "
                   "all the same: see veltctl status " << portName << " " << address << "\n";
        return ExitNoAnswer;
    case WriteOutcome::NotConfirmed:
        ctx.err << "veltctl: " << Where(portName, address) << "the sensor did not confirm " << key << "=" << text
                << "\n";
        return ExitNoAnswer;
    case WriteOutcome::Confirmed:
    case WriteOutcome::Answered:   // the echo is always looked at here
        break;
    }
    // A transmitter's reply is taken as it comes; it confirms only the letter it carries.
    if (key == "letter" && record.letter != *value - 1) {
        ctx.err << "veltctl: " << Where(portName, address) << "the sensor answered letter " << record.letter + 1
                << " instead of " << *value << "\n";
        return ExitNoAnswer;
    }
    // The printed value is read back from the record, that is, from the sensor's reply, not from
    // the user's input.
    if (key == "threshold")
        ctx.out << "threshold=" << int(record.thresholdStep) << "\n";
    else if (key == "speed")
        ctx.out << "speed=" << record.speed << "\n";
    else if (key == "mode")
        ctx.out << "mode=" << ModeName(record.mode) << "\n";
    else
        ctx.out << "letter=" << record.letter + 1 << "\n";
    return ExitOk;
}

// A check that the output can be written comes first, then the search, then a full read of each
// sensor found. The backup is written only if every sensor was read.
int RunBackup(const CommandArgs& o, Context& ctx)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string file = o.Value("-o");
    // Without -o, or with "-", the backup goes to standard output.
    const bool toFile = !file.empty() && file != "-";
    std::string reason;
    // Before the search, which takes a while: a file that cannot be written.
    if (toFile && !CanWriteFile(file, reason)) {
        ctx.err << "veltctl: cannot write " << file << ": " << reason << "\n";
        return ExitUsage;
    }
    VELTComPort port;
    PortSettings settings;
    // The record starts at address 0; SearchLine fills found and leaves the port open, and each
    // ReadSensor call below names its own address.
    VELTDORSA1 record(0, port);
    ScanResult found;
    const std::string portName = o.positional.empty() ? "" : o.positional[0];
    if (const int status = SearchLine(portName, o.timeout, ctx, port, settings, record, found))
        return status;

    Backup backup;
    backup.toolVersion = VELTCTL_VERSION;
    backup.created = TimeStamp();
    // The port recorded in the backup is the one the search found, which restore uses when no port
    // is given.
    backup.port = "COM" + std::to_string(found.comNumber);
    bool allRead = true;
    for (const auto& [address, code] : found.sensors) {
        SensorReading r;
        // A failed sensor is reported and the loop goes on, so one run names every sensor that
        // could not be read.
        if (!ReadSensor(record, static_cast<uint8_t>(address), false, r, reason)) {
            ctx.err << "veltctl: " << Where(backup.port, address) << reason << "\n";
            allRead = false;
            continue;
        }
        BackupSensor s;
        s.address = address;
        s.typeCode = r.typeCode;
        s.model = ModelName(r.typeCode);
        s.firmwareMajor = r.firmwareMajor;
        s.firmwareMinor = r.firmwareMinor;
        s.hardwareVariant = r.hardwareVariant;
        // The reading holds the letter code 0..7; the backup stores the user's 1..8.
        s.letter = r.letter + 1;
        s.speed = r.speed;
        s.threshold = r.thresholdStep;
        s.mode = r.mode;
        backup.sensors.push_back(s);
    }
    // A backup that misses a sensor would restore a line only in part.
    if (!allRead) {
        ctx.err << "veltctl: backup not written: not every sensor found could be read\n";
        return ExitNoAnswer;
    }
    // The duration covers the whole run, from before the write check through the search and every
    // read.
    backup.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string json = BackupToJson(backup);
    // The flush makes the whole document reach standard output before the command returns.
    if (!toFile) {
        ctx.out << json << std::flush;
        return ExitOk;
    }
    // A failure here is reported with ExitUsage, the same code as the earlier write check.
    if (!WriteFileAtomically(file, json, reason)) {
        ctx.err << "veltctl: cannot write " << file << ": " << reason << "\n";
        return ExitUsage;
    }
    return ExitOk;
}

namespace {

// The summary of one sensor's settings, with the letter as the user's 1..8, used in restore's
// reason column.
std::string Settings(int letter, int speed, int threshold)
{
    return "letter " + std::to_string(letter) + ", speed " + std::to_string(speed) + ", threshold " +
           std::to_string(threshold);
}

// The text of a backup file: at most one byte more than the reader takes, so
// that a larger file is refused as such. Nothing when the file cannot be read
// (missing, a directory, a read error).
std::optional<std::string> ReadBackupText(const std::string& file)
{
    // One byte past the 4 MiB that ParseBackup accepts, so an oversized file arrives oversized and
    // is refused by that size check.
    constexpr size_t kMostRead = (4u << 20) + 1;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::string text;
        char chunk[1 << 16];
        while (text.size() < kMostRead) {
            // Reads in 64 KiB chunks, never past kMostRead in total. gcount keeps the partial
            // chunk read just before end of file.
            in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, kMostRead - text.size())));
            text.append(chunk, static_cast<size_t>(in.gcount()));
            if (!in)
                break;
        }
        // Reaching end of file sets failbit as well as eofbit, which is normal here; only badbit
        // is a read error.
        if (in.bad())
            return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int RunRestore(const CommandArgs& o, Context& ctx)
{
    // The file is read and parsed in full before any port is opened, so a bad file sends nothing.
    const std::string& file = o.positional[0];
    const std::optional<std::string> text = ReadBackupText(file);
    if (!text) {
        ctx.err << "veltctl: cannot read " << file << "\n";
        return ExitUsage;
    }
    const BackupParse parsed = ParseBackup(*text);
    if (!parsed.backup) {
        ctx.err << "veltctl: " << file << " is not a veltctl backup: " << parsed.error << "; nothing sent\n";
        return ExitUsage;
    }
    const Backup& backup = *parsed.backup;
    std::vector<BackupSensor> sensors = backup.sensors;
    if (o.Has("--only")) {
        std::set<int> only;
        const std::string list = o.Value("--only");
        // Splits the --only list at commas: "3,7" gives "3" (pos 0 to 1), then "7" (pos 2 to 3),
        // and pos becomes 4 and ends the loop. Each piece must already have been checked to parse
        // within 0..31, and repeats collapse in the set.
        for (size_t pos = 0; pos <= list.size();) {
            size_t end = list.find(',', pos);
            if (end == std::string::npos)
                end = list.size();
            only.insert(*ParseInt(list.substr(pos, end - pos), 0, 31));
            pos = end + 1;
        }
        // Every address asked for must be in the backup. After that check only the listed sensors
        // are kept.
        for (const int address : only)
            if (std::none_of(sensors.begin(), sensors.end(), [&](const BackupSensor& s) { return s.address == address; })) {
                ctx.err << "veltctl: " << file << " holds no sensor at address " << address << "\n";
                return ExitUsage;
            }
        std::erase_if(sensors, [&](const BackupSensor& s) { return only.count(s.address) == 0; });
    }
    // A port given on the command line takes precedence over the one stored in the backup.
    const std::string portName = o.positional.size() > 1 ? o.positional[1] : backup.port;
    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record(0, port);
    if (const int status = OpenNamedPort(portName, o.speedCode, o.timeout, port, settings, ctx.err))
        return status;

    const bool dryRun = o.flags.count("--dry-run") > 0;
    bool allGood = true;
    for (const auto& s : sensors) {
        // Prints one tab-separated line per sensor: address, result, reason. Only restored,
        // unchanged and differs count as success; failed and refused make the command end with
        // ExitNoAnswer.
        auto line = [&](const char* result, const std::string& reason) {
            ctx.out << s.address << "\t" << result << "\t" << reason << "\n" << std::flush;
            const std::string r = result;
            if (r != "restored" && r != "unchanged" && r != "differs")
                allGood = false;
        };
        // One record serves every sensor in turn, moved to each address before its requests.
        record.address = static_cast<uint16_t>(s.address);
        const uint8_t address = static_cast<uint8_t>(s.address);
        // The write may have arrived and only its echo been lost.
        const auto lostEcho = [&] {
            return (port.HungUp() ? Describe(ResultLinkError, port) + "; " : std::string()) +
                   "no answer to the settings write (tried twice); it may have been applied all the same: "
                   "see veltctl restore " + file + " --only " + std::to_string(s.address) + " --dry-run";
        };
        ReplyData d{};
        // Identify and the status query are each tried twice before the sensor is reported as
        // failed.
        int32_t result = record.Identify(address, d);
        if (result != ResultOk)
            result = record.Identify(address, d);
        if (result != ResultOk) {
            line("failed", "identify: " + Describe(result, record.port));
            continue;
        }
        // A sensor whose type code differs from the backup's is refused, so settings never go to a
        // different model.
        if (d[1] != s.typeCode) {
            line("refused", "found " + ModelText(d[1]) + ", the backup holds " + ModelText(s.typeCode));
            continue;
        }
        record.typeCode = d[1];
        result = record.Query(address, SubStatus, 0, d);
        if (result != ResultOk)
            result = record.Query(address, SubStatus, 0, d);
        if (result != ResultOk) {
            line("failed", "status: " + Describe(result, record.port));
            continue;
        }
        record.DecodeStatus(d[1], d[2], d[3], d[4]);
        const bool transmitter = record.typeCode == TransmitterTypeCode;
        const int letterCode = s.letter - 1;
        // For a transmitter only the letter is compared; for any other sensor the speed and
        // threshold must match too. The mode is never compared or restored.
        const bool equal = record.letter == letterCode &&
                           (transmitter || (record.speed == s.speed && record.thresholdStep == s.threshold));
        const std::string now = Settings(record.letter + 1, record.speed, record.thresholdStep);
        const std::string wanted = transmitter ? "letter " + std::to_string(s.letter)
                                               : Settings(s.letter, s.speed, s.threshold);
        // An equal sensor is reported unchanged and nothing is written, even without --dry-run.
        if (equal) {
            line("unchanged", wanted);
            continue;
        }
        // Byte B is known only for the compatibility models, the A series and
        // the transmitter's own form; nothing is written to any other model.
        if (!transmitter && !HasLetterByte(record.typeCode)) {
            line("refused", ModelText(record.typeCode) + " has no known letter byte; holds " + now + ", nothing sent");
            continue;
        }
        // A dry run reports the difference only after the type code and letter-byte checks, so its
        // lines show what a real run would do.
        if (dryRun) {
            line("differs", "holds " + (transmitter ? "letter " + std::to_string(record.letter + 1) : now) +
                                ", would write " + wanted);
            continue;
        }
        // A transmitter gets its letter alone, and is restored only when the reply is Confirmed
        // and carries the wanted letter.
        if (transmitter) {
            const WriteOutcome w = WriteLetter(record, letterCode);
            if (w == WriteOutcome::Confirmed && record.letter == letterCode)
                line("restored", wanted);
            else if (w == WriteOutcome::Failed)
                line("failed", lostEcho());
            else
                line("failed", "the transmitter answered letter " + std::to_string(record.letter + 1));
            continue;
        }
        // Letter, speed and threshold in one settings write; the mode is sent
        // back as the sensor holds it.
        const WriteOutcome w =
            WriteChange(record, {.speed = s.speed, .step = s.threshold, .letterCode = letterCode});
        // Any outcome other than Confirmed, Answered included, counts as not confirmed.
        if (w == WriteOutcome::Failed)
            line("failed", lostEcho());
        else if (w != WriteOutcome::Confirmed)
            line("failed", "the sensor did not confirm " + wanted);
        else
            line("restored", wanted + " (was " + now + ")");
    }
    // Runs through every selected sensor; one failed or refused line is enough for ExitNoAnswer.
    return allGood ? ExitOk : ExitNoAnswer;
}

bool CanWriteFile(const std::string& path, std::string& reason)
{
    // A directory is no file to write, and "DIR.part" would land outside it.
    struct stat info{};
    // An empty path, a path ending in a slash or an existing directory are refused before any file
    // is created.
    if (path.empty() || path.back() == '/' || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        reason = "is a directory";
        return false;
    }
    // The same temporary name that WriteFileAtomically uses, so this checks the very file that the
    // write will create.
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    // The probe file is removed again, so a successful check leaves only PATH.part's directory
    // entry as it found it.
    std::remove(temporary.c_str());
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& reason)
{
    // The text goes to PATH.part, and only a complete write is renamed onto path. The file at path
    // is either the old one or the whole new text.
    const std::string temporary = path + ".part";
    {
        // The inner scope closes the stream before the rename, so all data has been handed to the
        // system first.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            reason = std::strerror(errno);
            return false;
        }
        file << text;
        file.flush();
        // A failed write or flush removes the partial temporary file, so it does not remain beside
        // path.
        if (!file) {
            reason = std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    // On POSIX the rename replaces an existing file at path in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace veltctl
