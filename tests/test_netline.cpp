// Lines behind a serial device server: a real ser2net on loopback in front
// of a simulated line, reached through rfc2217:// and tcp:// port names.
// The simulated sensors hear a frame only at the speed they listen at, so a
// line setting that does not reach the far port fails these tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "Pump.h"
#include "Ser2net.h"
#include "adjust/SettingsWrite.h"
#include "discovery/Scan.h"
#include "link/Dev.h"
#include "link/NetLine.h"
#include "link/PortDoctor.h"
#include "link/Veltline.h"
#include "monitor/Testthread.h"
#include "sim/SimLine.h"

namespace {

using Clock = std::chrono::steady_clock;
using Mode = Ser2net::Mode;

constexpr int kSlow = 1200;
constexpr int kFast = 19200;
constexpr int kComNumber = 9;
// The set-up bound, with room for a busy machine: a failure to connect never
// hangs, it ends within this.
constexpr auto kBoundWithRoom = std::chrono::milliseconds(NetSetUpBoundMs + 3000);
const std::vector<uint8_t> kSwitchBroadcast{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5};

veltsim::SimSensor Receiver(int address, int baud)
{
    veltsim::SimSensor s;
    s.address = address;
    s.typeCode = 42;   // TORVAN-A100
    s.baud = baud;
    s.thresholdStep = 8;
    s.letter = 2;
    return s;
}

bool HeardAt(const veltsim::SimLine& line, const std::vector<uint8_t>& bytes, int baud)
{
    const auto heard = line.Heard();
    return std::any_of(heard.begin(), heard.end(),
                       [&](const veltsim::HeardFrame& f) { return f.bytes == bytes && f.baud == baud; });
}

struct CtlRun {
    int status = -1;
    std::string out, err;
};

// veltctl as a process, with the environment of the test.
CtlRun Veltctl(const std::string& args)
{
    const std::string base = "/tmp/velt-netctl-" + std::to_string(getpid());
    CtlRun r;
    r.status = std::system((std::string(VELTCTL_PATH) + " " + args + " >" + base + ".out 2>" + base + ".err").c_str());
    const auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::remove(path.c_str());
        return ss.str();
    };
    r.out = slurp(base + ".out");
    r.err = slurp(base + ".err");
    return r;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct Recorder : FrameObserver {
    void OnFrame(const FrameRecord& f) override
    {
        std::lock_guard lock(mutex);
        frames.push_back(f);
    }
    std::mutex mutex;
    std::vector<FrameRecord> frames;
};

// A frame as the log shows it, without its time.
struct Logged {
    FrameDirection direction;
    std::vector<uint8_t> bytes;
    int32_t result;
    bool operator==(const Logged&) const = default;
};

class NetLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(line.Start(&error)) << error;
    }
    void TearDown() override
    {
        port.Close();
        server.Stop();
        unsetenv("VELTCONFIG_PORTS");
    }

    void StartServer(Mode mode, const std::string& speed = "1200n81")
    {
        std::string why;
        ASSERT_TRUE(server.Start(mode, line.DevicePath(), speed, &why)) << why;
        url = server.Url(mode);
        setenv("VELTCONFIG_PORTS", ("COM" + std::to_string(kComNumber) + "=" + url).c_str(), 1);
    }

    int32_t OpenAt(int speedCode, int timeout = 300)
    {
        settings.deviceName.clear();
        MakePortName(settings, kComNumber);
        settings.portNumber = kComNumber;
        settings.speedCode = speedCode;
        settings.timeout = timeout;
        port.Configure(settings);
        return port.Open();
    }

    veltsim::SimLine line;
    Ser2net server;
    std::string url;
    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record{1, port};
};

TEST_F(NetLineTest, AutomaticSearchFindsTheSensorsAt1200AndSwitchesThemTo19200)
{
    line.AddSensor(Receiver(1, kSlow));
    line.AddSensor(Receiver(5, kSlow));
    StartServer(Mode::Rfc2217);
    ASSERT_EQ(ListSerialPorts().size(), 1u);
    EXPECT_EQ(ListSerialPorts()[0].device, url);

    const ScanResult result = ScanPorts(port, settings, record, {kComNumber}, {}, 200);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.comNumber, kComNumber);
    EXPECT_EQ(result.sensors, (std::vector<std::pair<int, uint8_t>>{{1, 42}, {5, 42}}));
    // The probes and the switch went out at 1200 baud: the far port was set.
    const auto identify = IdentifyFrame(5);
    EXPECT_TRUE(HeardAt(line, {identify.begin(), identify.end()}, kSlow));
    EXPECT_TRUE(HeardAt(line, kSwitchBroadcast, kSlow));
    EXPECT_EQ(line.Sensor(1)->baud, kFast);
    EXPECT_EQ(line.Sensor(5)->baud, kFast);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.SpeedCode(), 4);
    EXPECT_FALSE(port.FixedSpeed());

    // The status poll goes out at 19200 baud and is answered.
    line.Update(5, [](veltsim::SimSensor& s) { s.signalValue = 77; s.alarm = true; });
    ReplyData out{};
    ASSERT_EQ(record.Query(5, SubStatus, 0, out), ResultOk);
    const auto status = RequestFrame(5, CmdQuery, SubStatus, 0);
    EXPECT_TRUE(HeardAt(line, {status.begin(), status.end()}, kFast));
    record.DecodeStatus(out[1], out[2], out[3], out[4]);
    EXPECT_EQ(record.signalValue, 77);
    EXPECT_EQ(record.alarm, 1);
}

TEST_F(NetLineTest, ThresholdWriteIsEchoedAndTheFrameLogReadsAsOnALocalLine)
{
    // The same sensor on a local line and behind the server.
    veltsim::SimLine local;
    std::string error;
    ASSERT_TRUE(local.Start(&error)) << error;
    for (auto* l : {&line, &local})
        l->AddSensor(Receiver(3, kFast));
    StartServer(Mode::Rfc2217, "19200n81");

    const auto session = [](VELTComPort& p, PortSettings s) {
        s.speedCode = 4;
        s.timeout = 300;
        p.Configure(s);
        EXPECT_EQ(p.Open(), 0) << p.LastError();
        Recorder recorder;
        p.SetFrameObserver(&recorder);
        VELTDORSA1 r{3, p};
        ReplyData out{};
        EXPECT_EQ(r.Identify(3, out), ResultOk);
        EXPECT_EQ(r.Query(3, SubStatus, 0, out), ResultOk);
        r.DecodeStatus(out[1], out[2], out[3], out[4]);
        r.RecordIdentity(42);
        EXPECT_EQ(WriteThreshold(r, 5), WriteOutcome::Confirmed);
        EXPECT_EQ(r.thresholdStep, 5);
        EXPECT_EQ(r.Identify(7, out), ResultLinkError);   // nobody at 7: the time-out is logged too
        p.SetFrameObserver(nullptr);
        p.Close();
        std::vector<Logged> logged;
        for (const auto& f : recorder.frames)
            logged.push_back({f.direction, {f.bytes.begin(), f.bytes.begin() + f.length}, f.result});
        return logged;
    };
    PortSettings overNet;
    MakePortName(overNet, kComNumber);
    PortSettings onPty;
    onPty.deviceName = local.DevicePath();
    const auto net = session(port, overNet);
    VELTComPort localPort;
    const auto pty = session(localPort, onPty);
    EXPECT_EQ(line.Sensor(3)->thresholdStep, 5);
    ASSERT_EQ(net.size(), 8u);
    EXPECT_EQ(net, pty);
}

TEST_F(NetLineTest, AddressChangeToZeroBroadcastsTheWorkingSpeedAt1200)
{
    line.AddSensor(Receiver(4, kFast));
    StartServer(Mode::Rfc2217, "19200n81");
    ASSERT_EQ(OpenAt(4, 300), 0) << port.LastError();
    record.address = 4;
    ResetLineAddress(record);
    record.address = 0;
    int pauses = 0, resumes = 0;
    LineReturnHooks hooks;
    hooks.pause = [&] { ++pauses; };
    hooks.resume = [&] { ++resumes; };
    hooks.wait = [](int) {};
    ReturnLineToWorkingSpeed(port, settings, record, hooks);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(HeardAt(line, kSwitchBroadcast, kSlow));
    ASSERT_TRUE(line.Sensor(0).has_value());
    EXPECT_EQ(line.Sensor(0)->baud, kFast);
    ReplyData out{};
    EXPECT_EQ(record.Query(0, SubStatus, 0, out), ResultOk);
}

TEST_F(NetLineTest, RawPortIsSearchedAtItsFixedSpeedAndSaysSoOnce)
{
    line.AddSensor(Receiver(2, kFast));
    StartServer(Mode::Raw, "19200n81");
    std::vector<std::string> notices;
    SetFixedSpeedNotice([&](int number, const std::string& device) {
        notices.push_back("COM" + std::to_string(number) + " " + device);
    });
    const ScanResult result = ScanPorts(port, settings, record, {kComNumber}, {}, 200);
    SetFixedSpeedNotice(nullptr);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.sensors, (std::vector<std::pair<int, uint8_t>>{{2, 42}}));
    EXPECT_TRUE(port.FixedSpeed());
    // Opened twice (probe and working speed), said once.
    EXPECT_EQ(notices, (std::vector<std::string>{"COM9 " + url}));
    // Every frame went out at the server's speed, the broadcast with 0xFF whole.
    for (const auto& f : line.Heard())
        EXPECT_EQ(f.baud, kFast);
    EXPECT_TRUE(HeardAt(line, kSwitchBroadcast, kFast));
    ReplyData out{};
    EXPECT_EQ(record.Query(2, SubStatus, 0, out), ResultOk);
    port.Close();

    // veltctl finds the sensor as well, and says once that the speed is fixed
    // although it opens the port at two speeds.
    const CtlRun scan = Veltctl("scan COM9 --timeout 200");
    EXPECT_EQ(WEXITSTATUS(scan.status), 0) << scan.err;
    EXPECT_NE(scan.out.find("TORVAN-A100"), std::string::npos) << scan.out;
    EXPECT_EQ(Count(scan.err, "COM9 (127.0.0.1:" + std::to_string(server.Port()) + ") is a raw network port"), 1u)
        << scan.err;
}

TEST_F(NetLineTest, AnotherProgramOfThisMachineGetsThePortInUse)
{
    line.AddSensor(Receiver(1, kFast));
    StartServer(Mode::Rfc2217, "19200n81");
    ASSERT_EQ(OpenAt(4), 0) << port.LastError();
    VELTComPort second;
    second.Configure(settings);
    EXPECT_EQ(second.Open(), -1);
    EXPECT_EQ(second.LastErrno(), EWOULDBLOCK);
    EXPECT_NE(second.LastError().find("the port is in use"), std::string::npos) << second.LastError();
    // Closed, it is free again.
    port.Close();
    EXPECT_EQ(second.Open(), 0) << second.LastError();
    ReplyData out{};
    VELTDORSA1 r{1, second};
    EXPECT_EQ(r.Identify(1, out), ResultOk);
}

TEST_F(NetLineTest, ClientOfAnotherMachineHoldingTheServerPortIsReported)
{
    StartServer(Mode::Rfc2217, "19200n81");
    // A client the lock file does not see (another machine): the server
    // turns the second connection away.
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(server.Port()));
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The server has taken it once its greeting arrives.
    char greeting[3];
    ASSERT_EQ(::recv(other, greeting, sizeof greeting, MSG_WAITALL), 3);
    const auto start = Clock::now();
    EXPECT_EQ(OpenAt(4), -1);
    EXPECT_LT(Clock::now() - start, kBoundWithRoom);
    EXPECT_EQ(port.LastErrno(), ECONNRESET) << port.LastError();
    const PortDiagnosis d = DiagnoseOpenFailure(kComNumber, url, port.LastErrno());
    EXPECT_EQ(d.state, PortState::NetHeld);
    ::close(other);
}

TEST_F(NetLineTest, ServerWhoseSerialDeviceDoesNotOpenIsNotTakenForABusyOne)
{
    std::string why;
    ASSERT_TRUE(server.Start(Mode::Rfc2217, "/nonexistent/velt-line", "1200n81", &why)) << why;
    setenv("VELTCONFIG_PORTS", ("COM9=" + server.Url(Mode::Rfc2217)).c_str(), 1);
    EXPECT_EQ(OpenAt(0), -1);
    EXPECT_EQ(port.LastErrno(), ECONNABORTED) << port.LastError();
    EXPECT_NE(port.LastError().find("Device open failure"), std::string::npos) << port.LastError();
    const PortDiagnosis d = DiagnoseOpenFailure(kComNumber, settings.deviceName, port.LastErrno());
    EXPECT_EQ(d.state, PortState::Failed);
    EXPECT_EQ(StateText(d), "error: the device server hung up: its own serial port does not open");
}

TEST_F(NetLineTest, RefusedAndSilentServersFailWithinTheSetUpBound)
{
    // Nothing listens.
    setenv("VELTCONFIG_PORTS", ("COM9=rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort())).c_str(), 1);
    auto start = Clock::now();
    EXPECT_EQ(OpenAt(0), -1);
    EXPECT_LT(Clock::now() - start, kBoundWithRoom);
    EXPECT_EQ(port.LastErrno(), ECONNREFUSED) << port.LastError();
    EXPECT_EQ(DiagnoseOpenFailure(kComNumber, settings.deviceName, port.LastErrno()).state, PortState::NetRefused);
    ReplyData out{};
    EXPECT_EQ(record.Identify(1, out), ResultLinkError);   // an unopened channel fails every exchange

    // A server that accepts (the kernel does, on its backlog) and never says a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t len = sizeof a;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string where = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    setenv("VELTCONFIG_PORTS", ("COM9=rfc2217://" + where).c_str(), 1);
    start = Clock::now();
    EXPECT_EQ(OpenAt(0), -1);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(NetSetUpBoundMs - 50));
    EXPECT_LT(took, kBoundWithRoom);
    EXPECT_EQ(port.LastErrno(), EPROTONOSUPPORT) << port.LastError();
    EXPECT_EQ(DiagnoseOpenFailure(kComNumber, settings.deviceName, port.LastErrno()).state,
              PortState::NetOptionRefused);

    // As a raw port it opens, and an exchange waits out the read time-out only.
    setenv("VELTCONFIG_PORTS", ("COM9=tcp://" + where).c_str(), 1);
    ASSERT_EQ(OpenAt(4, 300), 0) << port.LastError();
    start = Clock::now();
    EXPECT_EQ(record.Identify(1, out), ResultLinkError);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300 + 3000));
    port.Close();
    ::close(silent);

    // A name that cannot be resolved.
    setenv("VELTCONFIG_PORTS", "COM9=rfc2217://no-such-cabinet.invalid:4001", 1);
    start = Clock::now();
    EXPECT_EQ(OpenAt(0), -1);
    EXPECT_LT(Clock::now() - start, kBoundWithRoom);
    EXPECT_EQ(port.LastErrno(), ENXIO) << port.LastError();
    EXPECT_EQ(DiagnoseOpenFailure(kComNumber, settings.deviceName, port.LastErrno()).state, PortState::NetUnresolved);
}

TEST_F(NetLineTest, VeltctlChecksNetworkPortsAndNamesEntriesItCannotRead)
{
    line.AddSensor(Receiver(1, kFast));
    StartServer(Mode::Rfc2217, "19200n81");
    const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    setenv("VELTCONFIG_PORTS", ("COM9=" + url + ";COM10=" + refused + ";COM11=rfc2217://cabinet4").c_str(), 1);

    CtlRun check = Veltctl("ports --check");
    EXPECT_NE(WEXITSTATUS(check.status), 0);
    EXPECT_EQ(check.out, "COM9\t" + url + "\t-\tok\nCOM10\t" + refused + "\t-\tconnection refused\n");
    EXPECT_NE(check.err.find("VELTCONFIG_PORTS: \"COM11=rfc2217://cabinet4\" cannot be read"), std::string::npos)
        << check.err;
    EXPECT_NE(check.err.find("is the device server's port in RFC 2217 mode?"), std::string::npos) << check.err;

    // Held by this program: the other one is told who holds it.
    ASSERT_EQ(OpenAt(4), 0) << port.LastError();
    check = Veltctl("ports --check");
    EXPECT_NE(check.out.find("COM9\t" + url + "\t-\tbusy by " + std::to_string(getpid())), std::string::npos)
        << check.out;
    const CtlRun status = Veltctl("status COM9 1");
    EXPECT_NE(WEXITSTATUS(status.status), 0);
    EXPECT_NE(status.err.find("the port is in use"), std::string::npos) << status.err;
    port.Close();
    const CtlRun free = Veltctl("status COM9 1");
    EXPECT_EQ(WEXITSTATUS(free.status), 0) << free.err;
}

// The poll worker's view: counts what it is handed.
struct CountingView : PollView {
    void ShowPollResult(const PollSnapshot&) override { ++good; }
    void ShowPollFailure(const PollSnapshot&) override { ++failed; }
    int good = 0, failed = 0;
};

TEST_F(NetLineTest, ServerStoppedWhilePollingFailsEveryPollAtOnce)
{
    line.AddSensor(Receiver(1, kFast));
    StartServer(Mode::Rfc2217, "19200n81");
    // A long time-out: polls that waited it out instead of failing at once
    // would take half a minute for the six failures below.
    constexpr int kLongTimeout = 5000;
    ASSERT_EQ(OpenAt(4, kLongTimeout), 0) << port.LastError();
    auto slot = std::make_unique<VELTDORSA1>(1, port);
    CountingView view;
    QObject context;
    {
        TReqInfoThread worker(port, view, &context);
        worker.SetTarget(1, 42, false);
        worker.StopAtFailureLimit = false;   // the failures go on past the limit here
        worker.Start();
        ASSERT_TRUE(PumpUntil([&] { return view.good >= 3; }, 20000));
        server.Stop();
        // Six failures in a row, as with an adapter pulled out, each at once.
        ASSERT_TRUE(PumpUntil([&] { return view.failed >= 6; }, 3 * kLongTimeout));
        const int good = view.good;
        ASSERT_TRUE(PumpUntil([&] { return view.failed >= 12; }, 3 * kLongTimeout));
        EXPECT_EQ(view.good, good);   // the dead connection answers nothing any more
    }   // the worker ends without hanging on the dead connection
    ReplyData out{};
    const auto start = Clock::now();
    EXPECT_EQ(slot->Identify(1, out), ResultLinkError);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kLongTimeout / 2));
}

} // namespace

int main(int argc, char** argv)
{
    // The lock files of the network ports (and those of the veltctl runs,
    // which inherit it) in a folder of this run, not in the system's.
    char lockDir[] = "/tmp/velt-netlocks-XXXXXX";
    if (mkdtemp(lockDir))
        setenv("TMPDIR", lockDir, 1);
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(lockDir, ec);
    return result;
}
