/*
 * Works out why a serial or network port will not open and turns the answer into text for the
 * user. DiagnosePort opens and closes the port through VELTComPort, and on failure
 * DiagnoseOpenFailure maps the errno it left to a PortState. Names that IsNetworkDevice accepts go
 * to DiagnoseNetworkFailure instead. Busy cases call FindHolders, which matches file identities
 * from /proc/<pid>/fd and /proc/locks against the target. Missing cases list the by-id adapters.
 * StateText and DoctorAdvice then word a PortDiagnosis, with FillPlaceholders filling the caller's
 * texts; every path read comes from DoctorPaths.
 */
#include "PortDoctor.h"
#include "NetLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The identity of a file: for a device node its device number, else its inode.
struct FileId {
    bool valid = false;
    bool charDevice = false;
    dev_t rdev = 0;
    dev_t dev = 0;
    ino_t ino = 0;

    // An invalid id equals nothing, not even another invalid id. Two character devices match by
    // device number, so a by-id link and /dev/ttyUSB0 compare equal. Any other pair, a mixed one
    // included, compares by filesystem and inode.
    bool operator==(const FileId& o) const
    {
        if (!valid || !o.valid)
            return false;
        if (charDevice && o.charDevice)
            return rdev == o.rdev;
        return dev == o.dev && ino == o.ino;
    }
};

// stat follows symlinks, so a by-id link or a /proc/<pid>/fd entry yields the identity of its
// target. On failure it returns the default, invalid FileId.
FileId IdOf(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true, S_ISCHR(st.st_mode), st.st_rdev, st.st_dev, st.st_ino};
}

// Only ASCII digits count: an empty string, a sign or a space makes it false.
bool IsNumber(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Falls back to "?" when comm cannot be read, for instance when the process ended between the scan
// and this read.
std::string ProgramName(const std::string& procDir, int pid)
{
    std::ifstream comm(procDir + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "?" : name;
}

// Holders of a lock on the file (flock or POSIX locks), from /proc/locks:
//   "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
// (blocked waiters carry "->" and are not holders).
std::vector<int> LockHolders(const std::string& procDir, const FileId& id)
{
    std::vector<int> pids;
    std::ifstream locks(procDir + "/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string index, kind, mode, access, pid, where;
        in >> index >> kind;
        // A waiter line has "->" as its second field, which would shift every later field by one,
        // so it is dropped before parsing.
        if (kind == "->")
            continue;
        in >> mode >> access >> pid >> where;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        // The location field is MAJOR:MINOR:INODE with major and minor in hex; "00:05:87" gives
        // makedev(0, 5) and inode 87. Lines that do not parse, or whose pid is not a number, are
        // skipped.
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3 || !IsNumber(pid))
            continue;
        // Compares against the filesystem and inode of the node, not its device number, so a lock
        // counts only when it is on this very file.
        if (makedev(major, minor) == id.dev && inode == id.ino)
            pids.push_back(std::stoi(pid));
    }
    return pids;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

// Whether the user of this process is listed as a member of gid, and
// whether this session carries it.
void GroupMembership(gid_t gid, bool& listed, bool& inSession)
{
    // The effective gid counts both as listed and as carried by the session.
    listed = inSession = getegid() == gid;
    // getgroups(0, nullptr) returns the count; an error (-1) is clamped to 0, which skips the
    // session check.
    std::vector<gid_t> session(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    if (!session.empty()) {
        // The second call may return fewer groups than first counted, so the vector is cut to what
        // it actually filled.
        session.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(session.size()), session.data()), 0)));
        inSession = inSession || std::find(session.begin(), session.end(), gid) != session.end();
    }
    listed = listed || inSession;
    if (const passwd* pw = getpwuid(geteuid())) {
        // With too small a buffer, getgrouplist returns -1 and sets count to the size needed, so a
        // single retry with that size is enough.
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(static_cast<size_t>(count));
            getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count);
        }
        groups.resize(static_cast<size_t>(std::max(count, 0)));
        listed = listed || std::find(groups.begin(), groups.end(), gid) != groups.end();
    }
}

} // namespace

std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only %1 to %9 are placeholders. With args {"ttyUSB0"}, "%1 in %2" becomes "ttyUSB0 in
        // %2", because %2 has no argument; "%10" becomes args[0] followed by "0".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<PortHolder> FindHolders(const std::string& device, const DoctorPaths& paths)
{
    std::vector<PortHolder> holders;
    const FileId target = IdOf(device);
    // A device that cannot be stat'ed has no holders to find.
    if (!target.valid)
        return holders;
    // A pseudo-terminal's far end (a line simulator) holds its master and
    // often its slave as well: that is the line itself, not a competitor.
    int ptyIndex = -1;
    {
        std::error_code ec;
        // canonical resolves links, so a by-id name that points at /dev/pts/3 gives ptyIndex 3.
        const std::string real = fs::canonical(device, ec).string();
        const std::string pts = "/dev/pts/";
        if (!ec && real.rfind(pts, 0) == 0 && IsNumber(real.substr(pts.size())))
            ptyIndex = std::stoi(real.substr(pts.size()));
    }
    const int self = static_cast<int>(getpid());
    std::vector<int> farEnds;
    // Skips pids that are not positive, this process, known far ends and pids already listed. Lock
    // holders pass through here too, after the scan has found every far end.
    const auto add = [&](int pid) {
        if (pid <= 0 || pid == self || std::find(farEnds.begin(), farEnds.end(), pid) != farEnds.end())
            return;
        if (std::none_of(holders.begin(), holders.end(), [pid](const PortHolder& h) { return h.pid == pid; }))
            holders.push_back({pid, ProgramName(paths.procDir, pid)});
    };
    std::error_code ec;
    for (const auto& proc : fs::directory_iterator(paths.procDir, ec)) {
        const std::string name = proc.path().filename().string();
        if (!IsNumber(name))
            continue;
        bool holds = false, farEnd = false;
        std::error_code fdError;
        // Another user's descriptors are not ours to see; /proc/locks may still tell.
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fdError)) {
            const FileId id = IdOf(fd.path().string());
            if (id == target)
                holds = true;
            else if (ptyIndex >= 0 && id.valid && id.charDevice && id.rdev == makedev(5, 2)) {
                std::ifstream info(proc.path() / "fdinfo" / fd.path().filename());
                std::string line;
                while (std::getline(info, line))
                    if (line.rfind("tty-index:", 0) == 0 && std::atoi(line.c_str() + 10) == ptyIndex)
                        farEnd = true;
            }
        }
        // Being the far end outweighs also holding the slave, so a simulator with both ends open
        // is never listed.
        if (farEnd)
            farEnds.push_back(std::stoi(name));
        else if (holds)
            add(std::stoi(name));
    }
    for (int pid : LockHolders(paths.procDir, target))
        add(pid);
    // Sorting by pid keeps the output stable, and StateText names the lowest pid.
    std::sort(holders.begin(), holders.end(), [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::vector<PresentAdapter> PresentAdapters(const DoctorPaths& paths)
{
    std::vector<PresentAdapter> adapters;
    const auto ports = ListSerialPorts();
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(paths.byIdDir, ec)) {
        const FileId id = IdOf(item.path().string());
        // A link whose target is gone fails stat through the link.
        if (!id.valid)
            continue;   // a link left behind by an adapter that is gone
        PresentAdapter a;
        a.byId = item.path().filename().string();
        std::error_code rc;
        // If canonical fails it returns an empty path, leaving device empty.
        a.device = fs::canonical(item.path(), rc).string();
        // When several ports share the identity, the last one wins; number stays 0 when none does.
        for (const auto& port : ports)
            if (IdOf(port.device) == id)
                a.number = port.number;
        adapters.push_back(a);
    }
    std::sort(adapters.begin(), adapters.end(),
              [](const PresentAdapter& a, const PresentAdapter& b) { return a.byId < b.byId; });
    return adapters;
}

std::string ByIdName(const std::string& device, const DoctorPaths& paths)
{
    if (device.empty())
        return {};
    const FileId id = IdOf(device);
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(paths.byIdDir, ec)) {
        const std::string name = item.path().filename().string();
        // Returns the first match in directory order, either by identical path string or by the
        // same identity.
        if (device == item.path().string() || (id.valid && IdOf(item.path().string()) == id))
            return name;
    }
    return {};
}

namespace {

PortDiagnosis DiagnoseNetworkFailure(int number, const std::string& device, int error, const DoctorPaths& paths)
{
    PortDiagnosis d;
    d.number = number;
    d.device = device;
    const NetAddress address = ParseNetAddress(device);
    // A malformed URL keeps the whole name as it stands for the messages.
    d.hostPort = address.kind == NetAddress::Kind::None ? device : address.HostPort();
    switch (error) {
    case ENXIO:
        d.state = PortState::NetUnresolved;
        break;
    case ECONNREFUSED:
        d.state = PortState::NetRefused;
        break;
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
        d.state = PortState::NetUnreachable;
        break;
    case ECONNRESET:
    case EPIPE:
        d.state = PortState::NetHeld;
        break;
    case EPROTONOSUPPORT:
        d.state = PortState::NetOptionRefused;
        break;
    case ECONNABORTED:
        d.state = PortState::Failed;
        d.reason = "the device server hung up: its own serial port does not open";
        break;
    case EWOULDBLOCK:
        d.state = PortState::Busy;
        // Holders are looked up on the lock file, not the network name. A holder found neither
        // through its descriptors nor in /proc/locks leaves the list empty, which reads as "busy
        // by lock".
        d.holders = FindHolders(NetLockPath(address), paths);
        break;
    default:
        d.state = PortState::Failed;
        d.reason = std::strerror(error);
        break;
    }
    return d;
}

} // namespace

PortDiagnosis DiagnoseOpenFailure(int number, const std::string& device, int error, const DoctorPaths& paths)
{
    if (IsNetworkDevice(device))
        return DiagnoseNetworkFailure(number, device, error, paths);
    PortDiagnosis d;
    d.number = number;
    d.device = device;
    d.byId = ByIdName(device, paths);
    // For a device, ENXIO means the node has no hardware behind it; for a network name the same
    // code means the name is unresolved.
    if (device.empty() || error == ENOENT || error == ENODEV || error == ENXIO || error == ENOTDIR) {
        d.state = PortState::Missing;
        d.adapters = PresentAdapters(paths);
        return d;
    }
    if (error == EACCES || error == EPERM) {
        struct stat st{};
        if (::stat(device.c_str(), &st) != 0) {
            // Not even its mode may be read (a folder on the way is closed).
            d.state = PortState::Failed;
            d.reason = std::strerror(error);
            return d;
        }
        d.state = PortState::NoPermission;
        const group* gr = getgrgid(st.st_gid);
        d.group = gr ? gr->gr_name : std::to_string(st.st_gid);
        const passwd* pw = getpwuid(st.st_uid);
        d.owner = pw ? pw->pw_name : std::to_string(st.st_uid);
        // The group needs both read and write permission; otherwise the advice names the owner
        // instead of a group to join.
        d.groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
        bool listed = false, inSession = false;
        GroupMembership(st.st_gid, listed, inSession);
        // Listed but not carried by the session means the user joined the group after logging in.
        d.inGroupNotInSession = listed && !inSession;
        return d;
    }
    if (error == EBUSY || error == EWOULDBLOCK) {
        d.state = PortState::Busy;
        d.holders = FindHolders(device, paths);
        return d;
    }
    d.state = PortState::Failed;
    d.reason = std::strerror(error);
    return d;
}

PortDiagnosis DiagnosePort(const SerialPortEntry& entry, const DoctorPaths& paths)
{
    VELTComPort port;
    PortSettings settings;
    settings.deviceName = entry.device;
    settings.portNumber = entry.number;
    port.Configure(settings);
    if (port.Open() != 0)
        return DiagnoseOpenFailure(entry.number, entry.device, port.LastErrno(), paths);
    // Closed before FindHolders, so this process's own descriptor cannot count; FindHolders also
    // excludes its own pid.
    port.Close();
    PortDiagnosis d;
    d.number = entry.number;
    d.device = entry.device;
    if (IsNetworkDevice(entry.device)) {
        d.hostPort = ParseNetAddress(entry.device).HostPort();
        // The state keeps its default, Ok.
        return d;   // the server took the connection: nobody else holds its port
    }
    d.byId = ByIdName(entry.device, paths);
    d.holders = FindHolders(entry.device, paths);
    d.state = d.holders.empty() ? PortState::Ok : PortState::Busy;
    return d;
}

std::string StateText(const PortDiagnosis& d)
{
    switch (d.state) {
    case PortState::Ok: return "ok";
    case PortState::Busy:
        if (d.holders.empty())
            return "busy by lock";
        return "busy by " + std::to_string(d.holders.front().pid) + " " + d.holders.front().program;
    case PortState::NoPermission: return "no permission";
    case PortState::Missing: return "missing";
    case PortState::Failed: return "error: " + d.reason;
    case PortState::NetUnresolved: return "name not resolved";
    case PortState::NetRefused: return "connection refused";
    case PortState::NetUnreachable: return "no route or time-out";
    case PortState::NetHeld: return "held by another client";
    case PortState::NetOptionRefused: return "option refused";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::string DoctorAdvice(const PortDiagnosis& d, const DoctorTexts& t)
{
    std::vector<std::string> lines;
    // An empty device falls back to "COMn", as the missing text expects.
    const std::string device = d.device.empty() ? "COM" + std::to_string(d.number) : d.device;
    switch (d.state) {
    case PortState::Ok:
        break;
    case PortState::NoPermission:
        if (!d.groupMayUse) {
            lines.push_back(FillPlaceholders(t.ownerOnly, {device, d.owner}));
            break;
        }
        lines.push_back(FillPlaceholders(t.noPermission, {device, d.group}));
        lines.push_back(FillPlaceholders(d.inGroupNotInSession ? t.logInAgain : t.joinGroup, {d.group}));
        break;
    case PortState::Busy:
        // With no known holder, only the locked sentence is given; otherwise there is one busy
        // sentence per holder.
        if (d.holders.empty())
            lines.push_back(FillPlaceholders(t.locked, {device}));
        for (const auto& h : d.holders)
            lines.push_back(FillPlaceholders(t.busy, {device, h.program, std::to_string(h.pid)}));
        break;
    case PortState::Missing: {
        lines.push_back(FillPlaceholders(t.missing, {device}));
        std::vector<std::string> names;
        for (const auto& a : d.adapters)
            names.push_back(a.byId + (a.number ? " (COM" + std::to_string(a.number) + ")" : ""));
        lines.push_back(names.empty() ? t.noAdapters : FillPlaceholders(t.adapters, {Join(names, ", ")}));
        break;
    }
    case PortState::Failed:
        lines.push_back(FillPlaceholders(t.failed, {device, d.reason}));
        break;
    case PortState::NetUnresolved:
    case PortState::NetRefused:
    case PortState::NetUnreachable:
    case PortState::NetHeld:
    case PortState::NetOptionRefused: {
        const std::string* text = d.state == PortState::NetUnresolved ? &t.netUnresolved
            : d.state == PortState::NetRefused                        ? &t.netRefused
            : d.state == PortState::NetUnreachable                    ? &t.netUnreachable
            : d.state == PortState::NetHeld                           ? &t.netHeld
                                                                      : &t.netOptionRefused;
        // Network texts take the COM name, not the URL, and HOST:PORT as written.
        lines.push_back(FillPlaceholders(*text, {"COM" + std::to_string(d.number), d.hostPort}));
        break;
    }
    }
    // Ok adds no lines, so the result is empty.
    return Join(lines, "\n");
}
