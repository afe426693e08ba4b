// Lines behind serial device servers, in the window: a sensor found through
// ser2net from ports given in veltconfig.conf, the notices under the search
// result (an entry that cannot be read, a raw port's fixed speed), and why
// network ports would not open, in the window's language.
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <sys/socket.h>
#include <unistd.h>

#include "../Ser2net.h"
#include "WindowFixture.h"
#include "sim/SimLine.h"

namespace {

QByteArray AutomaticSearchSettings(int language)
{
    return "[General]\nLanguage=" + QByteArray::number(language) +
           "\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
           "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n";
}

veltsim::SimSensor Receiver(int address, int baud)
{
    veltsim::SimSensor s;
    s.address = address;
    s.typeCode = 42;
    s.baud = baud;
    return s;
}

class NetWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        unsetenv("VELTCONFIG_PORTS");
        std::string error;
        ASSERT_TRUE(line.Start(&error)) << error;
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        server.Stop();
        unsetenv("VELTCONFIG_PORTS");
    }
    // The ports of the window in veltconfig.conf of its working directory,
    // as for a window started from the menu.
    void StartWithFile(const std::string& ports, int language)
    {
        std::ofstream("veltconfig.conf") << "# the cabinets\nVELTCONFIG_PORTS=" << ports << "\n";
        WriteSettings(AutomaticSearchSettings(language));
        MakeWindow();
        window->show();
    }

    veltsim::SimLine line;
    Ser2net server;
};

TEST_F(NetWindow, SensorBehindSer2netIsFoundAndWatchedFromPortsOfTheFile)
{
    line.AddSensor(Receiver(3, 1200));
    std::string why;
    ASSERT_TRUE(server.Start(Ser2net::Mode::Rfc2217, line.DevicePath(), "1200n81", &why)) << why;
    StartWithFile("COM0=/dev/nothing;COM9=" + server.Url(Ser2net::Mode::Rfc2217), 0);

    window->TimerSearchTimer();
    ASSERT_TRUE(sensorFound);
    EXPECT_EQ(window->lbSearch->text(), msgSearchFound);
    EXPECT_EQ(window->StatusBar1->PanelText(2), "COM 9");
    EXPECT_EQ(line.Sensor(3)->baud, 19200);   // switched through the server
    // The entry that cannot be read is named under the result.
    const QString notice = QDir::current().filePath("veltconfig.conf") +
                           ": \"COM0=/dev/nothing\" cannot be read: the port name is not COM1 to COM100";
    EXPECT_EQ(window->lbSearchAdvice->text(), notice);
    EXPECT_TRUE(window->lbSearchAdvice->isVisibleTo(window.get()));

    // The main view leaves it behind with the search screen, and is fed by polls.
    window->btNext2Click();
    EXPECT_FALSE(window->lbSearchAdvice->isVisibleTo(window.get()));
    const size_t heard = line.Heard().size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return line.Heard().size() >= heard + 3; }, 10000));
}

TEST_F(NetWindow, RawPortIsSearchedAtItsSpeedAndTheWindowSaysSo)
{
    line.AddSensor(Receiver(6, 19200));
    std::string why;
    ASSERT_TRUE(server.Start(Ser2net::Mode::Raw, line.DevicePath(), "19200n81", &why)) << why;
    StartWithFile("COM10=" + server.Url(Ser2net::Mode::Raw), 0);
    window->TimerSearchTimer();
    ASSERT_TRUE(sensorFound);
    const QString said = "COM10 (127.0.0.1:" + QString::number(server.Port()) +
                         ") is a raw network port: its speed is set in the device server and cannot be changed "
                         "from here. The line is searched at that speed.";
    EXPECT_EQ(window->lbSearchAdvice->text(), said);
}

TEST_F(NetWindow, NetworkPortsThatWouldNotOpenAreExplainedInTheWindowsLanguage)
{
    // Nothing listens at the first; the second accepts and never answers.
    const int refused = FreeLoopbackPort();
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t len = sizeof a;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
    const int quiet = ntohs(a.sin_port);
    StartWithFile("COM11=rfc2217://127.0.0.1:" + std::to_string(refused) + ";COM12=rfc2217://127.0.0.1:" +
                      std::to_string(quiet),
                  2);   // German
    window->TimerSearchTimer();
    EXPECT_FALSE(sensorFound);
    EXPECT_EQ(window->lbSearch->text(), msgSearchNotFoundAuto);
    const QString expected =
        "COM11: an 127.0.0.1:" + QString::number(refused) +
        QString::fromUtf8(" hört niemand: ist der Port des Geräteservers im RFC-2217-Modus?\n") +
        "COM12: 127.0.0.1:" + QString::number(quiet) +
        " nimmt die COM-Port-Option (RFC 2217) nicht an: stellen Sie den Port auf RFC 2217 um oder nennen Sie "
        "ihn tcp://, wenn seine Geschwindigkeit fest ist.";
    EXPECT_EQ(window->lbSearchAdvice->text(), expected);
    EXPECT_TRUE(window->lbSearchAdvice->isVisibleTo(window.get()));
    ::close(silent);
}

} // namespace
