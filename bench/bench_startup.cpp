// Start-up benchmark: from process start to the main window shown, for
// veltconfig (with a Settings.ini that selects the manual search, so no
// search runs) against a bare Qt window built the same way, in one run.
// Each program prints "shown" once its window is up and its event loop runs.
// A third series starts veltconfig with its update server on a loopback port
// that accepts connections and never answers (an installer's offline laptop
// behind a dead proxy): its median less the plain median is the delay the
// update check adds at worst.
// Wall-clock figures are noisy on a shared machine; beside them, the
// instructions each program runs from its start to its first frame, counted
// by valgrind's callgrind (up to the call of QCoreApplication::quit that
// follows "shown" in both), give a steady ratio.
// Last lines: startup_ratio=X, startup_instr_ratio=Z, update_delay_ms=Y
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time from starting program in dir until it says its window is shown,
// in ms; negative on failure. Its clean-up after that is not counted.
double RunOnce(const QString& program, const QString& dir, const QString& updateUrl = QString())
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTCONFIG_QUIT_WHEN_SHOWN", "1");
    env.insert("VELTCONFIG_UPDATE_URL", updateUrl);   // empty: no update server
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

// A loopback port that completes connections and never sends a byte: the
// socket listens and nobody accepts. Returns the port, or 0.
int SilentPort(int& fd)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// Instructions counted by callgrind from the start of program in dir to its
// first frame; negative on failure.
double InstructionsToShown(const QString& program, const QString& dir)
{
    QTemporaryDir out;
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTCONFIG_QUIT_WHEN_SHOWN", "1");
    env.insert("VELTCONFIG_UPDATE_URL", QString());
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start("valgrind", {"--tool=callgrind", "--callgrind-out-file=" + out.filePath("cg.%p"),
                         "--dump-before=QCoreApplication::quit*", program});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return -1;
    // The first part ends where the program asks to quit, once its window is shown.
    QDirIterator parts(out.path(), {"cg.*.1"}, QDir::Files);
    if (!parts.hasNext())
        return -1;
    QFile part(parts.next());
    if (!part.open(QIODevice::ReadOnly))
        return -1;
    while (!part.atEnd()) {
        const QByteArray line = part.readLine().trimmed();
        if (line.startsWith("summary:"))
            return line.mid(8).trimmed().toDouble();
    }
    return -1;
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

    int fd = -1;
    const int port = SilentPort(fd);
    if (port == 0) {
        std::fprintf(stderr, "bench_startup: no loopback port for the silent server\n");
        return 1;
    }
    const QString silentUrl = QString("ftp://user:password@127.0.0.1:%1/").arg(port);
    std::vector<double> silent;
    const int silentRuns = 5;
    for (int i = 0; i < silentRuns; ++i) {
        const double s = RunOnce(veltconfig, dir.path(), silentUrl);
        if (s < 0) {
            std::fprintf(stderr, "bench_startup: veltconfig did not start with a silent update server\n");
            return 1;
        }
        silent.push_back(s);
    }
    ::close(fd);
    const double s = Median(silent);
    std::printf("veltconfig with a silent update server: %.1f ms (median of %d)\n", s, silentRuns);
    std::printf("startup_ratio=%.3f\n", a / b);
    if (QStandardPaths::findExecutable("valgrind").isEmpty()) {
        std::printf("startup_instr_ratio=unavailable (valgrind is not installed)\n");
    } else {
        std::vector<double> appIr, baseIr;
        for (int i = 0; i < 3; ++i) {
            appIr.push_back(InstructionsToShown(veltconfig, dir.path()));
            baseIr.push_back(InstructionsToShown(bare, dir.path()));
        }
        const double ai = Median(appIr), bi = Median(baseIr);
        if (ai <= 0 || bi <= 0) {
            std::fprintf(stderr, "bench_startup: callgrind did not count a start\n");
            return 1;
        }
        std::printf("instructions to the first frame: veltconfig %.1f M, bare Qt window %.1f M (callgrind, median of 3)\n",
                    ai / 1e6, bi / 1e6);
        std::printf("startup_instr_ratio=%.3f\n", ai / bi);
    }
    std::printf("update_delay_ms=%.0f\n", s - a);
    return 0;
}
