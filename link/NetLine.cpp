#include "link/NetLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// poll for events on fd until deadlineMs; the result of poll (EINTR retried).
int WaitFor(int fd, short events, int64_t deadlineMs, short& revents)
{
    for (;;) {
        const int64_t left = std::max<int64_t>(deadlineMs - NowMs(), 0);
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
        revents = p.revents;
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

bool ParsePort(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

// Name resolution with a bound: getaddrinfo cannot be interrupted, so it runs
// on a thread of its own that is left behind when the bound passes.
struct Resolution {
    std::mutex mu;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
    addrinfo* result = nullptr;
    ~Resolution()
    {
        if (result)
            freeaddrinfo(result);
    }
};

std::shared_ptr<Resolution> Resolve(const NetAddress& address, int64_t deadlineMs)
{
    auto r = std::make_shared<Resolution>();
    std::thread([r, host = address.host, port = std::to_string(address.port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* result = nullptr;
        const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &result);
        std::lock_guard lock(r->mu);
        r->status = status;
        r->result = result;
        r->finished = true;
        r->done.notify_all();
    }).detach();
    std::unique_lock lock(r->mu);
    r->done.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(deadlineMs - NowMs(), 0)),
                     [&r] { return r->finished; });
    if (!r->finished) {
        r = std::make_shared<Resolution>();
        r->finished = true;
        r->status = EAI_AGAIN;
    }
    return r;
}

// Acknowledges what comes at once instead of after the delayed-ACK pause:
// a server that sends a reply in pieces (its purge answer, then the data)
// with Nagle's rule on holds each piece until the last one is acknowledged,
// which would add some 40 ms to every exchange. Linux clears the flag after
// use, so it is set again after every receive.
void QuickAck(int fd)
{
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

// Connects to one address before the deadline; the socket, or -1 with err set.
int ConnectOne(const addrinfo* ai, int64_t deadlineMs, int& err)
{
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            err = errno;
            ::close(fd);
            return -1;
        }
        short revents = 0;
        const int r = WaitFor(fd, POLLOUT, deadlineMs, revents);
        if (r <= 0) {
            err = r == 0 ? ETIMEDOUT : errno;
            ::close(fd);
            return -1;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (soError != 0) {
            err = soError;
            ::close(fd);
            return -1;
        }
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QuickAck(fd);
    return fd;
}

// Opens (creating when needed) the lock file and takes its lock; -1 with err.
int TakeLock(const std::string& path, int& err)
{
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && (errno == EACCES || errno == EPERM))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);   // another user's file
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd >= 0)
                fchmod(fd, 0666);   // every user of the machine shares the lock
            else if (errno != EEXIST)
                break;
        } else if (fd < 0) {
            break;
        }
    }
    if (fd < 0) {
        err = errno;
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the server said in plain text before it hung up, on one line.
std::string PlainWords(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F)
            text += static_cast<char>(b);
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.substr(0, 120);
}

// A server that hangs up while the connection is set up: with its port
// taken by another client, or with words of its own (its serial device did
// not open, for one).
void HungUp(const std::string& where, const std::vector<uint8_t>& said, int& error, std::string& why)
{
    const std::string words = PlainWords(said);
    std::string lower = words;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string quoted = words.empty() ? std::string() : " (\"" + words + "\")";
    if (words.empty() || lower.find("in use") != std::string::npos) {
        error = ECONNRESET;
        why = where + ": the server closed the connection" + quoted + ": another client holds its port";
    } else {
        error = ECONNABORTED;
        why = where + ": the server closed the connection" + quoted;
    }
}

} // namespace

std::string NetAddress::HostPort() const
{
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool IsNetworkDevice(const std::string& device)
{
    return device.rfind("rfc2217://", 0) == 0 || device.rfind("tcp://", 0) == 0;
}

NetAddress ParseNetAddress(const std::string& device)
{
    NetAddress a;
    std::string rest;
    NetAddress::Kind kind = NetAddress::Kind::None;
    if (device.rfind("rfc2217://", 0) == 0) {
        kind = NetAddress::Kind::Rfc2217;
        rest = device.substr(10);
    } else if (device.rfind("tcp://", 0) == 0) {
        kind = NetAddress::Kind::Raw;
        rest = device.substr(6);
    } else {
        return a;
    }
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    std::string host, port;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return a;
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string::npos)
            return a;
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (host.find(':') != std::string::npos)
            return a;   // an IPv6 address needs its brackets
    }
    int number = 0;
    if (host.empty() || host.find_first_of("/ \t") != std::string::npos || !ParsePort(port, number))
        return a;
    a.kind = kind;
    a.host = host;
    a.port = number;
    return a;
}

std::string NetLockPath(const NetAddress& address)
{
    std::string key;
    for (char c : address.host)
        key += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '_';
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
    return dir + "/veltconfig-net-" + key + "-" + std::to_string(address.port) + ".lock";
}

NetLine::~NetLine()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (lockFd_ >= 0)
        ::close(lockFd_);   // the lock goes with it
}

std::unique_ptr<NetLine> NetLine::Connect(const NetAddress& address, int baud, int parityCode, int stopBitsCode,
                                          int& error, std::string& why)
{
    const std::string where = address.HostPort();
    if (address.kind == NetAddress::Kind::None) {
        error = EINVAL;
        why = "not a network port name";
        return nullptr;
    }
    const int64_t deadline = NowMs() + NetSetUpBoundMs;
    std::unique_ptr<NetLine> line(new NetLine);
    line->raw_ = address.kind == NetAddress::Kind::Raw;

    line->lockFd_ = TakeLock(NetLockPath(address), error);
    if (line->lockFd_ < 0 && error == EWOULDBLOCK) {
        why = where + ": the port is in use by another program";
        return nullptr;
    }
    // A lock file that cannot be made at all (a temporary folder without
    // room or rights) keeps nobody off the line: the port opens unguarded.

    const auto resolution = Resolve(address, deadline);
    if (resolution->status != 0) {
        error = ENXIO;
        why = where + ": the name cannot be resolved (" +
              (resolution->status == EAI_AGAIN && !resolution->result ? std::string("no answer in time")
                                                                      : gai_strerror(resolution->status)) + ")";
        return nullptr;
    }
    // A server still closing the connection of the client before (this
    // program a moment ago, at a speed change, or another program of this
    // machine that just ended) turns the next one away as busy: try again
    // until the set-up bound before calling the port held.
    for (;;) {
        error = line->Attempt(resolution->result, deadline, baud, parityCode, stopBitsCode, where, why);
        if (error != ECONNRESET || NowMs() + 50 >= deadline)
            break;
        line->Reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error != 0)
        return nullptr;
    return line;
}

void NetLine::Reset()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    gone_ = false;
    codec_ = telnet::TelnetCodec{};
    DropPending();
}

int NetLine::Attempt(const addrinfo* addresses, int64_t deadline, int baud, int parityCode, int stopBitsCode,
                     const std::string& where, std::string& why)
{
    NetLine* const line = this;
    int error = ETIMEDOUT;
    for (const addrinfo* ai = addresses; ai && line->fd_ < 0 && NowMs() < deadline; ai = ai->ai_next)
        line->fd_ = ConnectOne(ai, deadline, error);
    if (line->fd_ < 0) {
        why = where + ": " + std::strerror(error);
        return error;
    }

    if (line->raw_) {
        // A server whose port another client holds says so and hangs up at
        // once; a free raw port says nothing. Listen briefly for the hang-up.
        const int64_t until = std::min(deadline, NowMs() + 100);
        while (NowMs() < until && line->Pump(until)) {
        }
        if (line->gone_) {
            HungUp(where, line->pending_, error, why);
            return error;
        }
        line->DropPending();
        return 0;
    }

    std::vector<uint8_t> opening = line->codec_.Opening();
    const auto settings = telnet::LineRequests(baud, parityCode, stopBitsCode);
    opening.insert(opening.end(), settings.begin(), settings.end());
    const auto purge = telnet::ComPortRequest(telnet::CpPurgeData, {3});
    opening.insert(opening.end(), purge.begin(), purge.end());
    if (!line->SendAll(opening, deadline)) {
        why = where + ": the server closed the connection: another client holds its port";
        return ECONNRESET;
    }
    // Wait for the server's answers: the option, the baud rate, the purge.
    // An answer that never comes is not a failure once the option is taken.
    int64_t baudAnsweredAt = 0;
    while (NowMs() < deadline) {
        const auto& c = line->codec_;
        if (c.ComPortRefused())
            break;
        if (c.ComPort() == telnet::OptionState::Yes && c.Answers(telnet::CpSetBaudRate) > 0) {
            if (c.Answers(telnet::CpPurgeData) > 0)
                break;
            if (baudAnsweredAt == 0)
                baudAnsweredAt = NowMs();
            else if (NowMs() - baudAnsweredAt >= 100)
                break;
        }
        const int64_t until = baudAnsweredAt ? std::min(deadline, baudAnsweredAt + 100) : deadline;
        if (!line->Pump(until))
            break;
    }
    if (line->gone_) {
        HungUp(where, line->pending_, error, why);
        return error;
    }
    if (line->codec_.ComPortRefused() || line->codec_.ComPort() != telnet::OptionState::Yes) {
        why = line->codec_.ComPortRefused()
            ? where + ": the server refused the COM-port option (RFC 2217)"
            : where + ": no answer to the COM-port option (RFC 2217) in time: is it a raw port?";
        return EPROTONOSUPPORT;
    }
    line->purgeAnswered_ = line->codec_.Answers(telnet::CpPurgeData) > 0;
    line->DropPending();
    return 0;
}


void NetLine::DropPending()
{
    pending_.clear();
    pendingAt_ = 0;
}

bool NetLine::Pump(int64_t deadlineMs)
{
    if (gone_)
        return false;
    short revents = 0;
    const int r = WaitFor(fd_, POLLIN, deadlineMs, revents);
    if (r < 0) {
        gone_ = true;
        return false;
    }
    if (r == 0)
        return true;
    if (!(revents & POLLIN) && (revents & (POLLHUP | POLLERR | POLLNVAL))) {
        gone_ = true;
        return false;
    }
    uint8_t in[4096];
    const ssize_t n = ::recv(fd_, in, sizeof in, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        gone_ = true;
        return false;
    }
    if (n < 0)
        return true;
    QuickAck(fd_);
    if (raw_) {
        pending_.insert(pending_.end(), in, in + n);
        return true;
    }
    std::vector<uint8_t> answers;
    codec_.Feed(in, static_cast<size_t>(n), pending_, answers);
    if (!answers.empty())
        SendAll(answers, NowMs() + 100);
    return true;
}

bool NetLine::SendAll(const std::vector<uint8_t>& bytes, int64_t deadlineMs)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            gone_ = true;
            return false;
        }
        short revents = 0;
        const int r = WaitFor(fd_, POLLOUT, deadlineMs, revents);
        if (r <= 0)
            return false;
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            gone_ = true;
            return false;
        }
    }
    return true;
}

int32_t NetLine::Write(const uint8_t* buffer, int32_t& length, int32_t timeout)
{
    if (gone_ || length < 0) {
        length = 0;
        return -1;
    }
    // Drop what came before this request, here and at the server: a reply
    // can only belong to the request written now.
    while (!gone_) {
        short revents = 0;
        if (WaitFor(fd_, POLLIN, 0, revents) <= 0)
            break;
        Pump(0);
    }
    DropPending();
    if (gone_) {
        length = 0;
        return -1;
    }
    std::vector<uint8_t> out;
    if (raw_) {
        out.assign(buffer, buffer + length);
    } else {
        out = telnet::ComPortRequest(telnet::CpPurgeData, {3});
        if (purgeAnswered_) {
            // What the server sent before it purged is stale: drop line data
            // until its answer. One answer still awaited is allowed for.
            codec_.DropDataUntilPurgeAnswers(std::min(codec_.PurgesAwaited() + 1, 2));
        }
        telnet::EscapeData(buffer, static_cast<size_t>(length), out);
    }
    const bool ok = SendAll(out, NowMs() + timeout + length);
    if (!ok)
        length = 0;
    return ok ? 0 : -1;
}

int32_t NetLine::Read(uint8_t* buffer, int32_t& length, int32_t timeout)
{
    if (length < 0) {
        length = 0;
        return -1;
    }
    const int64_t start = NowMs();
    const int64_t totalDeadline = start + timeout + length;
    int64_t lastByte = 0;
    bool anyByte = false;
    bool failed = false;
    int32_t got = 0;
    while (got < length) {
        if (pendingAt_ < pending_.size()) {
            const size_t take = std::min(pending_.size() - pendingAt_, static_cast<size_t>(length - got));
            std::memcpy(buffer + got, pending_.data() + pendingAt_, take);
            pendingAt_ += take;
            got += static_cast<int32_t>(take);
            if (pendingAt_ == pending_.size())
                DropPending();
            lastByte = NowMs();
            anyByte = true;
            continue;
        }
        int64_t deadline = totalDeadline;
        if (anyByte)
            deadline = std::min(deadline, lastByte + timeout);
        if (NowMs() >= deadline)
            break;
        if (!Pump(deadline)) {
            failed = true;
            break;
        }
    }
    const int32_t result = (!failed && got == length) ? 0 : -1;
    length = got;
    return result;
}

bool NetLine::InputWithin(int32_t ms)
{
    const int64_t deadline = NowMs() + std::max(ms, 0);
    while (pendingAt_ >= pending_.size()) {
        if (NowMs() >= deadline && ms > 0)
            return false;
        if (!Pump(deadline))
            return false;
        if (ms <= 0 && pendingAt_ >= pending_.size())
            return false;
    }
    return true;
}

void NetLine::Drain(int32_t quietMs)
{
    const int64_t end = NowMs() + 10 * std::max(quietMs, 1);
    DropPending();
    while (NowMs() < end && InputWithin(quietMs))
        DropPending();
}
