// NetLine: a sensor line behind a serial device server, reached over TCP.
//
// Two kinds of port name stand beside device paths wherever the channel
// takes one (VELTCONFIG_PORTS, veltconfig.conf):
//   rfc2217://HOST:PORT  Telnet with the COM-Port Control Option (RFC 2217):
//                        the far port is set to the channel's baud rate,
//                        8 data bits, parity and stop bits on every open, and
//                        purged where a local device is purged;
//   tcp://HOST:PORT      a raw socket to a port the device server keeps at a
//                        fixed speed; the channel's speed code cannot reach
//                        it (FixedSpeed), so the line is searched at whatever
//                        speed the server is set to.
// HOST is a name, an IPv4 address or an IPv6 address in brackets.
//
// Time-outs
// ---------
// Setting up the connection (name resolution, connect, the Telnet
// negotiation up to the server's answers to the line settings) is bounded by
// NetSetUpBoundMs in all. After that the channel's time-outs apply as on a
// local device, counted from the moment the request has been handed to the
// network: Read waits T ms for the first byte (plus 1 ms per byte), then T ms
// between bytes. A connection that drops fails the call at once, like an
// adapter that is pulled out, and every later call as well.
//
// A control request the server leaves unanswered (COM-port commands other
// than the line settings, as servers without modem lines do) is not waited
// for and fails nothing.
//
// Exclusive use
// -------------
// One connection per port from this machine: Connect holds an exclusive
// flock on a lock file named after HOST:PORT (as written, case folded) in
// the system's temporary folder for as long as the line is open. A second
// program gets EWOULDBLOCK, as for a local device another program holds.
//
// Why Connect failed (the errno it leaves, for the port doctor):
//   ENXIO            the name cannot be resolved (or the name is malformed: EINVAL)
//   EWOULDBLOCK      another program on this machine holds the port
//   ECONNREFUSED     nothing listens at HOST:PORT
//   ETIMEDOUT, EHOSTUNREACH, ENETUNREACH   no route, or no answer in time
//   ECONNRESET       the server closed the connection while it was set up,
//                    saying nothing or that the port is in use, every time
//                    until the set-up bound (a server that is still closing
//                    the connection of the client before says so too, for
//                    a moment): another client holds its port
//   ECONNABORTED     the server closed it with other words (ser2net says
//                    "Device open failure: ..." when its serial device
//                    does not open); why quotes them
//   EPROTONOSUPPORT  the server refused COM-PORT-OPTION, or never answered
//                    in Telnet at all (a raw port addressed as rfc2217)
//
// Thread contract: a NetLine belongs to one VELTComPort, which creates it in
// Open and destroys it in Close, both under its exchange lock; every other
// call is made under that lock as well (the protocol layer takes it around
// each exchange), so a NetLine never sees two threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/Telnet.h"

// The bound of the connection set-up, ms.
constexpr int NetSetUpBoundMs = 2000;

struct NetAddress {
    enum class Kind { None, Rfc2217, Raw };
    Kind kind = Kind::None;
    std::string host;   // without brackets
    int port = 0;
    // "HOST:PORT" as the user wrote it (brackets kept), for messages.
    std::string HostPort() const;
};

// True when the name starts with rfc2217:// or tcp:// (well formed or not).
bool IsNetworkDevice(const std::string& device);
// Kind None for a device path or a malformed URL (no host, a port outside 1..65535).
NetAddress ParseNetAddress(const std::string& device);
// The lock file that keeps a second program of this machine off the port.
std::string NetLockPath(const NetAddress& address);

class NetLine {
public:
    ~NetLine();
    NetLine(const NetLine&) = delete;
    NetLine& operator=(const NetLine&) = delete;

    // Connects and prepares the line (see above). On failure returns null
    // and leaves error (an errno) and why (a sentence naming HOST:PORT).
    static std::unique_ptr<NetLine> Connect(const NetAddress& address, int baud, int parityCode,
                                            int stopBitsCode, int& error, std::string& why);

    bool FixedSpeed() const { return raw_; }
    // False once the connection dropped.
    bool Connected() const { return !gone_; }

    // The channel's operations, with its time-out T in ms.
    int32_t Write(const uint8_t* buffer, int32_t& length, int32_t timeout);
    int32_t Read(uint8_t* buffer, int32_t& length, int32_t timeout);
    bool InputWithin(int32_t ms);
    void Drain(int32_t quietMs);

private:
    NetLine() = default;
    // One connection and negotiation; 0, or the errno of the failure with why.
    int Attempt(const struct addrinfo* addresses, int64_t deadline, int baud, int parityCode, int stopBitsCode,
                const std::string& where, std::string& why);
    // Back to no connection, for another attempt.
    void Reset();
    // Waits for input until deadlineMs (a steady-clock time in ms), decodes
    // what came; false when the connection is gone.
    bool Pump(int64_t deadlineMs);
    bool SendAll(const std::vector<uint8_t>& bytes, int64_t deadlineMs);
    void DropPending();

    int fd_ = -1;
    int lockFd_ = -1;
    bool raw_ = false;
    bool gone_ = false;
    bool purgeAnswered_ = false;
    telnet::TelnetCodec codec_;
    std::vector<uint8_t> pending_;   // line data received and not yet read
    size_t pendingAt_ = 0;
};
