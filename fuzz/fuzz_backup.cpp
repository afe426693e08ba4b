// The backup file reader of veltctl restore: any bytes. A backup it accepts
// must hold only values a sensor line can have, and must survive being
// written out and read again unchanged; anything else is refused with a
// reason of one line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "cli/Backup.h"
#include "link/Dev.h"

namespace {

void Require(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "backup fuzz: %s %s\n", what, detail.c_str());
        std::abort();
    }
}

// Compares two backups field by field and sensor by sensor in order. Only seconds may differ, by
// 1e-9 of its size plus 0.005: 12.3 against 12.304 differs by 0.004, under about 0.005000012, so
// it counts as the same.
bool Same(const Backup& a, const Backup& b)
{
    if (a.toolVersion != b.toolVersion || a.created != b.created || a.port != b.port ||
        a.sensors.size() != b.sensors.size())
        return false;
    // The exact test comes first because two equal infinities give NaN when subtracted, and NaN
    // fails the <= test.
    if (!(a.seconds == b.seconds || std::fabs(a.seconds - b.seconds) <= 1e-9 * std::fabs(a.seconds) + 0.005))
        return false;
    for (size_t i = 0; i < a.sensors.size(); ++i) {
        const BackupSensor& x = a.sensors[i];
        const BackupSensor& y = b.sensors[i];
        if (x.address != y.address || x.typeCode != y.typeCode || x.model != y.model ||
            x.firmwareMajor != y.firmwareMajor || x.firmwareMinor != y.firmwareMinor ||
            x.hardwareVariant != y.hardwareVariant || x.letter != y.letter || x.speed != y.speed ||
            x.threshold != y.threshold || x.mode != y.mode)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const BackupParse parsed = ParseBackup(text);
    // A refused input passes only if its reason is non-empty and has no line break.
    if (!parsed.backup) {
        Require(!parsed.error.empty(), "refused without a reason");
        Require(parsed.error.find('\n') == std::string::npos, "reason of more than one line", parsed.error);
        return 0;
    }
    const Backup& b = *parsed.backup;
    // The set holds each address seen so far; insert reports false on a second sensor with the
    // same address.
    std::set<int> addresses;
    for (const BackupSensor& s : b.sensors) {
        Require(s.address >= 0 && s.address <= 31, "address");
        Require(addresses.insert(s.address).second, "address twice");
        Require(s.typeCode >= 0 && s.typeCode <= 255 && IsKnownTypeCode(static_cast<uint8_t>(s.typeCode)), "type code");
        Require(s.letter >= 1 && s.letter <= 8, "letter");
        Require(s.speed >= 0 && s.speed <= 2, "speed");
        Require(s.threshold >= 0 && s.threshold <= 15, "threshold");
        Require(s.mode >= 0 && s.mode <= 3, "mode");
    }
    // Round trip: the parsed backup is written, parsed again and compared with tolerance. Then the
    // reparsed backup is written again and must give the same text byte for byte, so one pass
    // through the file settles the format.
    const std::string json = BackupToJson(b);
    const BackupParse again = ParseBackup(json);
    Require(again.backup.has_value(), "the backup as written is refused", again.error);
    Require(Same(b, *again.backup), "the backup changed on its way through the file", json);
    Require(BackupToJson(*again.backup) == json, "writing it twice gives two files");
    return 0;
}
