// The scan core (probe, line switch, automatic search over the ports) and
// veltctl scan, over simulated sensor lines on pseudo-terminals named through
// VELTCONFIG_PORTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "cli/Veltctl.h"
#include "discovery/Scan.h"
#include "sim/SimLine.h"

namespace {

using Clock = std::chrono::steady_clock;
using veltsim::Fault;
using veltsim::SimSensor;
using Frames = std::vector<std::pair<std::vector<uint8_t>, int>>;   // bytes and line speed
using Sensors = std::vector<std::pair<int, uint8_t>>;

// Read time-out of the scans here. An Identify at 1200 baud is answered about
// 92 ms after it was written; 200 ms finds every sensor even on a busy machine
// (a reply that misses its time-out is dropped with the next one) and keeps an
// empty address short. (A compatibility model's status reply takes about
// 133 ms at 1200 baud: scans that must confirm one use the window's 300 ms.)
constexpr int kTimeout = 200;

constexpr int kSlow = 1200;
constexpr int kFast = 19200;

// The speed-switch broadcast as it must appear on the line.
const std::vector<uint8_t> kSwitchBroadcast{0xFF, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0xC5};

bool IsCompatibility(int typeCode) { return typeCode == 10 || (typeCode >= 16 && typeCode <= 19); }

// A sensor listening at 1200 baud, where the scan probes.
SimSensor At(int address, int typeCode)
{
    SimSensor s;
    s.address = address;
    s.typeCode = typeCode;
    s.baud = kSlow;
    return s;
}

template <typename Frame>
std::vector<uint8_t> Bytes(const Frame& f)
{
    return {f.begin(), f.end()};
}
std::vector<uint8_t> IdentifyBytes(int address) { return Bytes(IdentifyFrame(static_cast<uint8_t>(address))); }
std::vector<uint8_t> StatusBytes(int address)
{
    return Bytes(RequestFrame(static_cast<uint8_t>(address), CmdQuery, SubStatus, 0));
}

Frames HeardFrames(const veltsim::SimLine& line)
{
    Frames frames;
    for (const auto& h : line.Heard())
        frames.emplace_back(h.bytes, h.baud);
    return frames;
}

// What a line hears when the scan runs over all 32 addresses: each Identify at
// 1200 baud, the status query after each compatibility model's Identify.
Frames FullScanFrames(const std::vector<SimSensor>& sensors)
{
    Frames frames;
    for (int a = 0; a < 32; ++a) {
        frames.emplace_back(IdentifyBytes(a), kSlow);
        for (const auto& s : sensors)
            if (s.address == a && IsCompatibility(s.typeCode))
                frames.emplace_back(StatusBytes(a), kSlow);
    }
    return frames;
}

// From the moment the line hears the Identify to address, the sensors there
// reply with fault: the Identify itself is still answered, what follows is not.
void FaultAfterIdentify(veltsim::SimLine& line, int address, Fault fault)
{
    std::string cue = ":";
    for (uint8_t b : IdentifyFrame(static_cast<uint8_t>(address))) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        cue += hex;
    }
    line.SetTrace([&line, address, fault, cue](const std::string& text) {
        if (text.rfind("heard ", 0) == 0 && text.ends_with(cue))
            line.Update(address, [fault](SimSensor& s) { s.fault = fault; });
    });
}

// Simulated lines named through VELTCONFIG_PORTS.
class ScanLines : public testing::Test {
protected:
    // What veltctl remembers of the lines it switched stays with the test.
    void SetUp() override
    {
        char pattern[] = "/tmp/veltctl-state-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        state_ = pattern;
        setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VELTCONFIG_PORTS");
        unsetenv("XDG_STATE_HOME");
        std::system(("rm -rf '" + state_ + "'").c_str());
    }
    std::string state_;

    veltsim::SimLine& StartLine(int comNumber, const std::vector<SimSensor>& sensors)
    {
        auto& line = *lines_.emplace_back(std::make_unique<veltsim::SimLine>());
        std::string error;
        if (!line.Start(&error))
            ADD_FAILURE() << "COM" << comNumber << ": " << error;
        for (const auto& s : sensors)
            line.AddSensor(s);
        Name(comNumber, line.DevicePath());
        return line;
    }

    void Name(int comNumber, const std::string& device)
    {
        ports_ += (ports_.empty() ? "COM" : ";COM") + std::to_string(comNumber) + "=" + device;
        setenv("VELTCONFIG_PORTS", ports_.c_str(), 1);
    }

    std::vector<std::unique_ptr<veltsim::SimLine>> lines_;
    std::string ports_;
};

// One scan with everything its hooks reported.
struct Observed {
    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record{0, port};
    std::function<bool()> stop;
    ScanResult result;
    std::vector<std::pair<int, Clock::time_point>> started;
    std::vector<int> before, skipped, rejected;
    Sensors hits;
    std::vector<uint8_t> recordTypeAtHit;
    Clock::time_point begin, end;

    void Scan(const std::vector<int>& comNumbers, int timeout, int32_t speedCode = ProbingSpeedCode,
              AfterHit afterHit = AfterHit::SwitchLine)
    {
        ScanHooks hooks;
        hooks.portStarted = [this](int com) { started.emplace_back(com, Clock::now()); };
        hooks.beforeAddress = [this](int a) { before.push_back(a); };
        hooks.stopRequested = [this] { return stop && stop(); };
        hooks.skipped = [this](int a) { skipped.push_back(a); };
        hooks.hit = [this](int a, uint8_t code) {
            hits.emplace_back(a, code);
            recordTypeAtHit.push_back(record.typeCode);
        };
        hooks.rejected = [this](int a) { rejected.push_back(a); };
        begin = Clock::now();
        result = ScanPorts(port, settings, record, comNumbers, hooks, timeout, speedCode, afterHit);
        end = Clock::now();
    }

    std::vector<int> StartedPorts() const
    {
        std::vector<int> coms;
        for (const auto& s : started)
            coms.push_back(s.first);
        return coms;
    }
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// Test suites over ScanLines, named after what they exercise.
using ScanSearch = ScanLines;
using ScanSwitch = ScanLines;

// The scans of this table run side by side, each over its own lines and
// channel, so the table costs about one port's scan (32 x ~0.8 s). After an
// address where nobody answered, a probe takes only a reply that begins
// within an eighth of the time-out after its request has left the wire:
// with 800 ms that leaves a busy machine 100 ms for the simulated sensor's
// reply, which the 200 ms of the other scans here do not (25 ms).
TEST_F(ScanSearch, FindsTheSensorsOfTheFirstPortWithAny)
{
    constexpr int kSearchTimeout = 800;
    enum class Heard { Nothing, Scan, ScanThenSwitch };
    struct Port {
        int com;
        bool exists;
        std::vector<SimSensor> sensors;
        std::vector<int> silentAfterIdentify;   // these answer the Identify, then nothing more
        Heard heard;
    };
    struct Case {
        const char* name;
        std::vector<Port> ports;      // listed in this order
        std::vector<int> started;     // ports the scan opened
        int foundCom;                 // 0: nothing found
        Sensors sensors;
        std::vector<int> rejected;
    };
    const std::vector<Case> cases = {
        {"two sensors on one port, ascending",
         {{3, true, {At(17, 22), At(3, 41)}, {}, Heard::ScanThenSwitch}},
         {3}, 3, {{3, 41}, {17, 22}}, {}},
        {"foreign code and unconfirmed compatibility model rejected, transmitter found",
         {{4, true, {At(4, 20), At(9, 32), At(11, 16)}, {11}, Heard::ScanThenSwitch}},
         {4}, 4, {{9, 32}}, {4, 11}},
        {"only the first listed port with sensors is used",
         {{5, true, {At(6, 41)}, {}, Heard::ScanThenSwitch}, {6, true, {At(2, 42)}, {}, Heard::Nothing}},
         {5}, 5, {{6, 41}}, {}},
        {"a port that cannot be opened is passed, the next one scanned",
         {{7, false, {}, {}, Heard::Nothing}, {8, true, {At(1, 43)}, {}, Heard::ScanThenSwitch}},
         {7, 8}, 8, {{1, 43}}, {}},
        {"an empty line", {{9, true, {}, {}, Heard::Scan}}, {9}, 0, {}, {}},
        {"no ports", {}, {}, 0, {}, {}},
    };

    std::vector<std::vector<veltsim::SimLine*>> lines(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        for (const auto& p : cases[i].ports) {
            if (!p.exists) {
                Name(p.com, "/dev/veltconfig-missing-" + std::to_string(p.com));
                lines[i].push_back(nullptr);
                continue;
            }
            auto& line = StartLine(p.com, p.sensors);
            for (int a : p.silentAfterIdentify)
                FaultAfterIdentify(line, a, Fault::Silent);
            lines[i].push_back(&line);
        }

    std::vector<std::unique_ptr<Observed>> runs;
    std::vector<std::thread> threads;
    for (const auto& c : cases) {
        auto& run = *runs.emplace_back(std::make_unique<Observed>());
        std::vector<int> coms;
        for (const auto& p : c.ports)
            coms.push_back(p.com);
        threads.emplace_back([&run, coms] { run.Scan(coms, kSearchTimeout); });
    }
    for (auto& t : threads)
        t.join();

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Observed& run = *runs[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.result.found, c.foundCom != 0);
        EXPECT_EQ(run.result.comNumber, c.foundCom);
        EXPECT_EQ(run.result.sensors, c.sensors);
        EXPECT_EQ(run.hits, c.sensors);
        EXPECT_EQ(run.rejected, c.rejected);
        EXPECT_TRUE(run.skipped.empty());
        EXPECT_EQ(run.StartedPorts(), c.started);

        // The record learnt each type code before the hit was reported.
        std::vector<uint8_t> codes;
        for (const auto& s : c.sensors)
            codes.push_back(s.second);
        EXPECT_EQ(run.recordTypeAtHit, codes);

        // Every opened port went through the addresses 0..31 in order, with
        // the record's address as the scan variable.
        std::vector<int> before;
        for (size_t p = 0; p < c.started.size(); ++p)
            for (int a : Range(0, 31))
                before.push_back(a);
        EXPECT_EQ(run.before, before);
        EXPECT_EQ(static_cast<int>(run.record.address), c.started.empty() ? 0 : 31);

        for (size_t p = 0; p < c.ports.size(); ++p) {
            const Port& port = c.ports[p];
            SCOPED_TRACE("COM" + std::to_string(port.com));
            if (!lines[i][p]) {
                // Every request fails at once: the port is passed in moments.
                ASSERT_LT(p + 1, run.started.size());
                EXPECT_LT(run.started[p + 1].second - run.started[p].second, std::chrono::seconds(1));
                continue;
            }
            Frames expected;
            if (port.heard != Heard::Nothing)
                expected = FullScanFrames(port.sensors);
            if (port.heard == Heard::ScanThenSwitch)
                expected.emplace_back(kSwitchBroadcast, kSlow);
            EXPECT_EQ(HeardFrames(*lines[i][p]), expected);
        }

        if (c.foundCom != 0) {
            // The channel stays open on the line, now at 19200 baud, where the sensors followed.
            EXPECT_TRUE(run.port.IsOpen());
            EXPECT_EQ(run.port.SpeedCode(), 4);
            EXPECT_EQ(run.port.Timeout(), kSearchTimeout);
            EXPECT_EQ(run.settings.portNumber, c.foundCom);
            for (const auto& [address, code] : c.sensors) {
                ReplyData reply{};
                ASSERT_EQ(run.record.Identify(static_cast<uint8_t>(address), reply), ResultOk) << address;
                EXPECT_EQ(reply[1], code);
            }
            const auto p = std::find_if(c.ports.begin(), c.ports.end(), [&](const Port& x) { return x.com == c.foundCom; });
            const auto& heard = HeardFrames(*lines[i][static_cast<size_t>(p - c.ports.begin())]);
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back().second, kFast);
        } else {
            EXPECT_FALSE(run.port.IsOpen());
            if (c.started.empty()) {
                EXPECT_LT(run.end - run.begin, std::chrono::milliseconds(100));
            }
        }
    }
}

// Something answers at an address, but late or spoilt: the scan never
// lists it (nor the silent address after a late one), and names it with
// what came. The scans of the table run side by side.
TEST_F(ScanSearch, LateAndSpoiltAnswersAreNamedAndNeverListed)
{
    const auto faulty = [](int address, Fault fault, int arg) {
        auto s = At(address, 41);
        s.fault = fault;
        s.faultArg = arg;
        return s;
    };
    struct Case {
        const char* name;
        std::vector<SimSensor> sensors;
        Sensors found;
        std::vector<int> late;                 // addresses, about 100 ms after the time-out
        std::vector<ScanResult::Spoilt> spoilt;
    };
    const std::vector<Case> cases = {
        {"answers 100 ms after the time-out, before a silent address",
         {faulty(1, Fault::Late, kTimeout + 100), At(5, 42)}, {{5, 42}}, {1}, {}},
        {"answers 100 ms after the time-out, before a sensor",
         {faulty(8, Fault::Late, kTimeout + 100), At(9, 43)}, {{9, 43}}, {8}, {}},
        {"bad check byte, short reply, wrong letter",
         {faulty(3, Fault::BadCheck, 0), faulty(4, Fault::Short, 5), faulty(6, Fault::BadLetter, 0), At(12, 42)},
         {{12, 42}}, {},
         {{3, ResultBadCheck, 8}, {4, ResultLinkError, 5}, {6, ResultBadLetter, 8}}},
    };
    std::vector<std::unique_ptr<Observed>> runs;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < cases.size(); ++i) {
        StartLine(static_cast<int>(20 + i), cases[i].sensors);
        auto& run = *runs.emplace_back(std::make_unique<Observed>());
        threads.emplace_back([&run, i] { run.Scan({static_cast<int>(20 + i)}, kTimeout); });
    }
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ScanResult& r = runs[i]->result;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.sensors, c.found);
        EXPECT_EQ(runs[i]->hits, c.found);
        std::vector<int> late;
        for (const auto& [address, ms] : r.late) {
            late.push_back(address);
            EXPECT_GE(ms, 90) << address;
            EXPECT_LE(ms, 250) << address;   // 100, and what a busy machine adds
        }
        EXPECT_EQ(late, c.late);
        EXPECT_EQ(r.spoilt, c.spoilt);
    }
}

// Stop requested as soon as the first sensor is found: the rest of the port
// is passed without a single request, and the line is still switched.
TEST_F(ScanSearch, StopAfterTheFirstHitSkipsTheRestOfThePort)
{
    struct Case {
        const char* name;
        std::vector<SimSensor> sensors;
        int timeout;
        Sensors found;
        Frames frames;
    };
    const Case cases[] = {
        {"sensor at 2", {At(2, 41), At(20, 42)}, kTimeout, {{2, 41}},
         {{IdentifyBytes(0), kSlow}, {IdentifyBytes(1), kSlow}, {IdentifyBytes(2), kSlow}, {kSwitchBroadcast, kSlow}}},
        // The status reply at 1200 baud needs the window's time-out.
        {"compatibility model confirmed by its status", {At(0, 16), At(5, 41)}, 300, {{0, 16}},
         {{IdentifyBytes(0), kSlow}, {StatusBytes(0), kSlow}, {kSwitchBroadcast, kSlow}}},
    };
    int com = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& line = StartLine(++com, c.sensors);
        Observed run;
        run.stop = [&run] { return !run.hits.empty(); };
        run.Scan({com}, c.timeout);

        EXPECT_EQ(run.result.sensors, c.found);
        EXPECT_EQ(run.result.comNumber, com);
        EXPECT_EQ(run.before, Range(0, 31));
        EXPECT_EQ(run.skipped, Range(c.found.front().first + 1, 31));
        EXPECT_EQ(HeardFrames(line), c.frames);
        EXPECT_EQ(run.port.SpeedCode(), 4);
        ReplyData reply{};
        EXPECT_EQ(run.record.Identify(static_cast<uint8_t>(c.found.front().first), reply), ResultOk);
    }
}

// A look at the working speed, for sensors an earlier search switched: the
// same scan, late and spoilt answers named as at the probing speed; after a
// hit the window leaves the channel as it is (nothing to switch), veltctl
// switches as after any search.
TEST_F(ScanSearch, AtTheWorkingSpeedTheHitSwitchesOrLeavesTheLineAsAsked)
{
    const auto fast = [](int address, Fault fault = Fault::None, int arg = 0) {
        auto s = At(address, 42);
        s.baud = kFast;
        s.fault = fault;
        s.faultArg = arg;
        return s;
    };
    struct Case {
        const char* name;
        AfterHit afterHit;
        bool broadcast;
    };
    const Case cases[] = {{"stay open", AfterHit::StayOpen, false}, {"switch the line", AfterHit::SwitchLine, true}};
    // The scans run side by side, each over its own line and channel.
    std::vector<veltsim::SimLine*> lines;
    std::vector<std::unique_ptr<Observed>> runs;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int com = static_cast<int>(31 + i);
        lines.push_back(&StartLine(com, {fast(2, Fault::Late, kTimeout + 100), fast(3, Fault::BadCheck), fast(7)}));
        auto& run = *runs.emplace_back(std::make_unique<Observed>());
        threads.emplace_back([&run, com, afterHit = cases[i].afterHit] {
            run.Scan({com}, kTimeout, WorkingSpeedCode, afterHit);
        });
    }
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const veltsim::SimLine& line = *lines[i];
        Observed& run = *runs[i];
        const int com = static_cast<int>(31 + i);

        EXPECT_EQ(run.result.sensors, (Sensors{{7, 42}}));
        EXPECT_EQ(run.result.comNumber, com);
        ASSERT_EQ(run.result.late.size(), 1u);
        EXPECT_EQ(run.result.late[0].first, 2);
        EXPECT_EQ(run.result.spoilt, (std::vector<ScanResult::Spoilt>{{3, ResultBadCheck, 8}}));
        // Identifies only, at 19200 baud, every address asked in order (an
        // address may be asked twice after a late reply).
        std::vector<int> asked;
        for (const auto& [bytes, baud] : HeardFrames(line)) {
            if (bytes == kSwitchBroadcast)
                continue;
            EXPECT_EQ(baud, kFast);
            ASSERT_EQ(bytes.size(), IdentifyBytes(0).size());
            ASSERT_EQ(bytes, IdentifyBytes(bytes[0]));
            if (asked.empty() || asked.back() != bytes[0])
                asked.push_back(bytes[0]);
        }
        EXPECT_EQ(asked, Range(0, 31));
        const auto heard = HeardFrames(line);
        EXPECT_EQ(heard.back() == std::make_pair(kSwitchBroadcast, kFast), c.broadcast);
        EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const auto& f) { return f.first == kSwitchBroadcast; }),
                  c.broadcast ? 1 : 0);
        EXPECT_TRUE(run.port.IsOpen());
        EXPECT_EQ(run.port.SpeedCode(), WorkingSpeedCode);
        ReplyData reply{};
        EXPECT_EQ(run.record.Identify(7, reply), ResultOk);
    }
}

TEST_F(ScanSwitch, BroadcastsTheWorkingSpeedAndReopensAt19200)
{
    auto& line = StartLine(3, {At(3, 41), At(9, 22)});
    VELTComPort port;
    VELTDORSA1 record{0, port};
    PortSettings settings;
    settings.portNumber = 3;
    MakePortName(settings, 3);
    settings.speedCode = 0;
    settings.timeout = kTimeout;
    port.Configure(settings);
    ASSERT_EQ(port.Open(), 0) << port.LastError();

    SwitchLineToWorkingSpeed(port, settings, record);

    EXPECT_EQ(settings.speedCode, 4);
    EXPECT_EQ(settings.timeout, kTimeout);
    EXPECT_EQ(settings.deviceName, line.DevicePath());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.SpeedCode(), 4);
    EXPECT_EQ(HeardFrames(line), (Frames{{kSwitchBroadcast, kSlow}}));
    for (const auto& [address, code] : Sensors{{3, 41}, {9, 22}}) {
        ReplyData reply{};
        ASSERT_EQ(record.Identify(static_cast<uint8_t>(address), reply), ResultOk);
        EXPECT_EQ(reply[1], code);
    }
    EXPECT_EQ(line.Heard().back().baud, kFast);
}

// Probes at 19200 baud here: the probe takes the line as it is.
class ScanProbe : public ScanLines {
protected:
    void SetUp() override
    {
        ScanLines::SetUp();
        SimSensor s = At(1, 41);
        s.baud = kFast;
        line = &StartLine(3, {s});
        PortSettings settings;
        MakePortName(settings, 3);
        settings.speedCode = 4;
        // After a failed probe the next one takes only a reply that begins
        // within an eighth of the time-out: 600 ms leave a busy machine 70 ms
        // for the simulated sensor's reply (100 ms would leave 20).
        settings.timeout = 600;
        port.Configure(settings);
        ASSERT_EQ(port.Open(), 0) << port.LastError();
    }

    veltsim::SimLine* line = nullptr;
    VELTComPort port;
    VELTDORSA1 record{0, port};
};

TEST_F(ScanProbe, EveryTypeCodeIsFoundOrRejected)
{
    std::set<int> found{21, 22, 23, 41, 42, 43, 44, 45};
    for (int code = 31; code <= 37; ++code)
        found.insert(code);
    const std::set<int> compatibility{10, 16, 17, 18, 19};
    for (int code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        line->Update(1, [code](SimSensor& s) { s.typeCode = code; });
        line->ClearHeard();
        uint8_t reported = 0;
        const ProbeResult r = ProbeAddress(record, 1, &reported);
        const bool compat = compatibility.count(code) > 0;
        EXPECT_EQ(r, found.count(code) || compat ? ProbeResult::Found : ProbeResult::Rejected);
        EXPECT_EQ(reported, code);
        Frames frames{{IdentifyBytes(1), kFast}};
        if (compat)
            frames.emplace_back(StatusBytes(1), kFast);
        EXPECT_EQ(HeardFrames(*line), frames);
    }
    EXPECT_EQ(record.typeCode, 0);   // the probe leaves the record alone
}

TEST_F(ScanProbe, FailedRepliesMeanNoReplyOrRejection)
{
    struct Case {
        const char* name;
        int address;
        int typeCode;
        Fault fromStart;         // on every reply
        Fault afterIdentify;     // on the replies after the Identify
        ProbeResult expected;
        size_t requests;
    };
    const Case cases[] = {
        {"compatibility, status answered", 1, 16, Fault::None, Fault::None, ProbeResult::Found, 2},
        {"compatibility, status silent", 1, 16, Fault::None, Fault::Silent, ProbeResult::Rejected, 2},
        {"compatibility, status bad check", 1, 19, Fault::None, Fault::BadCheck, ProbeResult::Rejected, 2},
        {"compatibility, status bad letter", 1, 10, Fault::None, Fault::BadLetter, ProbeResult::Rejected, 2},
        {"compatibility, status short", 1, 17, Fault::None, Fault::Short, ProbeResult::Rejected, 2},
        {"A series needs no status", 1, 41, Fault::None, Fault::Silent, ProbeResult::Found, 1},
        {"nobody at the address", 2, 41, Fault::None, Fault::None, ProbeResult::NoReply, 1},
        {"identify silent", 1, 41, Fault::Silent, Fault::Silent, ProbeResult::NoReply, 1},
        {"identify bad check", 1, 16, Fault::BadCheck, Fault::BadCheck, ProbeResult::NoReply, 1},
        {"identify bad letter", 1, 41, Fault::BadLetter, Fault::BadLetter, ProbeResult::NoReply, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line->Update(1, [&c](SimSensor& s) {
            s.typeCode = c.typeCode;
            s.fault = c.fromStart;
        });
        FaultAfterIdentify(*line, 1, c.afterIdentify);
        line->ClearHeard();
        uint8_t reported = 99;
        EXPECT_EQ(ProbeAddress(record, static_cast<uint8_t>(c.address), &reported), c.expected);
        EXPECT_EQ(reported, c.expected == ProbeResult::NoReply ? 99 : c.typeCode);
        EXPECT_EQ(line->Heard().size(), c.requests);
    }
}

TEST(ScanPortTable, TakesTheComNumbersOfWellFormedEntries)
{
    std::vector<std::string> sixty;
    std::vector<int> first50;
    for (int n = 1; n <= 60; ++n) {
        sixty.push_back("COM" + std::to_string(n));
        if (n <= 50)
            first50.push_back(n);
    }
    std::vector<std::string> malformedThenSixty = {"COM0", "COMx", "LPT1"};
    malformedThenSixty.insert(malformedThenSixty.end(), sixty.begin(), sixty.end());

    struct Case { const char* name; std::vector<std::string> names; std::vector<int> table; };
    const Case cases[] = {
        {"in list order", {"COM3", "COM12", "COM1"}, {3, 12, 1}},
        {"bounds", {"COM1", "COM100", "COM0", "COM101", "COM99999999999"}, {1, 100}},
        {"malformed", {"COM", "COMx", "COM3a", "COM 5", "COM-2", "com4", "LPT1", "", "COM7"}, {7}},
        {"leading zeros are still the number", {"COM007"}, {7}},
        {"sixty entries keep the first fifty", sixty, first50},
        {"malformed entries do not take places", malformedThenSixty, first50},
        {"empty list", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortTable(c.names), c.table);
    }
}

TEST(ScanProgress, PerAddressStepDividesOnIntegers)
{
    struct Case { int maximum, ports, step; };
    const Case cases[] = {
        {10000, 3, 104}, {10000, 1, 312}, {10000, 0, 0}, {10000, 2, 156}, {10000, 50, 6}, {100, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPerAddress(c.maximum, c.ports), c.step) << c.maximum << " / " << c.ports;
}

// veltctl scan, run in process.
class VeltctlScan : public ScanLines {
protected:
    void SetUp() override
    {
        ScanLines::SetUp();
        sensors = &StartLine(3, {At(3, 41), At(12, 32), At(20, 33), At(25, 20)});
        empty = &StartLine(5, {});
        Name(8, "/dev/veltconfig-missing");
    }

    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return RunVeltctl(args, out, err);
    }

    veltsim::SimLine* sensors = nullptr;
    veltsim::SimLine* empty = nullptr;
    std::ostringstream out, err;
};

TEST_F(VeltctlScan, PrintsOneLinePerSensorOfTheFirstPortWithSensors)
{
    EXPECT_EQ(Run({"scan", "--timeout", std::to_string(kTimeout)}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), "COM3\t3\t41\tTORVAN-A50\n"
                         "COM3\t12\t32\tTransmitter\n"
                         "COM3\t20\t33\t\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(empty->Heard().empty());
    // The line is left at the working speed.
    for (const auto& s : sensors->Sensors())
        EXPECT_EQ(s.baud, kFast) << s.address;
}

TEST_F(VeltctlScan, FailuresAndUsageErrorsHaveTheirExitStatus)
{
    struct Case { std::vector<std::string> args; int status; std::string reason; };
    const Case cases[] = {
        {{"scan", "COM5", "--timeout", std::to_string(kTimeout)}, ExitNoAnswer, "no sensor found"},
        {{"scan", "COM8"}, ExitNoAnswer, "No such file"},
        {{"scan", "COM9"}, ExitUsage, "not in the port list"},
        {{"scan", "COM9", "--json"}, ExitUsage, "not in the port list"},   // no list beside the reason
        {{"scan", "COM3", "COM5"}, ExitUsage, "at most one port"},
        {{"scan", "--baud", "1200"}, ExitUsage, "--baud"},
        {{"scan", "--level"}, ExitUsage, "--level"},
        {{"scan", "COM3", "--timeout", "0"}, ExitUsage, "--timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args), c.status);
        const std::string reason = err.str();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // One line of reason; a port that does not open adds what to do about it.
        const auto lines = std::count(reason.begin(), reason.end(), '\n');
        if (c.reason == "No such file") {
            EXPECT_NE(reason.find("is not there: the adapter is not plugged in.\n"), std::string::npos) << reason;
            EXPECT_EQ(lines, 3) << reason;
        } else {
            EXPECT_EQ(lines, 1) << reason;
        }
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(sensors->Heard().empty());   // none of these goes near COM3
    }
}

TEST_F(VeltctlScan, UsageNamesTheCommand)
{
    EXPECT_EQ(Run({"--help"}), ExitOk);
    EXPECT_NE(out.str().find("veltctl scan [COMn] [--json] [--timeout MS]"), std::string::npos) << out.str();
}

} // namespace
