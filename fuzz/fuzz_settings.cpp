// The settings file: any file contents, then one key written, then read
// again. What the write did not touch must stay byte for byte (leading
// byte order marks aside, which are not written back), every other key must
// read as before, and the written key must read back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/IniFile.h"

namespace {

// What the failing input did, for the report.
std::string gCase;

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings fuzz: %s\n%s\n", what, gCase.c_str());
        std::abort();
    }
}

std::string Shown(const QByteArray& bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out;
}

QString Dir()
{
    static const QString dir = [] {
        // Memory-backed when there is such a place: every input writes the file twice.
        QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QString d = base + QStringLiteral("/velt-fuzz-ini-") + QString::number(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

QByteArray Slurp(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The names the program uses, and a few that test the edges of the format.
const char* const kSections[] = {"General", "Поиск", "Форма", "ReSearch", "COM", "general", "ПОИСК", " COM "};
const char* const kKeys[] = {"Language", "Тип", "Number", "тип", " Number ", "Version"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString section = in.ConsumeBool() ? QString::fromUtf8(in.PickValueInArray(kSections))
                                             : QString::fromUtf8(in.ConsumeRandomLengthString(12));
    const QString key = in.ConsumeBool() ? QString::fromUtf8(in.PickValueInArray(kKeys))
                                         : QString::fromUtf8(in.ConsumeRandomLengthString(12));
    const QString value = QString::fromUtf8(in.ConsumeRandomLengthString(16));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray original(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString path = Dir() + QStringLiteral("/Settings.ini");
    {
        QFile f(path);
        Require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the scratch file");
        f.write(original);
    }
    IniFile ini(path);

    // Every (section, key) pair of the table, as it reads before the write.
    QStringList before;
    for (const char* s : kSections)
        for (const char* k : kKeys)
            before << ini.ReadString(QString::fromUtf8(s), QString::fromUtf8(k), QStringLiteral("\x01missing"));
    const int language = ini.ReadInteger("General", "Language", 1);
    (void)language;

    const bool written = ini.WriteString(section, key, value);
    const QByteArray after = Slurp(path);
    gCase = "section [" + Shown(section.toUtf8()) + "] key [" + Shown(key.toUtf8()) + "] value [" +
            Shown(value.toUtf8()) + "]\nbefore: " + Shown(original) + "\nafter:  " + Shown(after);
    QByteArray old = original;
    while (old.startsWith("\xEF\xBB\xBF"))
        old.remove(0, 3);

    if (!written) {
        Require(after == original, "a refused write changed the file");
    } else {
        Require(ini.ReadString(section, key, QStringLiteral("\x01missing")) == value.trimmed(),
                "the written key does not read back");
        // The old file must survive around one edited spot: a common head and
        // tail, and what the write removed lies inside one line.
        qsizetype head = 0;
        while (head < old.size() && head < after.size() && old[head] == after[head])
            ++head;
        qsizetype tail = 0;
        while (tail < old.size() - head && tail < after.size() - head &&
               old[old.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        const QByteArray removed = old.mid(head, old.size() - head - tail);
        const QByteArray added = after.mid(head, after.size() - head - tail);
        Require(!removed.contains('\n'), "the write removed a line break of the old file");
        Require(removed.size() <= old.size(), "edit larger than the file");
        Require(added.size() <= value.toUtf8().size() + section.toUtf8().size() + key.toUtf8().size() + 12 +
                                     removed.size(),
                "the write added more than one key and its section");

        // Every other key reads as it did.
        int i = 0;
        for (const char* s : kSections) {
            for (const char* k : kKeys) {
                const QString S = QString::fromUtf8(s), K = QString::fromUtf8(k);
                const bool same = QString::compare(S.trimmed(), section.trimmed(), Qt::CaseInsensitive) == 0 &&
                                  QString::compare(K.trimmed(), key.trimmed(), Qt::CaseInsensitive) == 0;
                if (!same)
                    Require(ini.ReadString(S, K, QStringLiteral("\x01missing")) == before[i],
                            "a key that was not written reads differently");
                ++i;
            }
        }
        // Writing the same again changes nothing.
        Require(ini.WriteString(section, key, value), "the second write failed");
        Require(Slurp(path) == after, "the same write twice gave another file");
    }
    QFile::remove(path);
    return 0;
}
