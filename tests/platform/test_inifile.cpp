// IniFile: values written and read back, every other byte of the file kept,
// defaults for what is missing or garbled, and failed writes that keep the
// old file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <climits>
#include <cstring>
#include <thread>
#include <type_traits>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/IniFile.h"
#include "tests/platform/QtPrinters.h"

namespace {

// Keeps the literal's bytes exactly as written, so the expected file contents match byte for byte.
QByteArray U8(const char* text) { return QByteArray(text); }

// Runs fn on a thread that has dropped the capabilities that let root ignore
// file permissions, so that permission cases mean the same for root and for
// an ordinary user. Capabilities are per thread on Linux.
template <class F>
std::invoke_result_t<F> WithoutPermissionOverride(F fn)
{
    // Value-initialised, so the result type must be default-constructible; the value fn returns is
    // copied out after the thread has ended.
    std::invoke_result_t<F> result{};
    // A separate thread is used because capabilities are per thread, so the calling thread and the
    // rest of the process keep theirs.
    std::thread worker([&] {
        // Version 3 uses _LINUX_CAPABILITY_U32S_3 data words; pid 0 means the calling thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) == 0) {
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[cap / 32].effective &= ~(1u << (cap % 32));
            // If capget fails or capset is refused, fn still runs with the thread's capabilities
            // unchanged; the probe in FailedWriteKeepsTheOldFile then sees no enforcement and
            // skips the test.
            syscall(SYS_capset, &header, data);
        }
        result = fn();
    });
    // Joining before returning keeps the by-reference captures valid for the thread's whole life.
    worker.join();
    return result;
}

// Every test gets a fresh temporary folder and the path of a settings file in it, which exists
// only once a test writes it.
class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("veltconfig.ini"));
    }
    // Overwrites the whole file with exact bytes, so tests start from a known file and can compare
    // the result byte for byte.
    void Put(const QByteArray& bytes, const QString& where = {})
    {
        QFile f(where.isEmpty() ? path : where);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray Get(const QString& where = {}) const
    {
        QFile f(where.isEmpty() ? path : where);
        // A marker instead of an empty array on failure, so a comparison fails with a visible
        // value.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(IniFileTest, WritesChangeOnlyTheirLineAndReadBack)
{
    struct Case {
        const char* name;
        bool fileExists;
        QByteArray before;
        const char* section;
        const char* key;
        int value;
        QByteArray after;
    };
    // Each case gives the file before (or none), one WriteInteger and the exact bytes after; a new
    // key goes before the blank lines that close its section, and a missing last line end is added
    // before a new line but kept when only that line's value changes.
    const Case cases[] = {
        {"new file", false, "", "Поиск", "Тип", 3, "[Поиск]\nТип=3\n"},
        {"update in place", true, "[Форма]\nLeft=10\nTop=20\n", "Форма", "Left", -5,
         "[Форма]\nLeft=-5\nTop=20\n"},
        {"names match ignoring case, file spelling kept", true, "[Поиск]\nТип=1\n", "ПОИСК", "тип", 2,
         "[Поиск]\nТип=2\n"},
        {"blanks around = kept", true, "[A]\n  Key = 1  \nB=2\n", "A", "Key", 42, "[A]\n  Key = 42\nB=2\n"},
        {"key without value", true, "[Связь]\nПорт=\n", "Связь", "Порт", 4, "[Связь]\nПорт=4\n"},
        {"new key before the blank lines that end its section", true,
         "[Поиск]\nТип=1\n\n[Форма]\nLeft=0\n", "Поиск", "Порт", 5,
         "[Поиск]\nТип=1\nПорт=5\n\n[Форма]\nLeft=0\n"},
        {"new key in a section of blank lines only", true, "[A]\n\n\n[B]\n", "A", "k", 1, "[A]\nk=1\n\n\n[B]\n"},
        {"new key in a last section without a line end", true, "[A]", "A", "k", 1, "[A]\nk=1\n"},
        {"new section at the end", true, "[Форма]\nLeft=0\n", "Связь", "Скорость", 19200,
         "[Форма]\nLeft=0\n[Связь]\nСкорость=19200\n"},
        {"new section after a last line without a line end", true, "[A]\nx=1", "B", "y", 2, "[A]\nx=1\n[B]\ny=2\n"},
        {"update of a last line without a line end", true, "[A]\nx=1", "A", "x", 7, "[A]\nx=7"},
        {"smallest int", true, "[A]\nx=1\n", "A", "x", INT_MIN, "[A]\nx=-2147483648\n"},
        {"largest int", true, "[A]\nx=1\n", "A", "x", INT_MAX, "[A]\nx=2147483647\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the "new file" case really creates one.
        QFile::remove(path);
        if (c.fileExists)
            Put(c.before);
        IniFile ini(path);
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        ASSERT_TRUE(ini.WriteInteger(section, key, c.value));
        EXPECT_EQ(Get(), c.after);
        // Read back through the same object first; the next check uses a new IniFile with the
        // names in other letter case.
        EXPECT_EQ(ini.ReadInteger(section, key, 777), c.value);
        // What a second program reads, with other spellings of the names.
        EXPECT_EQ(IniFile(path).ReadInteger(section.toUpper(), key.toLower(), 777), c.value);
    }
}

// A file as people and older versions leave it: comments, unknown sections,
// keys before any section, lines without "=", duplicates, CRLF endings.
const QByteArray kMixed = U8("; veltconfig settings\r\n"
                             "orphan=9\r\n"
                             "\r\n"
                             "[Поиск]\r\n"
                             "# last search\r\n"
                             "Тип=1\r\n"
                             "Тип=8\r\n"
                             "just a line\r\n"
                             "Пусто=\r\n"
                             "\r\n"
                             "[Чужой раздел]\r\n"
                             "Ключ = значение с \\ и \"кавычками\"\r\n"
                             "\r\n"
                             "[ПОИСК]\r\n"
                             "Тип=5\r\n"
                             "Порт=3\r\n"
                             "[Форма]\n"
                             "Left=100\r\n");

TEST_F(IniFileTest, EveryOtherByteOfAMixedFileIsKept)
{
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        int value;
        QByteArray from;  // the part of kMixed that the write changes
        QByteArray to;
    };
    // Each case names the one part of kMixed the write may change; the expected file is kMixed
    // with that part replaced, so every other byte, CRLF included, must match.
    const Case cases[] = {
        {"first key of the first of duplicate sections", "Поиск", "Тип", 2, "Тип=1\r\nТип=8", "Тип=2\r\nТип=8"},
        {"new key goes to the first of duplicate sections", "поиск", "Порт", 6, "Пусто=\r\n\r\n[Чужой",
         "Пусто=\r\nПорт=6\r\n\r\n[Чужой"},
        {"key without value in the middle", "Поиск", "Пусто", 0, "Пусто=\r\n", "Пусто=0\r\n"},
        {"key of a section whose header ends in LF alone", "Форма", "Left", -1, "Left=100\r\n", "Left=-1\r\n"},
        {"new key after the last line takes the dominant CRLF", "Форма", "Top", 7, "Left=100\r\n",
         "Left=100\r\nTop=7\r\n"},
        {"new section takes the dominant CRLF", "Связь", "Скорость", 1200, "Left=100\r\n",
         "Left=100\r\n[Связь]\r\nСкорость=1200\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the case itself: if the part occurred twice or not at all, replace would build a
        // wrong expectation.
        ASSERT_EQ(kMixed.count(c.from), 1) << "case must name a unique part";
        // The file is reset from kMixed for each case, so no case sees another's write.
        Put(kMixed);
        ASSERT_TRUE(IniFile(path).WriteInteger(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
        QByteArray expected = kMixed;
        expected.replace(c.from, c.to);
        EXPECT_EQ(Get(), expected);
    }
}

TEST_F(IniFileTest, NewLinesFollowTheDominantLineEnding)
{
    // Two LF endings against one CRLF: LF is dominant, so the new line z=3 ends in LF, while the
    // CRLF on x=1 is kept.
    Put("[A]\nx=1\r\ny=2\n[B]\n");
    ASSERT_TRUE(IniFile(path).WriteInteger("A", "z", 3));
    EXPECT_EQ(Get(), QByteArray("[A]\nx=1\r\ny=2\nz=3\n[B]\n"));
}

TEST_F(IniFileTest, ByteOrderMarkIsReadAndNotWrittenBack)
{
    // A file saved twice with a mark (or two files joined) starts with two:
    // both are marks, so the file reads the same before and after a write,
    // and a second write of the same key changes nothing.
    for (const char* marks : {"\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"}) {
        // Marks are three bytes each, so the trace shows 1 or 2.
        SCOPED_TRACE(std::strlen(marks) / 3);
        Put(QByteArray(marks) + "[Поиск]\r\nТип=1\r\n");
        IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("Поиск", "Тип", 0), 1);
        ASSERT_TRUE(ini.WriteInteger("Поиск", "Тип", 2));
        // After the write the marks are gone and every other byte is kept; the second identical
        // write shows the result is stable.
        EXPECT_EQ(Get(), QByteArray("[Поиск]\r\nТип=2\r\n"));
        ASSERT_TRUE(ini.WriteInteger("Поиск", "Тип", 2));
        EXPECT_EQ(Get(), QByteArray("[Поиск]\r\nТип=2\r\n"));
    }
}

TEST_F(IniFileTest, ReadsGiveTheDefaultForWhatIsMissingOrGarbled)
{
    // Each line tests one reading rule; the cases below pass -1 as the default, so any rejected
    // value reads as -1.
    Put(U8("top=11\n"
           "[Поиск]\n"
           "; Тип=99\n"
           "Тип=1\n"
           "Тип=2\n"
           "Знак=+3\n"
           "Минус=-2\n"
           "Пробелы=\t 7 \t\n"
           "\t Отступ \t=5\n"
           "Пусто=\n"
           "Мусор=12abc\n"
           "Буквы=abc\n"
           "Много=99999999999\n"
           "Hex=0x10\n"
           "Хвост=3 ; comment\n"
           "Дробь=1.5\n"
           "[Поиск]\n"
           "Второй=4\n"
           "[Форма]\n"
           "Left=100\n"));
    struct Case {
        const char* section;
        const char* key;
        int expected;
    };
    // Only a plain decimal number with an optional sign and surrounding blanks is read; 12abc,
    // 0x10, 1.5, a trailing comment, an empty value and 99999999999, which is beyond int, all give
    // the default.
    const Case cases[] = {
        {"Поиск", "Тип", 1},        // first of duplicate keys; the comment above is not a key
        {"пОиСк", "тИП", 1},         // names ignore case, Cyrillic too
        {" Поиск ", " Тип ", 1},     // and surrounding blanks
        {"Поиск", "Знак", 3},
        {"Поиск", "Минус", -2},
        {"Поиск", "Пробелы", 7},
        {"Поиск", "Отступ", 5},
        {"Форма", "Left", 100},
        {"Поиск", "Пусто", -1},
        {"Поиск", "Мусор", -1},
        {"Поиск", "Буквы", -1},
        {"Поиск", "Много", -1},
        {"Поиск", "Hex", -1},
        {"Поиск", "Хвост", -1},
        {"Поиск", "Дробь", -1},
        {"Поиск", "Второй", -1},     // only the first of duplicate sections counts
        {"Поиск", "Нет", -1},
        {"Нет", "Тип", -1},
        {"", "top", -1},             // keys before any section belong to none
        {"Поиск", "Left", -1},       // keys of another section
    };
    IniFile ini(path);
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger(QString::fromUtf8(c.section), QString::fromUtf8(c.key), -1), c.expected)
            << c.section << " / " << c.key;
    // An empty value reads as an empty string, not the default, though ReadInteger gave the
    // default for it; a ";" inside a value is kept as text.
    EXPECT_EQ(ini.ReadString("Поиск", "Пусто", "default"), QString());
    EXPECT_EQ(ini.ReadString("Поиск", "Хвост", "default"), QStringLiteral("3 ; comment"));

    // A missing file is not an error: each read gives its default.
    IniFile missing(dir.filePath("missing.ini"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.ReadInteger("Поиск", "Тип", 42), 42);
    EXPECT_EQ(missing.ReadString("Поиск", "Тип", "x"), QStringLiteral("x"));
}

TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow)
{
    // The object holds nothing between reads: a later rewrite and a removal by other code show up
    // at once.
    Put("[A]\nx=1\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.Exists());
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    Put("[A]\nx=2\n");
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 2);
    QFile::remove(path);
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 0);
}

TEST_F(IniFileTest, StringsRoundTripAndUnstorableNamesAreRefused)
{
    // The file is reset to these bytes before the refused cases, so each refusal can be shown to
    // leave it untouched.
    const QByteArray before("[A]\r\nx=1\r\n");
    Put(before);
    IniFile ini(path);
    // The value keeps its backslashes, ";" and "#" through the round trip, and the read matches
    // section and key in another letter case.
    ASSERT_TRUE(ini.WriteString("Связь", "Путь", "C:\\Программа\\данные; #1"));
    EXPECT_EQ(ini.ReadString("СВЯЗЬ", "путь", {}), QStringLiteral("C:\\Программа\\данные; #1"));
    // A name or value that starts with U+FEFF keeps it: it is not the file's byte order mark.
    const QString feff(QChar(0xFEFF));
    ASSERT_TRUE(ini.WriteString("A", feff + "k", feff + "v"));
    EXPECT_EQ(ini.ReadString("A", feff + "k", {}), feff + "v");
    // "k" without the U+FEFF is a different key, so it gives the default.
    EXPECT_EQ(ini.ReadString("A", "k", "none"), "none");
    EXPECT_EQ(ini.ReadString("A", "x", {}), "1");

    Put(before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Empty or blank sections, empty keys, names with "=", "]" or a line break, a value with a
    // line break, and keys starting with ";", "#" or "[" are refused, since each would read back
    // as something else.
    const Case refused[] = {
        {"", "x", "1"},   {" ", "x", "1"},      {"A", "", "1"},      {"A", "a=b", "1"},
        {"A]", "x", "1"}, {"A\nB", "x", "1"},   {"A", "x\r", "1"},   {"A", "x", "1\n[B]"},
        {"A", ";x", "1"}, {"A", "#x", "1"},     {"A", "[x", "1"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << " / " << c.key << " / " << c.value;
        // Each refusal leaves the file byte for byte as it was.
        EXPECT_EQ(Get(), before);
    }
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFile)
{
    // Are permissions enforced for us at all (root on an odd file system)?
    const QString probeDir = dir.filePath("probe");
    // The probe folder is readable and searchable but not writable; if a file can still be created
    // in it without the override, permissions are not enforced and the test is skipped instead of
    // failing.
    ASSERT_TRUE(QDir().mkdir(probeDir));
    QFile::setPermissions(probeDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool enforced = WithoutPermissionOverride([&] {
        QFile probe(probeDir + "/p");
        return !probe.open(QIODevice::WriteOnly);
    });
    // Write permission is restored before any skip, so QTemporaryDir can remove the folder.
    QFile::setPermissions(probeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!enforced)
        GTEST_SKIP() << "file permissions are not enforced here";

    const QByteArray before("[Поиск]\nТип=1\n");

    // A read-only directory: no temporary file can be made there.
    const QString roDir = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkdir(roDir));
    const QString roPath = roDir + "/veltconfig.ini";
    Put(before, roPath);
    // With the folder read-only the write must fail, and listing hidden files too shows no
    // temporary file of any name is left beside the original.
    QFile::setPermissions(roDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool roWritten = WithoutPermissionOverride([&] { return IniFile(roPath).WriteInteger("Поиск", "Тип", 2); });
    QFile::setPermissions(roDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(roWritten);
    EXPECT_EQ(Get(roPath), before);
    EXPECT_EQ(QDir(roDir).entryList(QDir::Files | QDir::Hidden), QStringList{"veltconfig.ini"});

    // A file that cannot be read must not be replaced by one made from nothing.
    Put(before);
    // A write-only file: the write must fail rather than build a new file from an empty read and
    // lose the old contents.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const bool unreadableWritten =
        WithoutPermissionOverride([&] { return IniFile(path).WriteInteger("Форма", "Left", 5); });
    // Read permission is restored before the checks so Get can read the file and the folder can be
    // removed.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(unreadableWritten);
    EXPECT_EQ(Get(), before);
}

TEST_F(IniFileTest, WriteIntoAMissingDirectoryFails)
{
    const QString nowhere = dir.filePath("no/such/dir/veltconfig.ini");
    // The write creates no missing folders and leaves no file behind.
    EXPECT_FALSE(IniFile(nowhere).WriteInteger("A", "x", 1));
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(IniFileTest, WriteKeepsTheFilePermissions)
{
    Put("[A]\nx=1\n");
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ASSERT_TRUE(IniFile(path).WriteInteger("A", "x", 2));
    // The User flags describe the current user's access rather than the file's stored mode, so
    // they are masked out and only owner and group permissions are compared.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              perms);
}

}  // namespace
