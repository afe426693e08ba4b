// The version file the update check fetches: any bytes as the local copy.
// Reading it must give a finite number, the same on every read, and the
// default of 2.0 when there is nothing to read.
#include <QDir>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "ui/UpdateCheck.h"

namespace {

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "version fuzz: %s\n", what);
        std::abort();
    }
}

QString Path()
{
    static const QString path = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return base + QStringLiteral("/velt-fuzz-ver-") + QString::number(::getpid()) + QStringLiteral(".ini");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(Path());
        Require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the scratch file");
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const float first = ReadVersionNumber(Path());
    Require(std::isfinite(first), "not a finite number");
    Require(ReadVersionNumber(Path()) == first, "two reads differ");
    if (size == 0)
        Require(first == 2.0f, "an empty file is not the default");
    QFile::remove(Path());
    Require(ReadVersionNumber(Path()) == 2.0f, "a missing file is not the default");
    return 0;
}
