// Link benchmark, over one simulated line in one run:
//  (a) the round trip of a status query through VELTComPort and the protocol,
//      against a plain termios write/read of the same bytes;
//  (b) what a silent address costs, against its configured time-out.
// Last line: exchange_ratio=X silent_ratio=Y
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "link/Dev.h"
#include "link/Veltline.h"
#include "sim/SimLine.h"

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

    const double channel = Median(channelTimes);
    const double plain = Median(plainTimes);
    const double silent = Median(silentTimes);
    std::printf("status query round trip: channel %.3f ms, plain termios %.3f ms (median of %zu)\n",
                channel, plain, channelTimes.size());
    std::printf("silent address: %.1f ms against a time-out of %d ms\n", silent, timeout);
    if (failures)
        std::printf("unexpected exchange results: %d\n", failures);
    std::printf("exchange_ratio=%.3f silent_ratio=%.3f\n", channel / plain, silent / timeout);
    return failures ? 1 : 0;
}
