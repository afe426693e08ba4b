// The backup document of a sensor line: what veltctl backup writes and
// veltctl restore reads. JSON, one object:
//
//   { "format": "veltctl backup", "formatVersion": 1,
//     "toolVersion": "0.1.0", "created": "2026-12-12T19:20:05+0000",
//     "seconds": 11.42, "port": "COM1",
//     "sensors": [ { "address": 1, "typeCode": 42, "model": "TORVAN-A100",
//                    "firmwareMajor": 2, "firmwareMinor": 3, "hardwareVariant": 1,
//                    "letter": 4, "speed": 1, "threshold": 10, "mode": 0 }, ... ] }
//
// letter is the user's number 1..8 (the code plus one), speed the crossing-
// speed range 0..2, threshold the step 0..15, mode 0..3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BackupSensor {
    int address = 0;
    int typeCode = 0;
    std::string model;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    int hardwareVariant = 0;
    int letter = 1;
    int speed = 0;
    int threshold = 0;
    int mode = 0;
};

struct Backup {
    std::string toolVersion;
    std::string created;
    double seconds = 0.0;
    std::string port;
    std::vector<BackupSensor> sensors;
};

struct BackupParse {
    std::optional<Backup> backup;   // set when the text is a valid backup
    std::string error;              // otherwise why not, in one line
};

// Reads a backup from raw bytes, checking every field and range (known type
// codes, addresses 0..31 without repeats, letter 1..8, ...). Never throws and
// accepts any bytes; texts over 4 MiB are refused unread.
BackupParse ParseBackup(std::string_view text);

// The document of a backup, indented, ending in a newline.
std::string BackupToJson(const Backup& backup);
