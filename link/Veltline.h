// Veltline: the serial channel to the sensor line.
//
// One VELTComPort object serves the whole program run. It owns at most one
// open serial device, sets its line parameters and time-outs, and moves raw
// byte blocks. It knows nothing of frames or sensors.
//
// Thread contract
// ---------------
// * Configure, Open and Close are called from one controlling thread (the
//   window thread in the program, main() in veltctl). They take the exchange
//   lock, so they never close the device under a reader on another thread.
// * Write and Read may be called from any thread. Write takes the write lock
//   for its purge-and-write body; Read does not.
// * A request/reply exchange (Write followed by its Read) must be made under
//   the exchange lock (LockExchange), so that the purge of one thread never
//   drops the reply another thread is waiting for, and no thread reads a
//   reply meant for another. The lock is recursive: a caller that needs
//   several exchanges in a row without a stranger in between (a probe and
//   its confirmation) may hold it across them. The protocol layer takes it
//   around every exchange, so ordinary callers need not.
// * Never hold the exchange lock while waiting for another thread (for
//   example the window thread): every exchange is bounded by the time-outs
//   below (the protocol layer listens up to one time-out more for a late
//   reply, see link/Dev.h), so a thread that waits for the lock waits at
//   most one exchange.
// * An optional frame observer (link/FrameLog.h) hears every request written
//   and every reply or time-out read by the protocol layer. It is called on
//   the exchanging thread, under the exchange lock; SetFrameObserver may be
//   called from any thread and takes the exchange lock, so it never swaps
//   the observer under a running exchange.
// * The protocol layer's timed waits on the line (the wait after a broadcast,
//   see link/Dev.h) go through the channel's wait hook, on the exchanging
//   thread under the exchange lock. By default the hook sleeps for the time
//   asked; tests and the fuzz targets may put in one that returns at once.
//   SetWaitHook may be called from any thread and takes the exchange lock.
// * A test that runs the far end of the line itself (a simulated line in the
//   same process) may put in a quiet probe: a function that answers, from any
//   thread, whether nothing is on its way to this port and nothing will come
//   unless this port writes again. With a probe, Read and InputWithin wait in
//   short slices, and when no byte is waiting and the probe says quiet they
//   end there as if their time had run out, with the same result and bytes.
//   While anything is on its way (a late or slow reply) they keep real time.
//   Without a probe they wait exactly as described below. SetQuietProbe may
//   be called from any thread and takes the exchange lock. The probe is
//   called on the reading thread, usually under the exchange lock: it must
//   answer at once and never wait for another thread's exchange.
//
// * A port name may also be a network address (rfc2217://HOST:PORT or
//   tcp://HOST:PORT, link/NetLine.h): Open then connects to the serial device
//   server instead of opening a device, and every operation below keeps its
//   meaning and its locks. The network line itself is used under the
//   exchange lock only; Write and Read on another thread without it keep it
//   alive but must not run at the same time as an exchange.
//
// Time-outs (T = configured time-out in ms)
// -----------------------------------------
// Read returns when all bytes came, or when T ms pass without a byte after
// the first one, or after T + 1 ms per expected byte in all. Write gives up
// after T + 1 ms per byte. A device that hangs up (end of file, EIO,
// POLLHUP) fails the call at once; so does a network connection that drops.
// Opening a network port is bounded by the connection set-up (2 s) on top.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameLog.h"

class NetLine;

// Settings block that callers fill and hand to Configure.
struct PortSettings {
    std::string deviceName;   // device path, made by MakePortName
    int32_t portNumber = 0;   // COM number the name was made from (display only)
    int32_t speedCode = 0;    // 0 1200, 1 2400, 2 4800, 3 9600, 4 19200; others 1200
    int32_t parityCode = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space; others keep the device's
    int32_t stopBitsCode = 0; // 0 one, 1 one and a half (two on POSIX), 2 two; others keep
    int32_t timeout = 300;    // read/write time-out constant, ms
    int32_t minGap = 0;       // least ms between the end of a transfer and the next write
};

// State of one serial device.
class VELTWin32BasePort {
public:
    VELTWin32BasePort();
    ~VELTWin32BasePort();
    VELTWin32BasePort(const VELTWin32BasePort&) = delete;
    VELTWin32BasePort& operator=(const VELTWin32BasePort&) = delete;

    bool IsOpen() const { return fd_ >= 0 || netOpen_; }
    const std::string& DeviceName() const { return deviceName_; }
    int32_t PortNumber() const { return portNumber_; }
    int32_t SpeedCode() const { return speedCode_; }
    int32_t Timeout() const { return timeout_; }
    uint32_t LastTransferTime() const { return lastTransfer_.load(); }
    // The system's reason for the last failed Open (empty after a good one).
    const std::string& LastError() const { return lastError_; }
    // The errno of the last failed Open (0 after a good one); EWOULDBLOCK
    // when another program holds the lock, ENOENT when no device is assigned.
    int LastErrno() const { return lastErrno_; }
    // Set when a transfer found the device hung up (unplugged, end of file,
    // EIO) since the last good Open.
    bool HungUp() const { return hungUp_.load(); }

    // Lock that makes a request/reply exchange exclusive (see the contract).
    std::unique_lock<std::recursive_mutex> LockExchange() {
        return std::unique_lock<std::recursive_mutex>(exchangeLock_);
    }

    // Sets (or with nullptr removes) the frame observer; not owned.
    void SetFrameObserver(FrameObserver* observer) {
        std::lock_guard lock(exchangeLock_);
        observer_ = observer;
    }
    // The observer, for the protocol layer; read under the exchange lock.
    FrameObserver* Observer() const { return observer_.load(); }
    // How the protocol layer waits a given time on the line (see the
    // contract); an empty hook restores the real sleep.
    using WaitHook = std::function<void(std::chrono::milliseconds)>;
    void SetWaitHook(WaitHook hook) {
        std::lock_guard lock(exchangeLock_);
        waitHook_ = std::move(hook);
    }
    // Waits for duration through the hook; under the exchange lock.
    void Wait(std::chrono::milliseconds duration) {
        if (waitHook_)
            waitHook_(duration);
        else
            std::this_thread::sleep_for(duration);
    }
    // Puts in (or with an empty function removes) the quiet probe of the
    // contract.
    using QuietProbe = std::function<bool()>;
    void SetQuietProbe(QuietProbe probe) {
        std::lock_guard lock(exchangeLock_);
        std::lock_guard probeLock(probeMu_);
        quietProbe_ = std::move(probe);
    }
    // Set while a probe failed without waiting for a late reply: that reply
    // may still be on the way and come in during a later exchange. DueTick
    // is when its reply should have begun at the latest, DueAddress whom it
    // was asked of. Read and written under the exchange lock.
    bool ReplyMayFollow() const { return replyMayFollow_; }
    void SetReplyMayFollow(bool value) { replyMayFollow_ = value; }
    // True when the configured port is a raw network port (tcp://) whose
    // speed the device server keeps: speed codes cannot reach the line.
    bool FixedSpeed() const;
    uint32_t ReplyDueTick() const { return replyDueTick_; }
    uint8_t ReplyDueAddress() const { return replyDueAddress_; }
    void SetReplyDue(uint8_t address, uint32_t tick)
    {
        replyMayFollow_ = true;
        replyDueAddress_ = address;
        replyDueTick_ = tick;
    }
    // The last reply that came only after its time-out: the address it was
    // asked of and about how many ms after the time-out it began (address
    // -1: none since ClearLateReply); certain unless it may have been the
    // reply of the request after it. Under the exchange lock.
    struct LateReply {
        int address = -1;
        int ms = 0;
        bool certain = true;
    };
    LateReply LastLateReply() const { return lateReply_; }
    void SetLateReply(int address, int ms, bool certain = true) { lateReply_ = {address, ms, certain}; }
    void ClearLateReply() { lateReply_ = {}; }
    // Bytes the last exchange read as its reply (0: nothing came, 1..7: a
    // short reply). Under the exchange lock.
    int ReplyBytes() const { return replyBytes_; }
    void SetReplyBytes(int count) { replyBytes_ = count; }

protected:
    std::atomic<FrameObserver*> observer_{nullptr};
    WaitHook waitHook_;
    // The quiet probe; copied under probeMu_ by every Read and InputWithin.
    QuietProbe QuietProbeInForce() const {
        std::lock_guard lock(probeMu_);
        return quietProbe_;
    }
    mutable std::mutex probeMu_;
    QuietProbe quietProbe_;
    std::atomic<int> fd_{-1};
    std::string deviceName_;
    int32_t portNumber_ = 0;
    int32_t speedCode_ = 3;
    int32_t parityCode_ = 0;
    int32_t stopBitsCode_ = 2;
    int32_t timeout_ = 100;
    int32_t minGap_ = 0;
    std::atomic<uint32_t> lastTransfer_{0};
    std::string lastError_;
    int lastErrno_ = 0;
    std::atomic<bool> hungUp_{false};
    std::mutex writeLock_;
    std::recursive_mutex exchangeLock_;
    bool replyMayFollow_ = false;
    // The network line while a network port is open (see the contract).
    std::shared_ptr<NetLine> Net() const;
    void SetNet(std::shared_ptr<NetLine> net);
    mutable std::mutex netMu_;
    std::shared_ptr<NetLine> net_;
    std::atomic<bool> netOpen_{false};
    uint8_t replyDueAddress_ = 0;
    uint32_t replyDueTick_ = 0;
    LateReply lateReply_;
    int replyBytes_ = 0;
};

class VELTComPort : public VELTWin32BasePort {
public:
    VELTComPort() = default;

    // Closes the device, then takes all seven settings. Always 0.
    int32_t Configure(const PortSettings& settings);
    // Opens and prepares the configured device. -1 only when it cannot be
    // opened (LastError says why); failures of the line set-up are ignored.
    int32_t Open();
    // Closes the device if open. Always 0.
    int32_t Close();
    // Purges pending input and output, then writes. length in/out.
    // 0 when all bytes were written, else -1.
    int32_t Write(const uint8_t* buffer, int32_t& length);
    // Receives exactly length bytes within the time-outs. length in/out.
    // 0 when all arrived, else -1.
    int32_t Read(uint8_t* buffer, int32_t& length);
    // True when input is waiting or arrives within ms; nothing is read.
    bool InputWithin(int32_t ms);
    // Reads and drops input until none has come for quietMs (ten quiet
    // periods at most in all).
    void Drain(int32_t quietMs);
};

// Called once per port name and program run, on the thread that opened it,
// the first time a raw network port (tcp://) opens: the tool cannot change
// its speed, and the user is told so once. Set it before the first Open.
void SetFixedSpeedNotice(std::function<void(int number, const std::string& device)> notice);

// Millisecond tick (wraps like any 32-bit tick; compare by unsigned difference).
uint32_t TickCount();

// Puts a raw 8-bit line at the speed, parity and stop bits of the codes into
// tio; a parity or stop-bits code out of range keeps what tio had.
struct termios;
void ApplyLineSettings(termios& tio, int32_t speedCode, int32_t parityCode, int32_t stopBitsCode);

// Baud rate of a speed code: 0 1200, 1 2400, 2 4800, 3 9600, 4 19200, others 1200.
int BaudOfSpeedCode(int32_t code);

// One serial port the system (or VELTCONFIG_PORTS) offers.
struct SerialPortEntry {
    int number = 0;          // COM number 1..100
    std::string device;      // device path
    std::string Name() const { return "COM" + std::to_string(number); }
};

// The port list: from VELTCONFIG_PORTS ("COM3=/dev/pts/4;COM7=/dev/ttyUSB0;
// COM9=rfc2217://cabinet4.example:4001", in the order given) when that
// variable is set, else from the key VELTCONFIG_PORTS in the first
// veltconfig.conf that holds it (PortsFileCandidates), else from the system
// (real UARTs among /dev/ttyS*, and /dev/ttyUSB*, /dev/ttyACM*) sorted by number.
std::vector<SerialPortEntry> ListSerialPorts();
// Where veltconfig.conf is looked for, in order: the working directory, the
// user folder of the menu entry ($XDG_DATA_HOME/veltconfig, else
// ~/.local/share/veltconfig), the data folder beside the program (data/,
// then ../share/veltconfig). The file holds KEY=VALUE lines and # comments.
std::vector<std::string> PortsFileCandidates();
// What of the ports setting in force cannot be read, one sentence each,
// naming where it stands and the entry ("VELTCONFIG_PORTS: \"COM0=x\" cannot
// be read: ..."); empty when everything was read. Such entries are left out
// of the list; the window and veltctl tell the user.
std::vector<std::string> PortsProblems();
// The same list as the names callers show and parse: "COM3", "COM7", ...
void GetSerialPortList(std::vector<std::string>& list);

// The number of a port name "COM" + decimal digits ("COM3" gives 3); 0 for
// a name of another form. Numbers above 100 are returned as they are: the
// port-name rule decides what they open.
int ComNumberOfName(const std::string& name);

// Parses a VELTCONFIG_PORTS value; malformed entries (a malformed network
// address among them), numbers outside 1..100 and repeated numbers are left
// out, each named in unread when given.
std::vector<SerialPortEntry> ParsePortsVariable(const std::string& value, std::vector<std::string>* unread = nullptr);

// Device path of a COM number. A number outside 1..100 names what COM5 names.
// With VELTCONFIG_PORTS set, a number it does not list has no device (empty).
// Without it: COM1..32 = /dev/ttyS0..31, COM33..66 = /dev/ttyUSB0..33,
// COM67..100 = /dev/ttyACM0..33.
std::string DeviceForPortNumber(int number);
// The COM number of a system device path, 0 for a path outside the scheme.
int PortNumberForDevice(const std::string& device);
// Port-name rule: writes the device path of number n into the settings.
void MakePortName(PortSettings& settings, int number);
