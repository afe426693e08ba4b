// Line overview benchmark, over simulated lines of 4 and of 32 sensors in
// one run:
//  (a) the poll worker alone (the shown sensor only) against the same worker
//      with the line rotation on: exchanges per second on the line, and the
//      shown sensor's poll period;
//  (b) the veltconfig process on a line of 32 sensors for 10 s, with the
//      overview open (32 tiles live) and, as the baseline, without it: its
//      CPU time as a share of one core.
// Last line: overview_exchange_ratio_4=… shown_period_ratio_4=… overview_exchange_ratio=…
//            shown_period_ratio=… cpu_share_overview=… cpu_share_baseline=…
// (the unsuffixed figures are those of 32 sensors).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "link/Dev.h"
#include "monitor/Testthread.h"
#include "sim/SimLine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct CountingView : PollView {
    void ShowPollResult(const PollSnapshot&) override { ++good; }
    void ShowPollFailure(const PollSnapshot&) override { ++failed; }
    long good = 0, failed = 0;
};

struct CountingLineView : QObject, LineView {
    void ShowLineSnapshot(const LineSnapshot&) override { ++snapshots; }
    long snapshots = 0;
};

void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

struct LineRun {
    double exchangesPerSecond = 0;   // request frames the line carried
    double shownPeriodMs = 0;        // between two status queries of the shown sensor
};

// The worker on a line of count sensors at working speed for ms after a
// warm-up, with or without the rotation over the whole line.
LineRun RunWorker(int count, bool rotation, int ms)
{
    LineRun run;
    veltsim::SimLine line;
    std::string error;
    if (!line.Start(&error)) {
        std::fprintf(stderr, "bench_overview: %s\n", error.c_str());
        return run;
    }
    std::vector<LineMember> members;
    for (auto s : veltsim::LineOfSensors(count)) {
        s.baud = 19200;
        line.AddSensor(s);
        members.push_back({static_cast<uint8_t>(s.address), 0});
    }
    const int shown = members.front().address;
    VELTComPort port;
    PortSettings settings;
    settings.deviceName = line.DevicePath();
    settings.speedCode = 4;
    settings.timeout = 300;
    port.Configure(settings);
    port.Open();
    members.front().typeCode = 41;
    CountingView view;
    CountingLineView tiles;
    QObject context;
    TReqInfoThread worker(port, view, &context);
    worker.SetTarget(static_cast<uint16_t>(shown), 41, false);
    if (rotation)
        worker.SetRotation(members, &tiles, &tiles);
    worker.Start();
    // Warm-up: a whole round of the line, each sensor identified once.
    PumpFor(1000 + count * 150);
    line.ClearHeard();
    QElapsedTimer window;
    window.start();
    PumpFor(ms);
    const double seconds = static_cast<double>(window.elapsed()) / 1000.0;
    const auto heard = line.Heard();
    run.exchangesPerSecond = static_cast<double>(heard.size()) / seconds;
    std::vector<Clock::time_point> shownAt;
    for (const auto& f : heard)
        if (f.bytes.size() == 8 && f.bytes[0] == shown && f.bytes[1] == CmdQuery && f.bytes[2] == SubStatus)
            shownAt.push_back(f.at);
    if (shownAt.size() >= 2)
        run.shownPeriodMs = std::chrono::duration<double, std::milli>(shownAt.back() - shownAt.front()).count() /
                            static_cast<double>(shownAt.size() - 1);
    if (view.failed)
        std::fprintf(stderr, "bench_overview: %ld failed polls of the shown sensor\n", view.failed);
    return run;
}

// utime + stime of a process, in seconds.
double CpuSeconds(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

size_t FramesTo(const veltsim::SimLine& line, int addressCount)
{
    std::vector<bool> seen(static_cast<size_t>(addressCount), false);
    size_t distinct = 0;
    for (const auto& f : line.Heard())
        if (f.baud == 19200 && f.bytes.size() == 8 && f.bytes[1] == CmdQuery && f.bytes[0] < addressCount &&
            !seen[f.bytes[0]]) {
            seen[f.bytes[0]] = true;
            ++distinct;
        }
    return distinct;
}

// veltconfig on a line of 32 sensors: the automatic search finds them, then
// 10 s are measured; with overview, the overview is open from the start.
double ProgramCpuShare(const QString& veltconfig, bool overview)
{
    std::string error;
    veltsim::SimLine live;
    if (!live.Start(&error)) {
        std::fprintf(stderr, "bench_overview: %s\n", error.c_str());
        return -1;
    }
    for (const auto& s : veltsim::LineOfSensors(32))
        live.AddSensor(s);
    QTemporaryDir dir;
    {
        QFile ini(QDir(dir.path()).filePath("Settings.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\nLanguage=0\n[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n");   // straight into the automatic search
    }
    QProcess program;
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTCONFIG_PORTS", QString("COM1=") + QString::fromStdString(live.DevicePath()));
    if (overview)
        env.insert("VELTCONFIG_VIEWERS", "overview");
    program.setProcessEnvironment(env);
    program.start(veltconfig, {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_overview: veltconfig did not start\n");
        return -1;
    }
    // The search probes all 32 addresses; then the worker polls at working
    // speed, with the overview every sensor of the line.
    QElapsedTimer wait;
    wait.start();
    const size_t expected = overview ? 32 : 1;
    while (FramesTo(live, 32) < expected && wait.elapsed() < 120000)
        QThread::msleep(100);
    if (FramesTo(live, 32) < expected) {
        std::fprintf(stderr, "bench_overview: veltconfig never polled the line\n");
        program.kill();
        program.waitForFinished(5000);
        return -1;
    }
    const double cpuBefore = CpuSeconds(program.processId());
    QElapsedTimer window;
    window.start();
    QThread::msleep(10000);
    const double seconds = static_cast<double>(window.elapsed()) / 1000.0;
    const double share = (CpuSeconds(program.processId()) - cpuBefore) / seconds;
    program.kill();
    program.waitForFinished(5000);
    return share;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_overview VELTCONFIG\n");
        return 2;
    }
    double exchangeRatio[2] = {}, periodRatio[2] = {};
    const int counts[2] = {4, 32};
    for (int i = 0; i < 2; ++i) {
        const LineRun alone = RunWorker(counts[i], false, 6000);
        const LineRun rotating = RunWorker(counts[i], true, 6000);
        if (alone.exchangesPerSecond <= 0 || alone.shownPeriodMs <= 0) {
            std::fprintf(stderr, "bench_overview: the worker did not poll\n");
            return 1;
        }
        exchangeRatio[i] = rotating.exchangesPerSecond / alone.exchangesPerSecond;
        periodRatio[i] = rotating.shownPeriodMs / alone.shownPeriodMs;
        std::printf("%d sensors: %.2f exchanges/s alone, %.2f with the rotation; shown period %.1f ms alone, "
                    "%.1f ms with the rotation\n",
                    counts[i], alone.exchangesPerSecond, rotating.exchangesPerSecond, alone.shownPeriodMs,
                    rotating.shownPeriodMs);
    }
    const QString veltconfig = QString::fromLocal8Bit(argv[1]);
    const double baseline = ProgramCpuShare(veltconfig, false);
    const double overview = ProgramCpuShare(veltconfig, true);
    if (baseline < 0 || overview < 0)
        return 1;
    std::printf("veltconfig on 32 sensors: %.2f %% of one core without the overview, %.2f %% with 32 tiles live\n",
                baseline * 100.0, overview * 100.0);
    std::printf("overview_exchange_ratio_4=%.3f shown_period_ratio_4=%.3f overview_exchange_ratio=%.3f "
                "shown_period_ratio=%.3f cpu_share_overview=%.4f cpu_share_baseline=%.4f\n",
                exchangeRatio[0], periodRatio[0], exchangeRatio[1], periodRatio[1], overview, baseline);
    return 0;
}
