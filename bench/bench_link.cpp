// Link benchmark, over one simulated line in one run:
//  (a) the round trip of a status query through VELTComPort and the protocol,
//      against a plain termios write/read of the same bytes;
//  (b) what a silent address costs, against its configured time-out;
//  (c) the same status query over rfc2217:// through a real ser2net on
//      loopback, against the channel on a local pty (rfc2217_exchange_ratio);
//  (d) the automatic search of 32 addresses at 1200 baud over the network,
//      against the same search of a local line (rfc2217_search_ratio).
// Last line: exchange_ratio=X silent_ratio=Y rfc2217_exchange_ratio=Z rfc2217_search_ratio=W
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "discovery/Scan.h"
#include "link/Dev.h"
#include "link/Veltline.h"
#include "sim/SimLine.h"
#include "tests/Ser2net.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The same exchange with nothing but termios calls: purge, write, read 8.
class PlainLine {
public:
    explicit PlainLine(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios tio{};
        tcgetattr(fd_, &tio);
        cfmakeraw(&tio);
        cfsetispeed(&tio, B19200);
        cfsetospeed(&tio, B19200);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~PlainLine() { ::close(fd_); }
    bool Exchange(const uint8_t* frame, size_t n, uint8_t* reply)
    {
        tcflush(fd_, TCIOFLUSH);
        if (::write(fd_, frame, n) != static_cast<ssize_t>(n))
            return false;
        size_t got = 0;
        while (got < 8) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 300) <= 0)
                return false;
            const ssize_t r = ::read(fd_, reply + got, 8 - got);
            if (r <= 0)
                return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

private:
    int fd_ = -1;
};

bool OpenPort(VELTComPort& port, const std::string& device, int speedCode)
{
    PortSettings s;
    s.deviceName = device;
    s.portNumber = 1;
    s.speedCode = speedCode;
    s.timeout = 300;
    port.Configure(s);
    if (port.Open() != 0) {
        std::fprintf(stderr, "bench_link: %s\n", port.LastError().c_str());
        return false;
    }
    return true;
}

// Status queries over the channel on device, appended to times.
bool TimeQueries(const std::string& device, int count, std::vector<double>& times, int& failures)
{
    VELTComPort port;
    if (!OpenPort(port, device, 4))
        return false;
    VELTDORSA1 record(1, port);
    ReplyData out{};
    for (int i = 0; i < count; ++i) {
        const auto t = Clock::now();
        if (record.Query(1, SubStatus, 0, out) != ResultOk)
            ++failures;
        times.push_back(MsSince(t));
    }
    return true;
}

// The automatic search of one port, 32 addresses at 1200 baud with the
// window's time-out; ms, or a negative value when it found the wrong sensors.
double TimeSearch(veltsim::SimLine& line, const std::string& device, const std::vector<int>& addresses)
{
    for (int a : addresses)
        line.Update(a, [](veltsim::SimSensor& s) { s.baud = 1200; });
    setenv("VELTCONFIG_PORTS", ("COM1=" + device).c_str(), 1);
    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record(1, port);
    const auto t = Clock::now();
    const ScanResult result = ScanPorts(port, settings, record, {1}, {}, 300);
    const double ms = MsSince(t);
    unsetenv("VELTCONFIG_PORTS");
    if (!result.found || result.sensors.size() != addresses.size())
        return -1;
    return ms;
}

} // namespace

int main()
{
    veltsim::SimLine line;
    std::string error;
    if (!line.Start(&error)) {
        std::fprintf(stderr, "bench_link: cannot start the simulated line: %s\n", error.c_str());
        return 1;
    }
    veltsim::SimSensor sensor;
    sensor.address = 1;
    sensor.typeCode = 42;
    sensor.baud = 19200;
    line.AddSensor(sensor);

    const int rounds = 5;
    const int perRound = 40;
    std::vector<double> channelTimes, plainTimes;
    const auto frame = RequestFrame(1, CmdQuery, SubStatus, 0);
    int failures = 0;

    for (int round = 0; round < rounds; ++round) {
        {
            VELTComPort port;
            PortSettings s;
            s.deviceName = line.DevicePath();
            s.speedCode = 4;
            s.timeout = 300;
            port.Configure(s);
            if (port.Open() != 0) {
                std::fprintf(stderr, "bench_link: %s\n", port.LastError().c_str());
                return 1;
            }
            VELTDORSA1 record(1, port);
            ReplyData out{};
            for (int i = 0; i < perRound; ++i) {
                const auto t = Clock::now();
                if (record.Query(1, SubStatus, 0, out) != ResultOk)
                    ++failures;
                channelTimes.push_back(MsSince(t));
            }
        }
        {
            PlainLine plain(line.DevicePath());
            uint8_t reply[8];
            for (int i = 0; i < perRound; ++i) {
                const auto t = Clock::now();
                if (!plain.Exchange(frame.data(), frame.size(), reply))
                    ++failures;
                plainTimes.push_back(MsSince(t));
            }
        }
    }

    // A silent address: nobody answers, the read runs into its time-out.
    const int timeout = 300;
    std::vector<double> silentTimes;
    {
        VELTComPort port;
        PortSettings s;
        s.deviceName = line.DevicePath();
        s.speedCode = 4;
        s.timeout = timeout;
        port.Configure(s);
        port.Open();
        VELTDORSA1 record(1, port);
        ReplyData out{};
        for (int i = 0; i < 5; ++i) {
            const auto t = Clock::now();
            if (record.Query(9, SubStatus, 0, out) == ResultOk)
                ++failures;
            silentTimes.push_back(MsSince(t));
        }
    }

    // (c) and (d): a second line behind ser2net, the first one local.
    veltsim::SimLine remote;
    if (!remote.Start(&error)) {
        std::fprintf(stderr, "bench_link: cannot start the simulated line: %s\n", error.c_str());
        return 1;
    }
    remote.AddSensor(sensor);
    Ser2net server;
    if (!server.Start(Ser2net::Mode::Rfc2217, remote.DevicePath(), "19200n81", &error)) {
        std::fprintf(stderr, "bench_link: %s\n", error.c_str());
        return 1;
    }
    const std::string url = server.Url(Ser2net::Mode::Rfc2217);
    std::vector<double> localTimes, netTimes;
    for (int round = 0; round < rounds; ++round) {
        if (!TimeQueries(line.DevicePath(), perRound, localTimes, failures) ||
            !TimeQueries(url, perRound, netTimes, failures))
            return 1;
    }

    // Sensors at a quarter of the addresses; the rest are silent, as on a site.
    const std::vector<int> found{1, 6, 11, 16, 21, 26, 31};
    for (auto* l : {&line, &remote})
        for (int a : found)
            if (a != 1) {
                auto more = sensor;
                more.address = a;
                l->AddSensor(more);
            }
    const double localSearch = TimeSearch(line, line.DevicePath(), found);
    const double netSearch = TimeSearch(remote, url, found);
    if (localSearch < 0 || netSearch < 0)
        ++failures;

    const double channel = Median(channelTimes);
    const double plain = Median(plainTimes);
    const double silent = Median(silentTimes);
    const double local = Median(localTimes);
    const double net = Median(netTimes);
    std::printf("status query round trip: channel %.3f ms, plain termios %.3f ms (median of %zu)\n",
                channel, plain, channelTimes.size());
    std::printf("silent address: %.1f ms against a time-out of %d ms\n", silent, timeout);
    std::printf("status query round trip over rfc2217 (ser2net on loopback): %.3f ms, local pty %.3f ms (median of %zu)\n",
                net, local, netTimes.size());
    std::printf("automatic search of 32 addresses at 1200 baud: over rfc2217 %.0f ms, local %.0f ms\n",
                netSearch, localSearch);
    if (failures)
        std::printf("unexpected exchange results: %d\n", failures);
    std::printf("exchange_ratio=%.3f silent_ratio=%.3f rfc2217_exchange_ratio=%.3f rfc2217_search_ratio=%.3f\n",
                channel / plain, silent / timeout, net / local, netSearch / localSearch);
    return failures ? 1 : 0;
}
