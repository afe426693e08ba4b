// PortDoctor: why a serial port cannot be opened, and what the user can do.
//
// No widgets here: the window and veltctl ask the same questions of the
// system and word the answer from the same text table (the caller hands in
// the texts of its language).
//
// The causes told apart:
//   no permission  the device's mode and group keep this user out; the
//                  remedy is joining the group (or logging in again after
//                  joining it);
//   busy           another process holds the device open (found through
//                  /proc/<pid>/fd), or holds its lock (/proc/locks), so the
//                  line would carry two programs' frames at once;
//   missing        the device is not there: the adapter is not plugged in;
//                  the adapters that are plugged in are listed by their
//                  /dev/serial/by-id names;
//   failed         any other system error, with the system's reason.
// For a network port (rfc2217://, tcp://, link/NetLine.h) instead of the
// device: its name cannot be resolved; nothing listens (connection refused:
// is the server's port in RFC 2217 mode?); no route or no answer in time;
// another client holds the server's port (it turns the connection away);
// the server refused the COM-port option (a raw port addressed as rfc2217).
// Busy there means another program of this machine has the port open.
//
// Thread contract: every function is plain, reads only the file system and
// may run on any thread; DiagnosePort opens and closes the device itself and
// must not be called on a port the caller's own channel holds open.
#pragma once

#include <string>
#include <vector>

#include "link/Veltline.h"

enum class PortState {
    Ok, Busy, NoPermission, Missing, Failed,
    // network ports only
    NetUnresolved, NetRefused, NetUnreachable, NetHeld, NetOptionRefused,
};

// A process that holds a device open or locked.
struct PortHolder {
    int pid = 0;
    std::string program;   // the process's name (/proc/<pid>/comm)
};

// An adapter that is plugged in now.
struct PresentAdapter {
    std::string byId;      // its name under /dev/serial/by-id
    std::string device;    // the device the name points to
    int number = 0;        // its COM number, 0 when the port list does not offer it
};

struct PortDiagnosis {
    int number = 0;                       // COM number
    std::string device;                   // device path; empty when the number names no device
    std::string byId;                     // the device's /dev/serial/by-id name; empty when none
    PortState state = PortState::Ok;
    std::vector<PortHolder> holders;      // Busy: other processes with the device open or locked
    std::string group;                    // NoPermission: the device's group
    std::string owner;                    // NoPermission: the device's owner
    bool groupMayUse = false;             // NoPermission: the group may read and write the device
    bool inGroupNotInSession = false;     // NoPermission: the user is in the group, this session is not
    std::vector<PresentAdapter> adapters; // Missing: the adapters plugged in now
    std::string reason;                   // Failed: the system's reason
    std::string hostPort;                 // network ports: HOST:PORT; empty for a device
};

// Where the doctor looks; tests point these at fixtures.
struct DoctorPaths {
    std::string byIdDir = "/dev/serial/by-id";
    std::string procDir = "/proc";
};

// Opens the port as the channel would (exclusive, locked), closes it again,
// and says how it went. A port that opens but that another process holds
// open all the same is Busy: both programs would talk on the line.
PortDiagnosis DiagnosePort(const SerialPortEntry& entry, const DoctorPaths& paths = {});

// Explains a failed VELTComPort::Open of the device of COM number from the
// errno it left (LastErrno); device may be empty (no device for the number).
PortDiagnosis DiagnoseOpenFailure(int number, const std::string& device, int error,
                                  const DoctorPaths& paths = {});

// Other processes (not this one) that have the device open, or hold a lock
// on it, by pid; empty when none is found. For a pseudo-terminal the process
// that holds its master (a simulated line) is its far end, not a holder.
std::vector<PortHolder> FindHolders(const std::string& device, const DoctorPaths& paths = {});

// The adapters under the by-id folder whose device exists, by name.
std::vector<PresentAdapter> PresentAdapters(const DoctorPaths& paths = {});

// The by-id name of a device (the device itself may be a by-id path); empty when none.
std::string ByIdName(const std::string& device, const DoctorPaths& paths = {});

// The state column of `veltctl ports --check`: "ok", "busy by PID NAME"
// (or "busy by lock" when the holder is unknown), "no permission",
// "missing", or "error: REASON"; for a network port "name not resolved",
// "connection refused", "no route or time-out", "held by another client",
// "option refused".
std::string StateText(const PortDiagnosis& diagnosis);

// The texts the advice is made of, in the caller's language. %1, %2, %3 are
// filled as noted.
struct DoctorTexts {
    std::string noPermission;  // %1 device, %2 group
    std::string joinGroup;     // %1 group
    std::string logInAgain;    // %1 group
    std::string ownerOnly;     // %1 device, %2 owner
    std::string busy;          // %1 device, %2 program, %3 pid
    std::string locked;        // %1 device
    std::string missing;       // %1 device (or COMn when the number names none)
    std::string adapters;      // %1 the adapters, "name (COMn)" joined by ", "
    std::string noAdapters;
    std::string failed;        // %1 device, %2 the system's reason
    // network ports: %1 the COM name, %2 HOST:PORT
    std::string netUnresolved;
    std::string netRefused;
    std::string netUnreachable;
    std::string netHeld;
    std::string netOptionRefused;
    std::string netFixedSpeed; // told once when a raw port opens
};

// What to tell the user: one line per sentence, joined by "\n"; empty for Ok.
std::string DoctorAdvice(const PortDiagnosis& diagnosis, const DoctorTexts& texts);

// Replaces %1, %2, ... in text by args (a placeholder without an argument stays).
std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& args);
