// The update check against a real FTP server on loopback (pyftpdlib), a port
// where nothing listens and a server that accepts and never answers: what
// status bar panel 4 says, what is saved beside Settings.ini, the click that
// opens the download page and ends the program.
#include <QProcess>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "WindowFixture.h"
#include "ui/Language.h"
#include "ui/UpdateCheck.h"

namespace {

const QByteArray kManualStart = ManualStartSettings();
const char* kPage = "https://downloads.example/veltconfig";

QByteArray Padded(const QByteArray& head, int size)
{
    QByteArray content = head;
    while (content.size() < size)
        content += "; padding\n";
    content.truncate(size - 1);
    return content + "\n";
}

// Comment lines first and the version last, size bytes in all: only the
// whole file tells the version.
QByteArray VersionLast(int size)
{
    const QByteArray tail = "[Info]\nVersion=3\n";
    QByteArray content;
    while (content.size() < size - tail.size())
        content += "# comment\n";
    content.truncate(size - tail.size() - 1);
    return content + "\n" + tail;
}

// What each account of the server holds in update/veltrana_ver.ini (none: no file).
const struct Served {
    const char* account;
    QByteArray content;
    bool present;
} kServed[] = {
    {"v25", "[Info]\r\nVersion=2.5\r\n", true},
    {"v24", "[Info]\nVersion=2.4\n", true},
    {"v241", "[Info]\nVersion=2.41\n", true},
    {"garbage", "[Info]\nVersion=two and a half\n", true},
    {"limit", Padded("[Info]\nVersion=3\n", 4096), true},
    {"oversized", Padded("[Info]\nVersion=3\n", 4097), true},
    {"nofile", "", false},
    {"last4096", VersionLast(4096), true},
    {"last4097", VersionLast(4097), true},
    {"last65536", VersionLast(65536), true},
};

// A listening socket that is never accepted from: the kernel completes the
// connection, and the server never says a word.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port where nothing listens: bound once, then released.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class Update : public WindowFixture {
protected:
    static void SetUpTestSuite()
    {
        serverRoot = new QTemporaryDir;
        for (const Served& s : kServed) {
            const QString home = serverRoot->filePath(s.account);
            QDir().mkpath(home + "/update");
            if (s.present) {
                QFile f(home + "/update/veltrana_ver.ini");
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(s.content);
            }
        }
        server = new QProcess;
        server->start("/usr/bin/python3", {VELT_TEST_DIR "/window/ftp_server.py", serverRoot->path()});
        ASSERT_TRUE(server->waitForReadyRead(20000)) << "the FTP server did not start";
        port = server->readLine().trimmed().toInt();
        ASSERT_GT(port, 0);
    }

    static void TearDownTestSuite()
    {
        if (server) {
            server->closeWriteChannel();   // the server ends when its input closes
            if (!server->waitForFinished(5000))
                server->kill();
            server->waitForFinished(5000);
        }
        delete server;
        server = nullptr;
        delete serverRoot;
        serverRoot = nullptr;
    }

    void TearDown() override
    {
        qunsetenv("VELTCONFIG_UPDATE_URL");
        qunsetenv("VELTCONFIG_DOWNLOAD_PAGE");
        WindowFixture::TearDown();
    }

    static QString Url(const char* account)
    {
        return QString("ftp://%1:pw@127.0.0.1:%2/").arg(account).arg(port);
    }

    // A normal start (English, manual search) with the update server at url.
    void StartWith(const QString& url)
    {
        qputenv("VELTCONFIG_UPDATE_URL", url.toUtf8());
        qputenv("VELTCONFIG_DOWNLOAD_PAGE", kPage);
        CopyDataFiles();
        WriteSettings(kManualStart);
        MakeWindow();
    }

    void WriteLocalCopy(const QByteArray& content)
    {
        QFile f("veltrana_ver.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    static QByteArray LocalCopy()
    {
        QFile f("veltrana_ver.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    void ExpectNewVersion(bool expected)
    {
        EXPECT_EQ(window->updateAvailable, expected);
        EXPECT_EQ(window->StatusBar1->PanelText(4), expected ? msgVersionNew : msgVersionCurrent);
        EXPECT_EQ(window->StatusBar1->cursor().shape(), expected ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_TRUE(fake.boxes.shown.empty());
    }

    static QTemporaryDir* serverRoot;
    static QProcess* server;
    static int port;
};

QTemporaryDir* Update::serverRoot = nullptr;
QProcess* Update::server = nullptr;
int Update::port = 0;

TEST_F(Update, TheServersVersionFileDecidesAndIsKept)
{
    const struct {
        const char* account;
        bool newer;
        bool saved;
    } cases[] = {
        {"v25", true, true},        {"v24", false, true},      {"v241", true, true},
        {"garbage", false, true},   {"limit", true, true},     {"oversized", false, false},
        {"nofile", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        QFile::remove("veltrana_ver.ini");
        StartWith(Url(c.account));
        ExpectNewVersion(c.newer);
        QByteArray served = "(none)";
        for (const Served& s : kServed)
            if (QByteArray(s.account) == c.account && c.saved)
                served = s.content;
        EXPECT_EQ(LocalCopy(), served);
        window.reset();
        sensorRecord.reset();
    }
}

TEST_F(Update, WithoutAnAnswerTheEarlierCopyDecides)
{
    SilentServer silent;
    const QString urls[] = {
        Url("nofile"),
        Url("oversized"),
        QString("ftp://v24:wrong@127.0.0.1:%1/").arg(port),          // login refused
        QString("ftp://v24:pw@127.0.0.1:%1/").arg(ClosedPort()),      // nothing listening
        QString("ftp://v24:pw@127.0.0.1:%1/").arg(silent.Port()),     // accepts, never greets
        QString(),                                                   // nothing configured
    };
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        for (const bool earlierCopy : {true, false}) {
            QFile::remove("veltrana_ver.ini");
            if (earlierCopy)
                WriteLocalCopy("[Info]\nVersion=2.5\n");
            StartWith(url);
            ExpectNewVersion(earlierCopy);
            EXPECT_EQ(LocalCopy(), earlierCopy ? QByteArray("[Info]\nVersion=2.5\n") : QByteArray("(none)"));
            window.reset();
            sensorRecord.reset();
        }
    }
}

TEST_F(Update, ACopyThatCannotBeWrittenLeavesTheStartGoingOn)
{
    // A folder where the copy should go: nothing can replace it, not even as root.
    ASSERT_TRUE(QDir().mkdir("veltrana_ver.ini"));
    StartWith(Url("v25"));
    ExpectNewVersion(false);   // no copy to read: 2.0
    EXPECT_TRUE(QFileInfo("veltrana_ver.ini").isDir());
    EXPECT_FALSE(window->sPanel17->isHidden());   // the start went on to the manual search
}

TEST_F(Update, ConfigurationFileAndTheEnvironmentBeforeIt)
{
    QFile conf("veltconfig.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(("# update server\nVELTCONFIG_UPDATE_URL = " + Url("v25") +
                "\nVELTCONFIG_DOWNLOAD_PAGE=https://conf.example/page\n").toUtf8());
    conf.close();

    WriteSettings(kManualStart);
    MakeWindow();
    ExpectNewVersion(true);
    QTest::mouseClick(window->StatusBar1, Qt::LeftButton);
    EXPECT_EQ(fake.shell.opened, QStringList{"https://conf.example/page"});
    window.reset();
    sensorRecord.reset();

    // The environment's server is asked instead of the file's.
    QFile::remove("veltrana_ver.ini");
    StartWith(Url("v24"));
    ExpectNewVersion(false);
    EXPECT_EQ(LocalCopy(), QByteArray("[Info]\nVersion=2.4\n"));
    EXPECT_EQ(ReadUpdateConfig().downloadPage, kPage);
}

TEST_F(Update, AClickOnANewVersionOpensThePageAndEndsTheProgram)
{
    StartWith(Url("v25"));
    ExpectNewVersion(true);
    const QString english = msgVersionNew;
    window->SelectLanguage(2, FlagOfLanguage(2));
    EXPECT_EQ(window->StatusBar1->PanelText(4), msgVersionNew);
    EXPECT_NE(msgVersionNew, english);

    QTest::mouseClick(window->StatusBar1, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(fake.shell.opened, QStringList{kPage});
    EXPECT_TRUE(window->TimerUpgrade->isActive());
    EXPECT_EQ(window->TimerUpgrade->interval(), 3000);
    EXPECT_EQ(window->terminateRequests, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->terminateRequests > 0; }, 10000));
    EXPECT_EQ(window->terminateRequests, 1);
    EXPECT_FALSE(window->TimerUpgrade->isActive());
}

TEST_F(Update, AClickWithoutANewVersionDoesNothing)
{
    StartWith(Url("v24"));
    ExpectNewVersion(false);
    QTest::mouseClick(window->StatusBar1, Qt::LeftButton);
    EXPECT_TRUE(fake.shell.opened.isEmpty());
    EXPECT_FALSE(window->TimerUpgrade->isActive());
}

TEST_F(Update, FirstLaunchShowsNothingUntilALanguageIsChosen)
{
    qputenv("VELTCONFIG_UPDATE_URL", Url("v25").toUtf8());
    MakeWindow();   // no Settings.ini
    EXPECT_TRUE(window->updateAvailable);
    EXPECT_EQ(window->StatusBar1->PanelText(4), QString());
    window->ApplyLanguage(0);
    EXPECT_EQ(window->StatusBar1->PanelText(4), msgVersionNew);
}

// The fetch on its own: a version file of up to 4096 bytes comes whole, a
// longer one not at all (not even its first 4096 bytes).
TEST_F(Update, TheFetchTakesFilesUpTo4096BytesWhole)
{
    const std::pair<const char*, bool> cases[] = {{"last4096", true}, {"last4097", false}, {"last65536", false}};
    for (const auto& [account, taken] : cases) {
        SCOPED_TRACE(account);
        const auto fetched = FetchVersionFile(Url(account));
        ASSERT_EQ(fetched.has_value(), taken);
        if (taken) {
            EXPECT_EQ(fetched->size(), 4096);
            EXPECT_TRUE(fetched->endsWith("Version=3\n"));
        }
    }
}

// The local copy read on its own: a version must be a finite number that a
// single-precision value can hold, or the copy stands for no newer version.
TEST(VersionFile, OnlyAFiniteNumberIsAVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("veltrana_ver.ini");
    const std::pair<const char*, float> cases[] = {
        {"2.5", 2.5f}, {"3", 3.0f}, {"two", 2.0f}, {"", 2.0f}, {"inf", 2.0f}, {"-inf", 2.0f},
        {"nan", 2.0f}, {"1e39", 2.0f}, {"-1e39", 2.0f},
    };
    for (const auto& [text, expected] : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Info]\nVersion=") + text + "\n");
        f.close();
        EXPECT_EQ(ReadVersionNumber(path), expected) << text;
    }
    QFile::remove(path);
    EXPECT_EQ(ReadVersionNumber(path), 2.0f);
}

} // namespace
