/*
 * Turns the text of a backup into a Backup value and back again. ParseBackup wraps the internal
 * Parse in a catch, so no exception leaves it. Parse caps the size, parses the JSON with a depth
 * limit, and then checks the header members, the port name and each sensor through IntMember and
 * StringMember. The first failure ends the parse through Refuse with a one-line reason.
 * BackupToJson writes the same members in a fixed key order, with the format tag and version that
 * Parse demands.
 */
#include "cli/Backup.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "link/Dev.h"

namespace {

using nlohmann::json;

// The "format" member must equal this text exactly, and BackupToJson writes it into every
// document.
constexpr const char* kFormat = "veltctl backup";
constexpr int kFormatVersion = 1;
// 4 MiB. ReadBackupText in the restore command reads one byte past this, so a larger file reaches
// Parse oversized and is refused by the size check.
constexpr size_t kMaxText = 4u << 20;
// Deeper than any valid backup, which nests only three levels, so the limit costs nothing on good
// input.
constexpr int kMaxDepth = 8;

// An integer member lo..hi of object, or the reason it is not one.
std::optional<int> IntMember(const json& object, const char* key, int lo, int hi, std::string& error)
{
    // Absence, a non-integer (a JSON 1.0 is a float, so it is refused as not whole) and an
    // out-of-range value each get their own message in error; on success error is left as it was.
    const auto it = object.find(key);
    if (it == object.end()) {
        error = std::string("missing \"") + key + "\"";
        return std::nullopt;
    }
    bool inRange = false;
    long long value = 0;
    // An unsigned JSON number is compared with hi before it is narrowed, so 4294967296 for a
    // 0..255 member is refused rather than wrapped.
    if (it->is_number_unsigned()) {
        const auto v = it->get<unsigned long long>();
        inRange = v <= static_cast<unsigned long long>(hi) && static_cast<long long>(v) >= lo;
        value = static_cast<long long>(v);
    } else if (it->is_number_integer()) {
        value = it->get<long long>();
        inRange = value >= lo && value <= hi;
    } else {
        error = std::string("\"") + key + "\" must be a whole number";
        return std::nullopt;
    }
    if (!inRange) {
        error = std::string("\"") + key + "\" must be " + std::to_string(lo) + ".." + std::to_string(hi);
        return std::nullopt;
    }
    // The value lies within lo..hi, which are ints, so the narrowing keeps it.
    return static_cast<int>(value);
}

// A missing optional member yields an empty string and leaves error alone; a present member that
// is not a string is always an error, required or not.
std::optional<std::string> StringMember(const json& object, const char* key, bool required, std::string& error)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required)
            error = std::string("missing \"") + key + "\"";
        else
            return std::string();
        return std::nullopt;
    }
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must be a text";
        return std::nullopt;
    }
    return it->get<std::string>();
}

// A result with backup left unset, which is how callers tell a refusal.
BackupParse Refuse(std::string reason)
{
    BackupParse p;
    p.error = std::move(reason);
    return p;
}

BackupParse Parse(std::string_view text)
{
    // Checked before any parsing, so an oversized input costs no allocation of a JSON tree.
    if (text.size() > kMaxText)
        return Refuse("larger than a backup can be");
    // Refuse deep nesting before it is built: a backup is three levels deep.
    bool tooDeep = false;
    // The parser calls this for every element; returning false once the depth passes 8 keeps the
    // deeper element out of the tree instead of building it.
    const json::parser_callback_t depthCheck = [&](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), depthCheck);
    } catch (const json::exception& e) {
        // A parse error may be thrown after the callback has refused an element; the depth reason
        // is reported first because it is the cause.
        if (tooDeep)
            return Refuse("nested deeper than a backup");
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its tag
        std::string what = e.what();
        if (const auto end = what.find("] "); what.rfind("[json.", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        return Refuse("not JSON (" + what + ")");
    }
    // Refused elements may end the parse without an exception, so the flag is checked again here.
    if (tooDeep)
        return Refuse("nested deeper than a backup");
    if (doc.is_discarded())
        return Refuse("not JSON");
    if (!doc.is_object())
        return Refuse("not a JSON object");
    std::string error;
    const auto format = StringMember(doc, "format", true, error);
    // A present but different format gets its own message; a missing or non-string one reports
    // StringMember's reason.
    if (!format || *format != kFormat)
        return Refuse(format ? "\"format\" is not \"" + std::string(kFormat) + "\"" : error);
    // With lo and hi both 1, any other version is refused, with the message "must be 1..1".
    const auto version = IntMember(doc, "formatVersion", kFormatVersion, kFormatVersion, error);
    if (!version)
        return Refuse(error);

    Backup b;
    const auto port = StringMember(doc, "port", true, error);
    if (!port)
        return Refuse(error);
    const int number = ComNumberOfName(*port);
    // Whatever number ComNumberOfName returns, "COM" plus it never carries a leading zero, so
    // "COM01" and names with trailing text fail the round trip.
    if (number < 1 || number > 100 || "COM" + std::to_string(number) != *port)
        return Refuse("\"port\" must be COM1..COM100");
    b.port = *port;
    const auto tool = StringMember(doc, "toolVersion", false, error);
    const auto created = StringMember(doc, "created", false, error);
    if (!tool || !created)
        return Refuse(error);
    b.toolVersion = *tool;
    b.created = *created;
    // Optional: without it seconds stays 0. A non-number or a negative value is refused.
    if (const auto it = doc.find("seconds"); it != doc.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
            return Refuse("\"seconds\" must be a number of seconds");
        b.seconds = it->get<double>();
    }

    const auto sensors = doc.find("sensors");
    if (sensors == doc.end() || !sensors->is_array())
        return Refuse("missing the \"sensors\" list");
    // A backup must hold 1 to 32 sensors.
    if (sensors->empty())
        return Refuse("the \"sensors\" list is empty");
    if (sensors->size() > 32)
        return Refuse("more than 32 sensors");
    // Each address is inserted as its sensor passes; a failed insert means a repeat.
    std::set<int> addresses;
    for (size_t i = 0; i < sensors->size(); ++i) {
        const json& s = (*sensors)[i];
        const std::string where = "sensor " + std::to_string(i + 1) + ": ";
        if (!s.is_object())
            return Refuse(where + "not a JSON object");
        BackupSensor sensor;
        // Every integer member of a sensor with its range and the BackupSensor field it fills,
        // walked in order so the first bad member is the one reported, e.g. "sensor 3: missing
        // \"letter\"".
        struct Field { const char* key; int lo, hi; int BackupSensor::*member; };
        static constexpr Field kFields[] = {
            {"address", 0, 31, &BackupSensor::address},
            {"typeCode", 0, 255, &BackupSensor::typeCode},
            {"firmwareMajor", 0, 255, &BackupSensor::firmwareMajor},
            {"firmwareMinor", 0, 255, &BackupSensor::firmwareMinor},
            {"hardwareVariant", 0, 255, &BackupSensor::hardwareVariant},
            {"letter", 1, 8, &BackupSensor::letter},
            {"speed", 0, 2, &BackupSensor::speed},
            {"threshold", 0, 15, &BackupSensor::threshold},
            {"mode", 0, 3, &BackupSensor::mode},
        };
        for (const auto& f : kFields) {
            const auto v = IntMember(s, f.key, f.lo, f.hi, error);
            if (!v)
                return Refuse(where + error);
            sensor.*f.member = *v;
        }
        // Runs after the range check, so the typeCode is already within 0..255 and the cast to
        // uint8_t loses nothing.
        if (!IsKnownTypeCode(static_cast<uint8_t>(sensor.typeCode)))
            return Refuse(where + "unknown type code " + std::to_string(sensor.typeCode));
        const auto model = StringMember(s, "model", false, error);
        if (!model)
            return Refuse(where + error);
        sensor.model = *model;
        if (!addresses.insert(sensor.address).second)
            return Refuse(where + "address " + std::to_string(sensor.address) + " appears twice");
        b.sensors.push_back(std::move(sensor));
    }
    BackupParse p;
    p.backup = std::move(b);
    return p;
}

} // namespace

// Parse builds no exceptions of its own into its result; this catch turns anything a library call
// throws into an ordinary refusal.
BackupParse ParseBackup(std::string_view text)
{
    try {
        return Parse(text);
    } catch (const std::exception& e) {
        // The checks above leave nothing to throw; keep the promise regardless.
        return Refuse(std::string("unreadable (") + e.what() + ")");
    }
}

// ordered_json keeps the keys in insertion order, so the document reads in the order of the
// header's example.
std::string BackupToJson(const Backup& b)
{
    using ordered = nlohmann::ordered_json;
    ordered sensors = ordered::array();
    for (const auto& s : b.sensors)
        sensors.push_back({{"address", s.address},
                           {"typeCode", s.typeCode},
                           {"model", s.model},
                           {"firmwareMajor", s.firmwareMajor},
                           {"firmwareMinor", s.firmwareMinor},
                           {"hardwareVariant", s.hardwareVariant},
                           {"letter", s.letter},
                           {"speed", s.speed},
                           {"threshold", s.threshold},
                           {"mode", s.mode}});
    ordered doc = ordered::object();
    doc["format"] = kFormat;
    doc["formatVersion"] = kFormatVersion;
    doc["toolVersion"] = b.toolVersion;
    doc["created"] = b.created;
    // Rounded to hundredths, e.g. 11.4237 becomes round(1142.37) = 1142, then 11.42.
    doc["seconds"] = std::round(b.seconds * 100.0) / 100.0;
    doc["port"] = b.port;
    doc["sensors"] = std::move(sensors);
    // Invalid UTF-8 in a model name must not throw: replace it.
    return doc.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}
