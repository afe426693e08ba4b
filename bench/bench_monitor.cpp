// Monitoring benchmark, over simulated lines in one run:
//  (a) poll cadence: polls per second of the poll worker against
//      1 / (50 ms + the exchange time measured in the same run);
//  (b) the automatic search of a port with no sensors against 32 × its
//      configured read time-out;
//  (c) CPU time of the veltconfig process while it polls one sensor for
//      10 s, as a share of one core;
//  (d) its resident memory while polling;
//  (e) the same program with the frame log and the signal history open:
//      its polls per second against those of (c), and its CPU share.
// Last line: poll_ratio=… scan_ratio=… cpu_share=… rss_mb=… poll_ratio_history=… cpu_share_history=…
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "discovery/Scan.h"
#include "link/Dev.h"
#include "monitor/Testthread.h"
#include "sim/SimLine.h"

namespace {

struct CountingView : PollView {
    void ShowPollResult(const PollSnapshot&) override { ++good; }
    void ShowPollFailure(const PollSnapshot&) override { ++failed; }
    long good = 0, failed = 0;
};

double MedianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void OpenOn(VELTComPort& port, const std::string& device, int speedCode, int timeout)
{
    PortSettings s;
    s.deviceName = device;
    s.speedCode = speedCode;
    s.timeout = timeout;
    port.Configure(s);
    port.Open();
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

double RssMb(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

size_t StatusQueries(const veltsim::SimLine& line)
{
    size_t n = 0;
    for (const auto& f : line.Heard())
        n += (f.bytes.size() == 8 && f.bytes[1] == 2 && f.bytes[2] == 3) ? 1 : 0;
    return n;
}

struct ProgramRun {
    bool ok = false;
    double cpuShare = 0;         // CPU time over wall time, one core = 1
    double rssMb = 0;
    double pollsPerSecond = 0;   // status requests the line carried
};

// veltconfig on its own simulated line with one sensor: the automatic search
// finds it, then 10 s of polling are measured. viewers goes to VELTCONFIG_VIEWERS.
ProgramRun RunProgram(const QString& veltconfig, const QString& viewers)
{
    ProgramRun run;
    std::string error;
    veltsim::SimLine live;
    if (!live.Start(&error)) {
        std::fprintf(stderr, "bench_monitor: %s\n", error.c_str());
        return run;
    }
    veltsim::SimSensor first;
    first.address = 0;
    first.typeCode = 41;
    live.AddSensor(first);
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
    if (!viewers.isEmpty())
        env.insert("VELTCONFIG_VIEWERS", viewers);
    program.setProcessEnvironment(env);
    program.start(veltconfig, {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_monitor: veltconfig did not start\n");
        return run;
    }
    // The search probes all 32 addresses, then the worker polls.
    QElapsedTimer wait;
    wait.start();
    live.ClearHeard();
    while (StatusQueries(live) < 25 && wait.elapsed() < 60000)
        QThread::msleep(100);
    if (StatusQueries(live) < 25) {
        std::fprintf(stderr, "bench_monitor: veltconfig never started polling\n");
        program.kill();
        return run;
    }
    const double cpuBefore = CpuSeconds(program.processId());
    const size_t pollsBefore = StatusQueries(live);
    QElapsedTimer window;
    window.start();
    QThread::msleep(10000);
    const double seconds = static_cast<double>(window.elapsed()) / 1000.0;
    run.cpuShare = (CpuSeconds(program.processId()) - cpuBefore) / seconds;
    run.pollsPerSecond = static_cast<double>(StatusQueries(live) - pollsBefore) / seconds;
    run.rssMb = RssMb(program.processId());
    program.kill();
    program.waitForFinished(5000);
    run.ok = true;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_monitor VELTCONFIG\n");
        return 2;
    }
    const QString veltconfig = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    // (a) Poll cadence.
    veltsim::SimLine line;
    std::string error;
    if (!line.Start(&error)) {
        std::fprintf(stderr, "bench_monitor: %s\n", error.c_str());
        return 1;
    }
    veltsim::SimSensor sensor;
    sensor.address = 1;
    sensor.typeCode = 42;
    sensor.baud = 19200;
    line.AddSensor(sensor);

    VELTComPort port;
    OpenOn(port, line.DevicePath(), 4, 300);
    auto record = std::make_unique<VELTDORSA1>(1, port);
    std::vector<double> exchange;
    for (int i = 0; i < 40; ++i) {
        ReplyData out{};
        QElapsedTimer t;
        t.start();
        record->Query(1, SubStatus, 0, out);
        exchange.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    const double exchangeMs = MedianMs(exchange);
    CountingView view;
    QObject context;
    double pollsPerSecond = 0;
    {
        TReqInfoThread worker(port, view, &context);
        worker.SetTarget(1, 42, false);
        worker.Start();
        QThread::msleep(300);   // settle
        QCoreApplication::processEvents();
        const long before = worker.PollCount;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollsPerSecond = static_cast<double>(worker.PollCount - before) * 1000.0 / static_cast<double>(t.elapsed());
    }
    const double expectedRate = 1000.0 / (50.0 + exchangeMs);

    // (b) The automatic search of a port without sensors.
    veltsim::SimLine empty;
    if (!empty.Start(&error)) {
        std::fprintf(stderr, "bench_monitor: %s\n", error.c_str());
        return 1;
    }
    const std::string ports = "COM2=" + empty.DevicePath();
    setenv("VELTCONFIG_PORTS", ports.c_str(), 1);
    VELTComPort scanPort;
    VELTDORSA1 scanRecord(1, scanPort);
    PortSettings settings;
    const int scanTimeout = 300;
    QElapsedTimer scanTimer;
    scanTimer.start();
    const ScanResult none = ScanPorts(scanPort, settings, scanRecord, {2}, ScanHooks{}, scanTimeout);
    const double scanMs = static_cast<double>(scanTimer.nsecsElapsed()) / 1e6;
    if (none.found)
        std::fprintf(stderr, "bench_monitor: a sensor was found on the empty line\n");

    // (c), (d) The program itself, polling one sensor for 10 s; (e) once
    // more with the frame log and the signal history open.
    const ProgramRun bare = RunProgram(veltconfig, {});
    if (!bare.ok)
        return 1;
    const ProgramRun viewers = RunProgram(veltconfig, QStringLiteral("framelog,history"));
    if (!viewers.ok)
        return 1;
    const double cpuShare = bare.cpuShare;
    const double rss = bare.rssMb;

    std::printf("exchange %.2f ms; polls %.2f/s against %.2f/s expected\n", exchangeMs, pollsPerSecond, expectedRate);
    std::printf("empty port searched in %.0f ms against 32 x %d ms\n", scanMs, scanTimeout);
    std::printf("veltconfig polling: %.2f %% of one core, %.1f MB resident, %.2f polls/s\n", cpuShare * 100.0, rss,
                bare.pollsPerSecond);
    std::printf("with frame log and history open: %.2f %% of one core, %.1f MB resident, %.2f polls/s\n",
                viewers.cpuShare * 100.0, viewers.rssMb, viewers.pollsPerSecond);
    std::printf("poll_ratio=%.3f scan_ratio=%.3f cpu_share=%.4f rss_mb=%.1f poll_ratio_history=%.3f "
                "cpu_share_history=%.4f\n",
                pollsPerSecond / expectedRate, scanMs / (32.0 * scanTimeout), cpuShare, rss,
                viewers.pollsPerSecond / bare.pollsPerSecond, viewers.cpuShare);
    return 0;
}
