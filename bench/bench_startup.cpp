// Start-up benchmark: from process start to the main window shown, for
// veltconfig (with a Settings.ini that selects the manual search, so no
// search runs) against a bare Qt window built the same way, in one run.
// Each program prints "shown" once its window is up and its event loop runs.
// Last line: startup_ratio=X
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time from starting program in dir until it says its window is shown,
// in ms; negative on failure. Its clean-up after that is not counted.
double RunOnce(const QString& program, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTCONFIG_QUIT_WHEN_SHOWN", "1");
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    double shownMs = -1;
    while (shownMs < 0 && p.waitForReadyRead(30000)) {
        if (p.readAllStandardOutput().contains("shown"))
            shownMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    return shownMs;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_startup VELTCONFIG BARE_WINDOW\n");
        return 2;
    }
    const QString veltconfig = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString bare = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QTemporaryDir dir;
    QFile settings(QDir(dir.path()).filePath("Settings.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("[General]\nLanguage=0\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
                   "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n");
    settings.close();

    std::vector<double> app, base;
    const int runs = 15;
    RunOnce(veltconfig, dir.path());   // warm the file cache for both
    RunOnce(bare, dir.path());
    for (int i = 0; i < runs; ++i) {
        const double a = RunOnce(veltconfig, dir.path());
        const double b = RunOnce(bare, dir.path());
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_startup: a program did not start and end cleanly\n");
            return 1;
        }
        app.push_back(a);
        base.push_back(b);
    }
    const double a = Median(app), b = Median(base);
    std::printf("veltconfig start to window shown: %.1f ms; bare Qt window: %.1f ms (median of %d)\n", a, b, runs);
    std::printf("startup_ratio=%.3f\n", a / b);
    return 0;
}
