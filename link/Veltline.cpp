/*
 * Drives one serial port, either through a local tty device or through a NetLine network
 * connection, and maps COM numbers to devices. Open picks the path from the device name. A network
 * name connects a NetLine, which is stored under netMu_. Any other name is opened, locked with
 * flock and TIOCEXCL, and set to raw mode. Read, Write, InputWithin and Drain then forward to the
 * NetLine when one is set, and otherwise poll the file descriptor against millisecond deadlines,
 * stamping lastTransfer_ so Write can keep minGap_ between exchanges. Port lists come from
 * VELTCONFIG_PORTS, taken from the environment or the first veltconfig.conf holding it, or else
 * from a scan of /dev with fixed COM numbers per device family.
 */
#include "Veltline.h"
#include "NetLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string SystemError(const std::string& what, int err)
{
    return what + ": " + std::strerror(err);
}

speed_t BaudConstant(int32_t code)
{
    // Speed codes map as 1→2400 up to 4→19200; any other code, 0 included, falls back to 1200. The
    // same table as BaudOfSpeedCode.
    switch (code) {
    case 1: return B2400;
    case 2: return B4800;
    case 3: return B9600;
    case 4: return B19200;
    default: return B1200;
    }
}

// Waits until fd is ready for events or the time left runs out.
// The wait is never cut short by rounding: a timespec carries the exact rest.
int WaitReady(int fd, short events, Clock::duration left, short& revents)
{
    // A deadline already passed becomes a zero wait, so ppoll still reports readiness once without
    // blocking.
    if (left < Clock::duration::zero())
        left = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // For example, 1.5 s of time left becomes {1, 500000000}.
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd p{fd, events, 0};
    // ppoll returns 0 on time-out, -1 with errno set on error (EINTR included), and the count of
    // ready descriptors otherwise.
    const int r = ppoll(&p, 1, &ts, nullptr);
    revents = p.revents;
    return r;
}

// How long a read with a quiet probe waits before it asks the probe again.
constexpr auto kQuietSlice = std::chrono::milliseconds(2);

// True when the far end says it is quiet and, asked after it, fd has still
// nothing waiting: no byte can come before the next write, and a wait for
// one may end as a time-out now.
bool FarEndQuiet(int fd, const VELTWin32BasePort::QuietProbe& probe)
{
    // The zero-time poll runs after the probe answers, so a byte that arrived before the probe
    // said quiet is still seen.
    if (!probe || !probe())
        return false;
    short revents = 0;
    return WaitReady(fd, POLLIN, Clock::duration::zero(), revents) == 0;
}

} // namespace

uint32_t TickCount()
{
    using namespace std::chrono;
    // The count is cut to 32 bits and wraps about every 49.7 days. Callers subtract stamps as
    // uint32_t, so the differences stay right across the wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}

int BaudOfSpeedCode(int32_t code)
{
    switch (code) {
    case 1: return 2400;
    case 2: return 4800;
    case 3: return 9600;
    case 4: return 19200;
    default: return 1200;
    }
}

VELTWin32BasePort::VELTWin32BasePort()
{
    // Starting the stamp here makes the first Write wait minGap_ from construction.
    lastTransfer_ = TickCount();
}

VELTWin32BasePort::~VELTWin32BasePort()
{
    SetNet(nullptr);
    // The exchange clears fd_ in one step, so no other reader of fd_ can pick up the descriptor
    // once it is being closed.
    const int fd = fd_.exchange(-1);
    if (fd >= 0) {
        // Exclusivity is lifted before the close.
        ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
}

std::shared_ptr<NetLine> VELTWin32BasePort::Net() const
{
    // The returned copy keeps the line alive for the caller's whole operation, even if SetNet
    // replaces or clears net_ meanwhile.
    std::lock_guard lock(netMu_);
    return net_;
}

void VELTWin32BasePort::SetNet(std::shared_ptr<NetLine> net)
{
    std::lock_guard lock(netMu_);
    net_ = std::move(net);
    netOpen_ = net_ != nullptr;
}

bool VELTWin32BasePort::FixedSpeed() const
{
    // Only a Raw-kind address counts as fixed speed.
    return ParseNetAddress(deviceName_).kind == NetAddress::Kind::Raw;
}

namespace {

std::mutex noticeMu;
std::function<void(int, const std::string&)> fixedSpeedNotice;
// Devices already reported in this process; nothing ever removes an entry.
std::vector<std::string> noticed;

void NoticeFixedSpeed(int number, const std::string& device)
{
    std::function<void(int, const std::string&)> notice;
    {
        std::lock_guard lock(noticeMu);
        // Each device name is reported at most once per process, however many ports or reopens use
        // it.
        if (std::find(noticed.begin(), noticed.end(), device) != noticed.end())
            return;
        noticed.push_back(device);
        // The callback is copied under the lock and called outside it, so it may call
        // SetFixedSpeedNotice without deadlocking on noticeMu.
        notice = fixedSpeedNotice;
    }
    if (notice)
        notice(number, device);
}

} // namespace

void SetFixedSpeedNotice(std::function<void(int number, const std::string& device)> notice)
{
    std::lock_guard lock(noticeMu);
    fixedSpeedNotice = std::move(notice);
}

void ApplyLineSettings(termios& tio, int32_t speedCode, int32_t parityCode, int32_t stopBitsCode)
{
    // Raw mode clears parity; what the device had must survive an
    // out-of-range parity code.
    const tcflag_t deviceParity = tio.c_cflag & (PARENB | PARODD | CMSPAR);
    // The INPCK input check is saved for the same reason as the parity bits.
    const tcflag_t deviceInputCheck = tio.c_iflag & INPCK;
    // cfmakeraw also forces 8 data bits and switches off input and output processing.
    cfmakeraw(&tio);
    tio.c_cflag |= deviceParity;
    tio.c_iflag |= deviceInputCheck;
    cfsetispeed(&tio, BaudConstant(speedCode));
    cfsetospeed(&tio, BaudConstant(speedCode));
    // Hardware flow control is turned off; CLOCAL makes the line ignore the modem status lines.
    tio.c_cflag &= ~(CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // Parity codes: 0 none, 1 odd, 2 even, 3 mark (CMSPAR with PARODD), 4 space (CMSPAR without
    // PARODD).
    if (parityCode >= 0 && parityCode <= 4) {
        tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
        tio.c_iflag &= ~INPCK;
        switch (parityCode) {
        case 1: tio.c_cflag |= PARENB | PARODD; break;
        case 2: tio.c_cflag |= PARENB; break;
        case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 4: tio.c_cflag |= PARENB | CMSPAR; break;
        default: break;
        }
        // Input parity checking is turned on only when a parity bit is actually used.
        if (parityCode != 0)
            tio.c_iflag |= INPCK;
    }
    // Codes 1 and 2 both give two stop bits. Any other code leaves CSTOPB as the device had it,
    // since cfmakeraw does not touch it.
    if (stopBitsCode == 0)
        tio.c_cflag &= ~CSTOPB;
    else if (stopBitsCode == 1 || stopBitsCode == 2)
        tio.c_cflag |= CSTOPB;   // POSIX has no one and a half stop bits
    // Reads are timed by poll, never by the driver.
    tio.c_cc[VMIN] = 0;
    // With VMIN and VTIME both 0, read returns at once with whatever is there.
    tio.c_cc[VTIME] = 0;
}

int32_t VELTComPort::Configure(const PortSettings& settings)
{
    auto exchange = LockExchange();
    // Any open line is closed first; the new settings take effect at the next Open.
    Close();
    deviceName_ = settings.deviceName;
    portNumber_ = settings.portNumber;
    speedCode_ = settings.speedCode;
    parityCode_ = settings.parityCode;
    stopBitsCode_ = settings.stopBitsCode;
    timeout_ = settings.timeout;
    minGap_ = settings.minGap;
    return 0;
}

int32_t VELTComPort::Open()
{
    auto exchange = LockExchange();
    // An empty name means no device is assigned to this COM number, as DeviceForPortNumber returns
    // for unknown numbers.
    if (deviceName_.empty()) {
        lastError_ = "COM" + std::to_string(portNumber_) + ": no device is assigned to this port";
        lastErrno_ = ENOENT;
        return -1;
    }
    if (IsNetworkDevice(deviceName_)) {
        const NetAddress address = ParseNetAddress(deviceName_);
        int error = 0;
        std::string why;
        // The speed code is passed as a baud rate, for example code 3 as 9600.
        auto net = NetLine::Connect(address, BaudOfSpeedCode(speedCode_), parityCode_, stopBitsCode_, error, why);
        if (!net) {
            lastErrno_ = error;
            // A name that looks like a network address but does not parse is reported as such,
            // rather than with the connection's error text.
            lastError_ = (address.kind == NetAddress::Kind::None ? deviceName_ + ": not a network port name" : why);
            return -1;
        }
        const bool fixed = net->FixedSpeed();
        SetNet(std::move(net));
        lastError_.clear();
        lastErrno_ = 0;
        // The notice is given only after the line is stored, so the port is already open when the
        // callback runs.
        if (fixed)
            NoticeFixedSpeed(portNumber_, deviceName_);
        return 0;
    }
    // O_NONBLOCK keeps open from waiting for carrier and keeps read and write from blocking; all
    // waiting is done by ppoll.
    const int fd = ::open(deviceName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastErrno_ = errno;
        lastError_ = SystemError(deviceName_, lastErrno_);
        return -1;
    }
    // Hold the line exclusively: a second program interleaving frames on
    // the same line would corrupt both sides' exchanges. flock binds every
    // process, root included; TIOCEXCL stops plain opens as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        lastErrno_ = err;
        // flock with LOCK_NB reports a lock held by another holder as EWOULDBLOCK.
        lastError_ = err == EWOULDBLOCK
            ? deviceName_ + ": the port is in use by another program"
            : SystemError(deviceName_, err);
        return -1;
    }
    // The ioctl result is ignored; the flock above already holds the line.
    ioctl(fd, TIOCEXCL);

    // Line state: raw 8-bit bytes at the configured speed. Failures here are
    // not reported; the line then runs with whatever the device had.
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        ApplyLineSettings(tio, speedCode_, parityCode_, stopBitsCode_);
        tcsetattr(fd, TCSANOW, &tio);
    }
    // Bytes received before this open are discarded, so the first reply is read from a clean
    // buffer.
    tcflush(fd, TCIFLUSH);
    // The descriptor is published only after the line is set up, so a concurrent reader never sees
    // a half-configured port.
    fd_ = fd;
    hungUp_ = false;
    lastError_.clear();
    lastErrno_ = 0;
    return 0;
}

int32_t VELTComPort::Close()
{
    auto exchange = LockExchange();
    SetNet(nullptr);
    const int fd = fd_.exchange(-1);
    if (fd >= 0) {
        ioctl(fd, TIOCNXCL);   // lift exclusivity before the last close
        ::close(fd);
    }
    return 0;
}

int32_t VELTComPort::Write(const uint8_t* buffer, int32_t& length)
{
    // The wait polls every millisecond until minGap_ ms have passed since the last transfer. The
    // difference is taken in uint32_t, so a stamp of 4294967290 and a current tick of 5 give 11
    // ms.
    while (static_cast<int64_t>(static_cast<uint32_t>(TickCount() - lastTransfer_.load())) < minGap_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    if (const auto net = Net()) {
        std::lock_guard<std::mutex> lock(writeLock_);
        // The network result and its length update are returned unchanged.
        const int32_t result = net->Write(buffer, length, timeout_);
        lastTransfer_ = TickCount();
        return result;
    }
    int32_t result = -1;
    int32_t written = 0;
    {
        std::lock_guard<std::mutex> lock(writeLock_);
        const int fd = fd_;
        if (fd >= 0 && length >= 0) {
            // Drop whatever is pending, so a reply can only belong to this request.
            tcflush(fd, TCIOFLUSH);
            // One extra millisecond is allowed per byte. For example, timeout_ 500 and 20 bytes
            // give 520 ms.
            const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ + length);
            bool failed = false;
            while (written < length && !failed) {
                const ssize_t n = ::write(fd, buffer + written, static_cast<size_t>(length - written));
                if (n > 0) {
                    written += static_cast<int32_t>(n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                // EAGAIN means the output buffer is full; the code falls through to wait for
                // POLLOUT.
                if (n < 0 && errno != EAGAIN) {
                    failed = true;
                    // Only errors that mean the device has vanished mark the line as hung up.
                    hungUp_ = errno == EIO || errno == ENXIO || errno == ENODEV;
                    break;
                }
                short revents = 0;
                const int r = WaitReady(fd, POLLOUT, deadline - Clock::now(), revents);
                // An interrupted wait just loops and retries the write with the remaining time.
                if (r < 0 && errno != EINTR)
                    failed = true;
                else if (r == 0)
                    failed = true;   // time-out
                else if (r > 0 && (revents & (POLLHUP | POLLERR | POLLNVAL))) {
                    failed = true;
                    hungUp_ = true;
                }
            }
            // A short write returns -1, but length still reports how many bytes left.
            if (written == length)
                result = 0;
        }
    }
    length = written;
    lastTransfer_ = TickCount();
    return result;
}

int32_t VELTComPort::Read(uint8_t* buffer, int32_t& length)
{
    if (const auto net = Net()) {
        const int32_t result = net->Read(buffer, length, timeout_);
        lastTransfer_ = TickCount();
        return result;
    }
    const int fd = fd_;
    // A closed port or a negative length returns -1 with length 0.
    if (fd < 0 || length < 0) {
        length = 0;
        lastTransfer_ = TickCount();
        return -1;
    }
    const QuietProbe probe = QuietProbeInForce();
    const auto start = Clock::now();
    const auto interval = std::chrono::milliseconds(timeout_);
    // The whole read may take timeout_ plus 1 ms per byte, and after the first byte each gap is
    // also capped at timeout_. For example, timeout_ 100 and length 50 give 150 ms in total, but a
    // byte at 10 ms cuts the deadline to 110 ms.
    const auto totalDeadline = start + std::chrono::milliseconds(timeout_ + length);
    Clock::time_point lastByte{};
    bool anyByte = false;
    bool failed = false;
    int32_t got = 0;
    while (got < length && !failed) {
        const auto now = Clock::now();
        auto deadline = totalDeadline;
        if (anyByte)
            deadline = std::min(deadline, lastByte + interval);
        if (now >= deadline)
            break;
        short revents = 0;
        // With a probe, each wait is cut to kQuietSlice so the probe is asked again every 2 ms.
        const int r = WaitReady(fd, POLLIN, probe ? std::min<Clock::duration>(deadline - now, kQuietSlice)
                                                  : deadline - now, revents);
        if (r < 0) {
            if (errno != EINTR)
                failed = true;
            continue;
        }
        if (r == 0) {
            // A quiet far end ends the read early; with bytes still missing, the result is -1.
            if (probe && FarEndQuiet(fd, probe))
                break;   // nothing can come before the deadline: it is reached now
            continue;    // the loop sees the deadline
        }
        if (revents & POLLIN) {
            const ssize_t n = ::read(fd, buffer + got, static_cast<size_t>(length - got));
            if (n > 0) {
                got += static_cast<int32_t>(n);
                lastByte = Clock::now();
                anyByte = true;
            } else if (n == 0) {
                failed = true;   // end of file: the device is gone
                hungUp_ = true;
            } else if (errno != EAGAIN && errno != EINTR) {
                failed = true;   // EIO and the like: the device is gone
                hungUp_ = true;
            }
        } else if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            failed = true;
            hungUp_ = true;
        }
    }
    // Only a full buffer returns 0; a short read returns -1 with length set to the bytes actually
    // read.
    const int32_t result = (!failed && got == length) ? 0 : -1;
    length = got;
    lastTransfer_ = TickCount();
    return result;
}

bool VELTComPort::InputWithin(int32_t ms)
{
    if (const auto net = Net())
        return net->InputWithin(ms);
    const int fd = fd_;
    if (fd < 0)
        return false;
    const QuietProbe probe = QuietProbeInForce();
    // A negative wait is treated as zero: one immediate check.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        const auto left = deadline - Clock::now();
        short revents = 0;
        const int r = WaitReady(fd, POLLIN, probe ? std::min<Clock::duration>(left, kQuietSlice) : left, revents);
        // A ready descriptor that signals only hang-up or error counts as no input.
        if (r > 0)
            return (revents & POLLIN) != 0;
        if (r < 0 && errno != EINTR)
            return false;
        // Without a probe, a time-out means the deadline is reached. With a probe, the loop keeps
        // slicing until time runs out or the far end is quiet.
        if (r == 0 && (!probe || left <= Clock::duration::zero() || FarEndQuiet(fd, probe)))
            return false;
    }
}

void VELTComPort::Drain(int32_t quietMs)
{
    if (const auto net = Net()) {
        net->Drain(quietMs);
        lastTransfer_ = TickCount();
        return;
    }
    const int fd = fd_;
    if (fd < 0)
        return;
    // The drain stops after ten quiet periods at most, at least 10 ms, so a device that keeps
    // talking cannot hold it forever. For example, quietMs 50 caps it at 500 ms.
    const auto end = Clock::now() + 10 * std::chrono::milliseconds(std::max(quietMs, 1));
    uint8_t scratch[64];
    // Each pass waits up to quietMs for input, so the loop also ends once the line has been silent
    // that long.
    while (Clock::now() < end && InputWithin(quietMs)) {
        const ssize_t n = ::read(fd, scratch, sizeof scratch);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            break;   // the device is gone
    }
    lastTransfer_ = TickCount();
}

// ---- port numbers and the port list ----

namespace {

bool ParseNumber(const std::string& text, int& value)
{
    // At most six digits keeps value at 999999 or less, well inside int.
    if (text.empty() || text.size() > 6)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The folder of this program's executable, empty when unknown.
std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running executable; any error yields an empty path.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Reads KEY=VALUE lines; the value of key, or nothing. Blank lines and lines
// starting with # are skipped; a value may stand in double quotes. Lines of
// another form are named in problems.
std::optional<std::string> ValueInFile(const std::string& path, const std::string& key,
                                       std::vector<std::string>* problems)
{
    std::ifstream in(path);
    std::optional<std::string> value;
    std::string line;
    int number = 0;
    // A file that cannot be opened reads no lines and yields nothing.
    while (std::getline(in, line)) {
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#')
            continue;
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            if (problems)
                problems->push_back(path + ":" + std::to_string(number) + ": \"" + text +
                                    "\" cannot be read: not KEY=VALUE");
            continue;
        }
        // Keys are compared exactly after trimming, so letter case matters.
        if (Trim(text.substr(0, eq)) != key)
            continue;
        std::string v = Trim(text.substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        value = v;   // the last one counts, as in a shell
    }
    return value;
}

struct PortsSetting {
    std::string value;
    std::string origin;   // "VELTCONFIG_PORTS" or the file's path
};

// The ports setting: the variable when set, else the first veltconfig.conf
// that holds the key.
std::optional<PortsSetting> PortsSettingFound(std::vector<std::string>* problems)
{
    // The variable wins whenever it is set, and then no file is read or checked.
    if (const char* var = std::getenv("VELTCONFIG_PORTS"))
        return PortsSetting{var, "VELTCONFIG_PORTS"};
    for (const auto& path : PortsFileCandidates()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Files without the key are passed over, but their malformed lines still go into problems.
        if (auto value = ValueInFile(path, "VELTCONFIG_PORTS", problems))
            return PortsSetting{*value, path};
    }
    return std::nullopt;
}

std::optional<std::string> PortsVariable()
{
    // Malformed lines are not collected here; PortsProblems reports them.
    if (auto setting = PortsSettingFound(nullptr))
        return setting->value;
    return std::nullopt;
}

// A family gives COM numbers firstNumber to firstNumber+count-1 to device suffixes 0 to count-1:
// ttyS0..31 become COM1..32, ttyUSB0..33 become COM33..66, and ttyACM0..33 become COM67..100.
struct DeviceFamily {
    const char* prefix;
    int firstNumber;
    int count;
};

// Stable COM numbers for the system's serial devices.
constexpr DeviceFamily kFamilies[] = {
    {"/dev/ttyS", 1, 32},
    {"/dev/ttyUSB", 33, 34},
    {"/dev/ttyACM", 67, 34},
};

// A /dev/ttyS node exists for every possible UART; only those with a real
// port type behind them are offered.
bool IsRealUart(const std::string& name)
{
    const std::filesystem::path sys = "/sys/class/tty/" + name;
    std::ifstream typeFile(sys / "type");
    if (typeFile) {
        int type = 0;
        // A type of 0 is taken as no port; a file that cannot be read as a number also rejects the
        // node.
        typeFile >> type;
        return typeFile && type != 0;
    }
    std::error_code ec;
    // Without a type file, a device link in sysfs is enough.
    return std::filesystem::exists(sys / "device", ec);
}

} // namespace

int ComNumberOfName(const std::string& name)
{
    int number = 0;
    // The name must start with uppercase COM and have only digits after it. COM0 returns 0, which
    // callers treat like any unreadable name.
    if (name.rfind("COM", 0) != 0 || !ParseNumber(name.substr(3), number))
        return 0;
    return number;
}

std::vector<SerialPortEntry> ParsePortsVariable(const std::string& value, std::vector<std::string>* unread)
{
    std::vector<SerialPortEntry> list;
    const auto cannotRead = [unread](const std::string& entry, const std::string& why) {
        if (unread)
            unread->push_back("\"" + entry + "\" cannot be read: " + why);
    };
    size_t pos = 0;
    // The <= also reads the text after the last ';', and pos = end + 1 then ends the loop.
    while (pos <= value.size()) {
        size_t end = value.find(';', pos);
        if (end == std::string::npos)
            end = value.size();
        const std::string entry = Trim(value.substr(pos, end - pos));
        pos = end + 1;
        if (entry.empty())
            continue;
        const auto eq = entry.find('=');
        if (eq == std::string::npos) {
            cannotRead(entry, "not COMn=DEVICE");
            continue;
        }
        const int number = ComNumberOfName(entry.substr(0, eq));
        const std::string device = Trim(entry.substr(eq + 1));
        // A number outside 1..100, including the 0 returned for an unreadable name, rejects the
        // entry.
        if (number < 1 || number > 100) {
            cannotRead(entry, "the port name is not COM1 to COM100");
            continue;
        }
        if (device.empty()) {
            cannotRead(entry, "no device or address after =");
            continue;
        }
        if (IsNetworkDevice(device) && ParseNetAddress(device).kind == NetAddress::Kind::None) {
            cannotRead(entry, "not rfc2217://HOST:PORT or tcp://HOST:PORT");
            continue;
        }
        // When a COM number repeats, the first entry is kept and later ones are reported.
        const bool repeated = std::any_of(list.begin(), list.end(),
                                          [number](const SerialPortEntry& e) { return e.number == number; });
        if (repeated) {
            cannotRead(entry, "COM" + std::to_string(number) + " is named twice");
            continue;
        }
        list.push_back({number, device});
    }
    return list;
}

std::vector<std::string> PortsFileCandidates()
{
    std::vector<std::string> paths;
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!ec)
        paths.push_back((cwd / "veltconfig.conf").string());
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // XDG_DATA_HOME is used only when it is an absolute path; otherwise the HOME-based default is
    // used.
    if (dataHome && *dataHome == '/')
        paths.push_back(std::string(dataHome) + "/veltconfig/veltconfig.conf");
    else if (home && *home)
        paths.push_back(std::string(home) + "/.local/share/veltconfig/veltconfig.conf");
    const auto program = ProgramFolder();
    if (!program.empty()) {
        paths.push_back((program / "data" / "veltconfig.conf").string());
        paths.push_back((program.parent_path() / "share" / "veltconfig" / "veltconfig.conf").lexically_normal().string());
    }
    // The same file reached twice (working in the user folder) is read once.
    std::vector<std::string> unique;
    // The first place a path appears keeps its position in the search order.
    for (const auto& p : paths)
        if (std::find(unique.begin(), unique.end(), p) == unique.end())
            unique.push_back(p);
    return unique;
}

std::vector<std::string> PortsProblems()
{
    std::vector<std::string> problems;
    // Problems from the config file's own lines come first, then the entries of the setting that
    // could not be read.
    const auto setting = PortsSettingFound(&problems);
    if (!setting)
        return problems;
    std::vector<std::string> unread;
    ParsePortsVariable(setting->value, &unread);
    for (const auto& u : unread)
        problems.push_back(setting->origin + ": " + u);
    return problems;
}

int PortNumberForDevice(const std::string& device)
{
    // For example, /dev/ttyUSB2 gives 33 + 2 = 35. An index past the family's count tries the next
    // family and ends with 0.
    for (const auto& family : kFamilies) {
        const std::string prefix = family.prefix;
        if (device.rfind(prefix, 0) != 0)
            continue;
        int index = 0;
        if (ParseNumber(device.substr(prefix.size()), index) && index < family.count)
            return family.firstNumber + index;
    }
    return 0;
}

std::string DeviceForPortNumber(int number)
{
    // Numbers outside 1..100 fall back to COM5.
    if (number < 1 || number > 100)
        number = 5;
    // Once a ports setting exists, it alone decides; a number missing from it yields an empty
    // name, not a family device.
    if (const auto var = PortsVariable()) {
        for (const auto& entry : ParsePortsVariable(*var))
            if (entry.number == number)
                return entry.device;
        return {};
    }
    for (const auto& family : kFamilies)
        if (number >= family.firstNumber && number < family.firstNumber + family.count)
            return family.prefix + std::to_string(number - family.firstNumber);
    return {};
}

void MakePortName(PortSettings& settings, int number)
{
    settings.deviceName = DeviceForPortNumber(number);
}

std::vector<SerialPortEntry> ListSerialPorts()
{
    // A ports setting replaces the /dev scan completely, in the order its entries were written.
    if (const auto var = PortsVariable())
        return ParsePortsVariable(*var);

    std::vector<SerialPortEntry> list;
    std::error_code ec;
    // A failure to read /dev ends the scan quietly with what was found so far.
    for (const auto& item : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string path = item.path().string();
        const int number = PortNumberForDevice(path);
        if (number == 0)
            continue;
        // Only ttyS nodes are checked against sysfs; ttyUSB and ttyACM nodes exist only for
        // present devices.
        if (path.rfind("/dev/ttyS", 0) == 0 && !IsRealUart(item.path().filename().string()))
            continue;
        list.push_back({number, path});
    }
    // Directory order is unspecified, so the list is sorted by COM number.
    std::sort(list.begin(), list.end(),
              [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.number < b.number; });
    return list;
}

void GetSerialPortList(std::vector<std::string>& list)
{
    list.clear();
    for (const auto& entry : ListSerialPorts())
        list.push_back(entry.Name());
}
