// veltctl searches against the line's own pace, over simulated lines of 4
// and of 32 sensors in one run:
//  - scan on a fresh line (every sensor at 1200 baud, as after power-up);
//  - backup on a line already at 19200 baud (switched by that scan).
// Each is timed and set against its baseline from the same run: the silent
// addresses it asked times the time-out, plus the wire time (ten bits a
// byte at the line's speed) of every request the line heard and every reply
// it sent. 1.00 is the line's pace; what lies above is the tool's own time.
// Last line: cli_scan_ratio=X cli_backup_ratio=Y (the worse of 4 and 32 sensors)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/Veltctl.h"
#include "sim/SimLine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 300;   // veltctl's default

// The line's record of one run: requests heard and replies sent.
class Pace {
public:
    void Heard(const std::string& text)
    {
        std::lock_guard lock(mu_);
        if (text.rfind("heard ", 0) == 0) {
            const int baud = std::atoi(text.c_str() + 6);
            const size_t colon = text.find(": ");
            const int bytes = colon == std::string::npos ? 0 : static_cast<int>((text.size() - colon - 2 + 1) / 3);
            const bool broadcast = text.compare(colon + 2, 2, "FF") == 0;
            frames_.push_back({baud, bytes, 0, broadcast});
        } else if (text.rfind("sent: ", 0) == 0 && !frames_.empty()) {
            frames_.back().replyBytes = static_cast<int>((text.size() - 6 + 1) / 3);
        }
    }

    void Clear()
    {
        std::lock_guard lock(mu_);
        frames_.clear();
    }

    // Silent addresses × time-out + wire time, in ms.
    double BaselineMs(int* silent, int* exchanges)
    {
        std::lock_guard lock(mu_);
        double wire = 0;
        *silent = 0;
        *exchanges = 0;
        for (const auto& f : frames_) {
            wire += (f.bytes + f.replyBytes) * 10000.0 / f.baud;
            if (f.broadcast)
                continue;
            ++*exchanges;
            if (f.replyBytes == 0)
                ++*silent;
        }
        return *silent * double(kTimeoutMs) + wire;
    }

private:
    struct Frame {
        int baud;
        int bytes;
        int replyBytes;
        bool broadcast;
    };
    std::mutex mu_;
    std::vector<Frame> frames_;
};

double Timed(const std::vector<std::string>& args, bool* ok)
{
    std::ostringstream out, err;
    const auto start = Clock::now();
    const int status = RunVeltctl(args, out, err);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    *ok = status == ExitOk;
    if (!*ok)
        std::fprintf(stderr, "bench_cli: veltctl %s: %s", args[0].c_str(), err.str().c_str());
    return ms;
}

} // namespace

int main()
{
    char state[] = "/tmp/bench-cli-XXXXXX";
    if (!mkdtemp(state))
        return 2;
    setenv("XDG_STATE_HOME", state, 1);   // what veltctl remembers stays here
    double worstScan = 0, worstBackup = 0;
    bool allOk = true;
    for (const int count : {4, 32}) {
        veltsim::SimLine line;
        std::string error;
        if (!line.Start(&error)) {
            std::fprintf(stderr, "bench_cli: %s\n", error.c_str());
            return 2;
        }
        for (int i = 0; i < count; ++i) {
            veltsim::SimSensor s;
            s.address = count == 32 ? i : 1 + 6 * i;   // 1, 7, 13, 19
            s.typeCode = 41 + i % 5;                   // A series: found by Identify alone
            s.baud = 1200;
            line.AddSensor(s);
        }
        Pace pace;
        line.SetTrace([&pace](const std::string& t) { pace.Heard(t); });
        setenv("VELTCONFIG_PORTS", ("COM1=" + line.DevicePath()).c_str(), 1);

        // A fresh line: nothing remembered of a line on the same device before.
        std::system((std::string("rm -rf '") + state + "/veltctl'").c_str());
        bool ok = false;
        int silent = 0, exchanges = 0;
        const double scan = Timed({"scan", "COM1"}, &ok);
        allOk = allOk && ok;
        const double scanBase = pace.BaselineMs(&silent, &exchanges);
        std::printf("sensors=%d scan: %.0f ms, baseline %.0f ms (%d exchanges, %d silent), ratio %.3f\n", count, scan,
                    scanBase, exchanges, silent, scan / scanBase);
        worstScan = std::max(worstScan, scan / scanBase);

        pace.Clear();
        const double backup = Timed({"backup", "COM1", "-o", std::string(state) + "/line.json"}, &ok);
        allOk = allOk && ok;
        const double backupBase = pace.BaselineMs(&silent, &exchanges);
        std::printf("sensors=%d backup: %.0f ms, baseline %.0f ms (%d exchanges, %d silent), ratio %.3f\n", count,
                    backup, backupBase, exchanges, silent, backup / backupBase);
        worstBackup = std::max(worstBackup, backup / backupBase);
        line.SetTrace({});
        line.Stop();
    }
    unsetenv("VELTCONFIG_PORTS");
    std::system((std::string("rm -rf '") + state + "'").c_str());
    std::printf("cli_scan_ratio=%.3f cli_backup_ratio=%.3f\n", worstScan, worstBackup);
    return allOk ? 0 : 1;
}
