// veltctl set, backup, restore, report and watch: the program run as a
// process against a simulated line on a pseudo-terminal, judged by its
// output, its exit status, the simulated sensors' settings and the frames
// the line heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "SimFixture.h"
#include "cli/Backup.h"
#include "cli/Veltctl.h"

// Runs veltctl as a separate process against a simulated sensor line on a pseudo-terminal, and
// judges each command by its exit status, its standard output and error, the settings the
// simulated sensors hold afterwards and the frames the line heard. Child spawns the program with
// output and error sent to files in a per-test directory and collects them in Wait. Commission's
// SetUp maps COM3 to the simulated device and points veltctl's state at that same directory
// through the environment, so runs within one test share remembered line speeds but tests do not.
// environ hands those variables to each child. The last groups call the backup parser and
// RunVeltctl in process instead of spawning.
extern char** environ;

namespace {

using veltsim::Fault;
using veltsim::SimSensor;
using Bytes = std::vector<uint8_t>;

// Probe time-out of the searches in these tests (a reply at 1200 baud takes
// about 92 ms): the rest is room for a busy machine, and every address where
// no sensor answers costs it once per search and speed.
const std::string kProbeTimeout = "180";

// Reads the file as raw bytes. A path that cannot be opened yields an empty string rather than an
// error, which lets the watch tests poll a CSV before the program has created it.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// getline drops the final newline, so "a\nb\n" gives two lines, not three, and an empty text gives
// no lines at all.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// getline drops a final empty field, so it is added back: "a,b," gives "a", "b" and "". This keeps
// the column count of a row whose last column is empty. An empty line still gives no fields.
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    if (!line.empty() && line.back() == separator)
        fields.push_back("");
    return fields;
}

// status is the exit code, or 128 plus the signal number when a signal ended the child. It is -1
// when nothing was reaped, because the spawn failed or the child was still running at the time
// limit.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// veltctl as a child process with standard output and error in files.
class Child {
public:
    // Standard output and error are opened inside the child and truncated. Every Child of a test
    // writes the same two paths, so a run's output must be read before the next child starts.
    explicit Child(const std::vector<std::string>& args, const std::string& dir)
        : outPath_(dir + "/out"), errPath_(dir + "/err")
    {
        std::vector<char*> argv;
        std::string program = VELTCTL_PATH;
        argv.push_back(program.data());
        // The arguments are copied because argv needs mutable char pointers and the caller's
        // vector is const. The copies, like program, live until posix_spawn has taken them.
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input is /dev/null, so any read of input by veltctl finds end of file instead
        // of the test runner's input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // environ carries the port list and state directory set in SetUp into the child. A failed
        // spawn leaves pid_ at -1, which Wait reports as status -1.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child that Wait did not reap, because it was still running at its limit, is killed and
    // reaped here. No run outlives its test on the simulated line.
    ~Child()
    {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Sends the signal without waiting; the caller follows with Wait to collect the outcome, as
    // the Ctrl+C tests do with SIGINT.
    void Signal(int signal) { kill(pid_, signal); }

    // Waits at most limit for the end; status -1 when the child was still running.
    Outcome Wait(std::chrono::seconds limit = std::chrono::seconds(120))
    {
        Outcome o;
        const auto end = std::chrono::steady_clock::now() + limit;
        int raw = 0;
        while (pid_ > 0) {
            // WNOHANG with a 10 ms sleep lets the time limit be enforced; a blocking waitpid would
            // hang the test on a child that never ends.
            const pid_t done = waitpid(pid_, &raw, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                // A normal exit gives its own code. SIGKILL, for example, gives 128 + 9 = 137, so
                // a crash can be told apart from veltctl's statuses 0, 1 and 2.
                o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The files are read even when the child is still running, so a Wait that ran out of time
        // still shows what was written so far.
        o.out = ReadAll(outPath_);
        o.err = ReadAll(errPath_);
        return o;
    }

private:
    std::string outPath_, errPath_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Each test gets a fresh temporary directory for output files, test files and veltctl's remembered
// state. COM3 is mapped to the simulated line's device through the environment the children
// inherit.
class Commission : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        // mkdtemp replaces the X's in place, so after the call the array holds the path of the
        // directory it created.
        char pattern[] = "/tmp/veltctl-commission-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const std::string ports = "COM3=" + line.DevicePath();
        // The port list is name=device; a later test joins two entries with a semicolon.
        // Overwriting it means the children know only COM3 and cannot reach a real port.
        setenv("VELTCONFIG_PORTS", ports.c_str(), 1);
        // What veltctl remembers of the lines it switched stays with the test.
        setenv("XDG_STATE_HOME", dir.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VELTCONFIG_PORTS");
        unsetenv("XDG_STATE_HOME");
        // Removes the directory together with everything the runs wrote into it, veltctl's state
        // included, so no remembered speed reaches another test.
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Spawns and waits up to the default two minutes. The temporary Child then kills a process
    // that is still running, so a hung command shows as status -1 instead of blocking the suite.
    Outcome Run(const std::vector<std::string>& args) { return Child(args, dir).Wait(); }

    // A line of four kinds: an A-series receiver, a compatibility receiver,
    // a transmitter and a B-series receiver (which has no known letter byte).
    void AddMixedLine()
    {
        line.AddSensor(KnownReceiver(1));   // type 42: mode 0, speed 1, step 10, letter code 3
        // Sensor(address, typeCode) comes from the fixture. The compatibility receiver gets fixed
        // signal, level and supply values with hardware variant 0 so that the report test can
        // check every derived column. The sensor holds its letter as a code one below the letter
        // veltctl prints: codes 1, 3 and 5 here show as letters 2, 4 and 6.
        auto compat = Sensor(7, 17);
        compat.letter = 1;
        compat.speedRange = 2;
        compat.thresholdStep = 4;
        compat.hardwareVariant = 0;
        compat.signalValue = 12;
        compat.receivedLevel = 20;
        compat.supplyRaw = 90;
        compat.supplyState = 1;
        line.AddSensor(compat);
        auto transmitter = Sensor(12, 32);
        transmitter.letter = 3;
        line.AddSensor(transmitter);
        auto b = Sensor(17, 22);
        b.letter = 5;
        b.thresholdStep = 5;
        b.receivedLevel = 200;
        line.AddSensor(b);
    }

    // The settings writes the line heard, as their eight bytes.
    std::vector<Bytes> HeardWrites() const
    {
        std::vector<Bytes> writes;
        for (const auto& h : line.Heard())
            if (h.bytes.size() == 8 && h.bytes[1] == CmdWriteSettings)
                writes.push_back(h.bytes);
        return writes;
    }

    // Builds the whole request frame expected for a settings write to address. Tests can then
    // compare complete frames with what the line heard.
    static Bytes Write(uint8_t address, uint8_t b0, uint8_t b1)
    {
        const auto f = RequestFrame(address, CmdWriteSettings, SubSettings, b0, b1);
        return Bytes(f.begin(), f.end());
    }

    // Path from mkdtemp; filled in SetUp and removed in TearDown.
    std::string dir;
};

// ---- set ----

TEST_F(Commission, SetEachKeyIsConfirmedByAFollowingStatus)
{
    line.AddSensor(KnownReceiver(1));   // type 42: mode 0, speed 1, step 10, letter code 3
    // Type code 17 makes the sensor at 2 a compatibility receiver while it keeps the known
    // receiver's other settings.
    auto compat = KnownReceiver(2);
    compat.typeCode = 17;
    line.AddSensor(compat);
    auto transmitter = Sensor(12, 32);
    transmitter.letter = 2;
    line.AddSensor(transmitter);
    struct Case {
        std::string address, key, value;
        std::string printed;     // the confirmed key=value
        std::string statusLine;  // what a following status shows
        Bytes frame;             // the one settings write
    };
    // The letter cases show the letter given to set is one above the code status reports: 8 to 7,
    // 1 to 0, 5 to 4. The address column selects which starting sensor the case begins from.
    const Case cases[] = {
        // The other fields go back as the sensor reported them.
        {"1", "threshold", "3", "threshold=3", "thresholdStep=3", Write(1, 0x13, 0x03)},
        {"1", "threshold", "0", "threshold=0", "thresholdStep=0", Write(1, 0x10, 0x03)},
        {"1", "speed", "2", "speed=2", "speed=2", Write(1, 0x2A, 0x03)},
        {"1", "letter", "8", "letter=8", "letter=7", Write(1, 0x1A, 0x07)},
        {"1", "mode", "align", "mode=align", "mode=1", Write(1, 0x5A, 0x03)},
        {"2", "letter", "1", "letter=1", "letter=0", Write(2, 0x1A, 0x80)},   // compatibility: bit 7
        {"2", "speed", "0", "speed=0", "speed=0", Write(2, 0x0A, 0x83)},
        {"12", "letter", "5", "letter=5", "letter=4", Write(12, 0x00, 0x04)}, // transmitter form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " " + c.key + " " + c.value);
        // Each case starts from the sensor as first created, so an earlier case's write cannot
        // change the bytes the next case expects.
        const auto fresh = c.address == "1" ? KnownReceiver(1) : c.address == "2" ? compat : transmitter;
        line.Update(std::stoi(c.address), [&](SimSensor& s) { s = fresh; });
        // Clears the heard frames so HeardWrites sees only this run's writes.
        line.ClearHeard();
        const Outcome set = Run({"set", "COM3", c.address, c.key, c.value});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.out, c.printed + "\n");
        EXPECT_EQ(set.err, "");
        // Exactly one write per set: comparing whole vectors fails on no write, on a repeated
        // write and on any other write.
        EXPECT_EQ(HeardWrites(), std::vector<Bytes>{c.frame});
        // A separate status run confirms the change as the sensor itself reports it, independently
        // of what set printed.
        const Outcome status = Run({"status", "COM3", c.address});
        ASSERT_EQ(status.status, 0) << status.err;
        const auto lines = Lines(status.out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.statusLine), lines.end()) << status.out;
    }
    // And back to normal mode, as the window's wizard leaves alignment.
    line.Update(1, [](SimSensor& s) { s.mode = 1; });
    const Outcome normal = Run({"set", "COM3", "1", "mode", "normal"});
    EXPECT_EQ(normal.out, "mode=normal\n") << normal.err;
    // Mode normal is sensor mode 0 and align is mode 1, as the alignment case above and this check
    // show.
    EXPECT_EQ(line.Sensor(1)->mode, 0);
}

TEST_F(Commission, SetAddressMovesTheSensorAndResetsToZeroWithTheLineSwitch)
{
    line.AddSensor(KnownReceiver(1));
    line.AddSensor(Sensor(5, 41));
    line.AddSensor(Sensor(12, 32));

    // After moving 1 to 9 nothing answers at 1. Identify at the new address shows the same sensor,
    // type and all, now answers there.
    Outcome o = Run({"set", "COM3", "1", "address", "9"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "address=9\n");
    EXPECT_FALSE(line.Sensor(1));
    ASSERT_TRUE(line.Sensor(9));
    EXPECT_EQ(Run({"identify", "COM3", "9"}).out, "typeCode=42\nmodel=TORVAN-A100\nknown=1\n");

    // An address in use is refused before any line command goes out.
    line.ClearHeard();
    o = Run({"set", "COM3", "9", "address", "12"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("address 12 is taken by Transmitter"), std::string::npos) << o.err;
    // No line command goes out during this run: the taken address is found and refused before any
    // address change is sent.
    for (const auto& h : line.Heard())
        EXPECT_NE(h.bytes[1], CmdLineCommand);
    EXPECT_TRUE(line.Sensor(9));

    // 0: the reset, then the line back to 19200 baud through 1200 baud.
    line.ClearHeard();
    o = Run({"set", "COM3", "5", "address", "0"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "address=0\n");
    ASSERT_TRUE(line.Sensor(0));
    EXPECT_EQ(line.Sensor(0)->typeCode, 41);
    // Each frame is checked together with the speed it was heard at: the reset at 19200 baud, the
    // line's speed before the command, and the broadcast speed command at 1200 baud.
    const auto reset = RequestFrame(5, CmdLineCommand, LineResetAddress, 0);
    const auto broadcast = RequestFrame(BroadcastAddress, CmdLineCommand, LineSetSpeed, 4);
    // |= collects over every frame heard, so the order of frames and any other frames in between
    // do not matter; one match per flag is enough.
    bool resetHeard = false, broadcastAt1200 = false;
    for (const auto& h : line.Heard()) {
        resetHeard |= h.bytes == Bytes(reset.begin(), reset.end()) && h.baud == 19200;
        broadcastAt1200 |= h.bytes == Bytes(broadcast.begin(), broadcast.end()) && h.baud == 1200;
    }
    EXPECT_TRUE(resetHeard);
    EXPECT_TRUE(broadcastAt1200);
}

TEST_F(Commission, SetRefusesOrFailsWithoutChangingTheSensor)
{
    AddMixedLine();
    // A silent sensor answers nothing at all. NoEcho, as its comment says, answers a write with
    // the settings it keeps, so no write to it can be confirmed.
    auto silent = Sensor(3, 41);
    silent.fault = Fault::Silent;
    line.AddSensor(silent);
    auto deaf = KnownReceiver(4);
    deaf.fault = Fault::NoEcho;   // answers settings writes with the settings it keeps
    line.AddSensor(deaf);
    // A snapshot of every sensor's settings. It is compared at the end to prove that no case
    // changed any sensor, including the NoEcho ones that were allowed to send a write.
    const auto before = line.Sensors();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
        size_t writes;   // settings writes that may go out
    };
    // Status 1 means the line was used and the sensor refused or failed. Status 2 means the
    // arguments were refused before the line was touched, which the loop checks by an empty heard
    // list. Address 20 holds no sensor and fails like the silent one.
    const Case cases[] = {
        {{"set", "COM3", "4", "threshold", "2"}, 1, "did not confirm threshold=2", 1},
        {{"set", "COM3", "4", "letter", "6"}, 1, "did not confirm letter=6", 1},
        {{"set", "COM3", "17", "letter", "2"}, 1, "has no known letter byte; nothing sent", 0},
        {{"set", "COM3", "17", "threshold", "2"}, 1, "has no known letter byte; nothing sent", 0},
        {{"set", "COM3", "12", "speed", "1"}, 1, "a transmitter has only a letter", 0},
        {{"set", "COM3", "12", "address", "13"}, 1, "a transmitter has only a letter", 0},
        {{"set", "COM3", "3", "threshold", "2"}, 1, "no answer", 0},
        {{"set", "COM3", "20", "threshold", "2"}, 1, "no answer", 0},
        {{"set", "COM3", "1", "threshold", "16"}, 2, "0 to 15", 0},
        {{"set", "COM3", "1", "speed", "3"}, 2, "0 to 2", 0},
        {{"set", "COM3", "1", "letter", "0"}, 2, "1 to 8", 0},
        {{"set", "COM3", "1", "letter", "9"}, 2, "1 to 8", 0},
        {{"set", "COM3", "1", "mode", "fast"}, 2, "normal or align", 0},
        {{"set", "COM3", "1", "address", "32"}, 2, "0 to 31", 0},
        {{"set", "COM3", "1", "colour", "2"}, 2, "unknown key", 0},
        {{"set", "COM3", "1", "threshold"}, 2, "a key and a value", 0},
        {{"set", "COM3", "1", "threshold", "2", "--level"}, 2, "--level goes with status", 0},
        {{"set", "COM3", "1", "threshold", "2", "-o", "x"}, 2, "-o goes with", 0},
        {{"set", "COM3", "1", "threshold", "2", "--seconds", "3"}, 2, "--seconds goes with watch", 0},
        {{"set", "COM9", "1", "threshold", "2"}, 2, "not in the port list", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        line.ClearHeard();
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        // Exactly one newline: every refusal is reported as a single line of error output.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        const auto writes = HeardWrites();
        // At most: the NoEcho cases may send their one unconfirmed write, every other case none.
        EXPECT_LE(writes.size(), c.writes);
        if (c.status == 2) {
            EXPECT_TRUE(line.Heard().empty());
        }
    }
    // Sensors() is compared index by index, which relies on the same order before and after. A
    // sensor that moved address would show as a mismatch.
    const auto after = line.Sensors();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].address);
        EXPECT_EQ(after[i].address, before[i].address);
        EXPECT_EQ(after[i].letter, before[i].letter);
        EXPECT_EQ(after[i].thresholdStep, before[i].thresholdStep);
        EXPECT_EQ(after[i].speedRange, before[i].speedRange);
        EXPECT_EQ(after[i].mode, before[i].mode);
    }
}

// ---- backup and restore ----

TEST_F(Commission, BackupBreakRestoreBringsTheSettingsBack)
{
    AddMixedLine();
    const std::string file = dir + "/line.json";
    // --timeout shortens the wait at each address where no sensor answers. The backup goes to the
    // file and nothing goes to standard output.
    Outcome o = Run({"backup", "COM3", "-o", file, "--timeout", kProbeTimeout});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    // The written file is read back with the library's own parser, so the test checks its content
    // rather than its exact text.
    const BackupParse parsed = ParseBackup(ReadAll(file));
    ASSERT_TRUE(parsed.backup) << parsed.error;
    const Backup& b = *parsed.backup;
    EXPECT_EQ(b.port, "COM3");
    EXPECT_FALSE(b.toolVersion.empty());
    EXPECT_GT(b.seconds, 0.0);
    ASSERT_EQ(b.sensors.size(), 4u);
    // Letter in the backup is the sensor's code plus one: codes 3, 1, 3 and 5 from AddMixedLine
    // become 4, 2, 4 and 6.
    struct Expected { int address, type, letter, speed, threshold, mode, fwMajor, hw; std::string model; };
    const Expected expected[] = {
        {1, 42, 4, 1, 10, 0, 2, 1, "TORVAN-A100"},
        {7, 17, 2, 2, 4, 0, 1, 0, "TORVAN-200(compatibility)"},
        {12, 32, 4, 0, 0, 0, 1, 1, "Transmitter"},
        {17, 22, 6, 0, 5, 0, 1, 1, "TORVAN-B100"},
    };
    for (size_t i = 0; i < 4; ++i) {
        const auto& s = b.sensors[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.address);
        EXPECT_EQ(s.address, e.address);
        EXPECT_EQ(s.typeCode, e.type);
        EXPECT_EQ(s.model, e.model);
        EXPECT_EQ(s.letter, e.letter);
        EXPECT_EQ(s.speed, e.speed);
        EXPECT_EQ(s.threshold, e.threshold);
        EXPECT_EQ(s.mode, e.mode);
        EXPECT_EQ(s.firmwareMajor, e.fwMajor);
        EXPECT_EQ(s.hardwareVariant, e.hw);
    }

    // Break the line: settings changed on three sensors, the first one
    // meanwhile in alignment mode.
    line.Update(1, [](SimSensor& s) { s.letter = 0; s.thresholdStep = 2; s.mode = 1; });
    line.Update(7, [](SimSensor& s) { s.speedRange = 0; });
    line.Update(12, [](SimSensor& s) { s.letter = 6; });

    // A dry run sends no write and changes nothing.
    line.ClearHeard();
    // The dry run compares the file with the line. Rows are tab separated with the verdict second:
    // sensor 1 differs, the B-series sensor at 17 is unchanged.
    o = Run({"restore", file, "--dry-run"});
    EXPECT_EQ(o.status, 0) << o.err;
    const auto dry = Lines(o.out);
    ASSERT_EQ(dry.size(), 4u) << o.out;
    EXPECT_EQ(Split(dry[0], '\t')[1], "differs");
    EXPECT_EQ(Split(dry[3], '\t')[1], "unchanged");
    EXPECT_TRUE(HeardWrites().empty());
    // Letter code still 0: the dry run left the sensor itself as broken.
    EXPECT_EQ(line.Sensor(1)->letter, 0);

    line.ClearHeard();
    o = Run({"restore", file});
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    // The B series is unchanged because nothing on it was broken; each row also needs a non-empty
    // third field with its details.
    const std::pair<std::string, std::string> results[] = {
        {"1", "restored"}, {"7", "restored"}, {"12", "restored"}, {"17", "unchanged"}};
    for (size_t i = 0; i < 4; ++i) {
        const auto fields = Split(lines[i], '\t');
        ASSERT_EQ(fields.size(), 3u) << lines[i];
        EXPECT_EQ(fields[0], results[i].first);
        EXPECT_EQ(fields[1], results[i].second);
        EXPECT_FALSE(fields[2].empty());
    }
    // One settings write per changed sensor, letter, speed and threshold
    // together, the mode as the sensor holds it; nothing to the B series.
    EXPECT_EQ(HeardWrites(), (std::vector<Bytes>{Write(1, 0x5A, 0x03), Write(7, 0x24, 0x81), Write(12, 0x00, 0x03)}));
    const auto s1 = *line.Sensor(1);
    EXPECT_EQ(s1.letter, 3);
    EXPECT_EQ(s1.thresholdStep, 10);
    EXPECT_EQ(s1.speedRange, 1);
    EXPECT_EQ(s1.mode, 1);   // never changed by a restore
    EXPECT_EQ(line.Sensor(7)->speedRange, 2);
    EXPECT_EQ(line.Sensor(12)->letter, 3);

    // A second restore finds everything equal and writes nothing.
    line.ClearHeard();
    // A port may follow the file name; with it, the comparison finds every sensor equal to the
    // file.
    o = Run({"restore", file, "COM3"});
    EXPECT_EQ(o.status, 0) << o.err;
    for (const auto& l : Lines(o.out))
        EXPECT_EQ(Split(l, '\t')[1], "unchanged") << l;
    EXPECT_TRUE(HeardWrites().empty());
}

TEST_F(Commission, RestoreRefusesAChangedTypeCodeAndReportsUnconfirmedWrites)
{
    AddMixedLine();
    Backup b;
    b.port = "COM3";
    // Each entry lists address, type code, model, firmware major and minor, hardware variant,
    // letter, speed, threshold and mode. The model of the entry at 7 is left empty.
    b.sensors = {{1, 42, "TORVAN-A100", 2, 3, 1, 2, 0, 3, 0},
                 {7, 17, "", 1, 0, 0, 5, 1, 9, 0},
                 {17, 22, "TORVAN-B100", 1, 0, 1, 1, 0, 5, 0},
                 {20, 41, "TORVAN-A50", 1, 0, 1, 1, 0, 5, 0}};
    const std::string file = dir + "/b.json";
    std::ofstream(file) << BackupToJson(b);
    // The sensor at 1 was replaced by another model; 7 keeps its settings
    // against a write; 17 differs but takes no write; nobody answers at 20.
    line.Update(1, [](SimSensor& s) { s.typeCode = 41; });
    line.Update(7, [](SimSensor& s) { s.fault = Fault::NoEcho; });
    const auto before = line.Sensors();

    line.ClearHeard();
    // A 100 ms time-out keeps the empty address 20 quick to give up. Status 1 means at least one
    // sensor refused or failed.
    const Outcome o = Run({"restore", file, "--timeout", "100"});
    EXPECT_EQ(o.status, 1);
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    const std::tuple<std::string, std::string, std::string> expected[] = {
        {"1", "refused", "found TORVAN-A50 (type code 41), the backup holds TORVAN-A100 (type code 42)"},
        {"7", "failed", "did not confirm"},
        {"17", "refused", "no known letter byte"},
        {"20", "failed", "no answer"},
    };
    for (size_t i = 0; i < 4; ++i) {
        const auto fields = Split(lines[i], '\t');
        ASSERT_EQ(fields.size(), 3u) << lines[i];
        EXPECT_EQ(fields[0], std::get<0>(expected[i]));
        EXPECT_EQ(fields[1], std::get<1>(expected[i]));
        EXPECT_NE(fields[2].find(std::get<2>(expected[i])), std::string::npos) << fields[2];
    }
    // Only the sensor of the right type got a write.
    const auto writes = HeardWrites();
    ASSERT_FALSE(writes.empty());
    // w[0] is the address byte of each frame.
    for (const auto& w : writes)
        EXPECT_EQ(w[0], 7);
    // NoEcho kept sensor 7's settings against its write, so no sensor on the line changed at all.
    const auto after = line.Sensors();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].letter, before[i].letter) << after[i].address;
        EXPECT_EQ(after[i].speedRange, before[i].speedRange) << after[i].address;
        EXPECT_EQ(after[i].thresholdStep, before[i].thresholdStep) << after[i].address;
    }

    // --only restores one sensor of the file.
    const Outcome only = Run({"restore", file, "--only", "17", "--dry-run"});
    // Status 1 even in a dry run: sensor 17 is still refused for its missing letter byte.
    EXPECT_EQ(only.status, 1);
    ASSERT_EQ(Lines(only.out).size(), 1u) << only.out;
    EXPECT_EQ(Split(Lines(only.out)[0], '\t')[0], "17");

    // Several sensors: in one list, given again, repeated; in the file's order.
    for (const auto& args : {std::vector<std::string>{"--only", "17,1"},
                             std::vector<std::string>{"--only", "17", "--only", "1,17"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        std::vector<std::string> command = {"restore", file, "--dry-run"};
        command.insert(command.end(), args.begin(), args.end());
        const Outcome several = Run(command);
        const auto rows = Lines(several.out);
        // Two rows whatever the order or repetition in the lists. Addresses are merged, duplicates
        // are dropped, and the rows follow the file: 1 before 17.
        ASSERT_EQ(rows.size(), 2u) << several.out;
        EXPECT_EQ(Split(rows[0], '\t')[0], "1");
        EXPECT_EQ(Split(rows[1], '\t')[0], "17");
    }
    // An address the file does not hold, or a bad one, is refused before anything is sent.
    line.ClearHeard();
    // Each list is refused with status 2: an address missing from the file, an empty element after
    // the comma, and an address beyond 31.
    for (const auto& [list, reason] : {std::pair<std::string, std::string>{"1,9", "holds no sensor at address 9"},
                                       {"1,", "--only takes addresses"},
                                       {"1,32", "--only takes addresses"}}) {
        const Outcome refused = Run({"restore", file, "--only", list});
        EXPECT_EQ(refused.status, 2) << list;
        EXPECT_NE(refused.err.find(reason), std::string::npos) << refused.err;
    }
    // Checked once after all three runs: none of them sent anything on the line.
    EXPECT_TRUE(line.Heard().empty());
}

TEST_F(Commission, RestoreRefusesWhatIsNotABackupBeforeSendingAnything)
{
    line.AddSensor(KnownReceiver(1));
    Backup good;
    good.port = "COM3";
    good.sensors = {{1, 42, "TORVAN-A100", 2, 3, 1, 5, 1, 3, 0}};
    const std::string valid = BackupToJson(good);
    // Edits the first match in the valid document. The EXPECT names any pattern the writer's
    // output no longer contains.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case { std::string name, content, reason; };
    // Each case damages one thing and leaves the rest as written, so the reason found names that
    // one thing: a letter above 8, a fractional threshold, a removed speed, an unknown type code
    // or another format name. The first three cases are not JSON at all.
    const Case cases[] = {
        {"empty", "", "not JSON"},
        {"truncated", valid.substr(0, valid.size() / 2), "not JSON"},
        {"text", "address 1 letter 4\n", "not JSON"},
        {"letter", replace("\"letter\": 5", "\"letter\": 9"), "\"letter\" must be 1..8"},
        {"threshold", replace("\"threshold\": 3", "\"threshold\": 3.5"), "\"threshold\" must be a whole number"},
        {"missing", replace("\"speed\": 1,", ""), "missing \"speed\""},
        {"type", replace("\"typeCode\": 42", "\"typeCode\": 20"), "unknown type code 20"},
        {"format", replace("veltctl backup", "something else"), "\"format\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name + ".json";
        std::ofstream(file, std::ios::binary) << c.content;
        line.ClearHeard();
        const Outcome o = Run({"restore", file});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        // Every refusal starts with the same phrase and adds the parser's reason, all on one line,
        // with status 2 and nothing sent.
        EXPECT_NE(o.err.find("is not a veltctl backup"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_TRUE(line.Heard().empty());
    }
    // A path that cannot be read: missing, or a directory (which opens but
    // fails on the first read).
    for (const std::string& unreadable : {dir + "/none.json", dir}) {
        SCOPED_TRACE(unreadable);
        const Outcome o = Run({"restore", unreadable});
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("cannot read"), std::string::npos) << o.err;
    }
    EXPECT_TRUE(line.Heard().empty());
    // The sensor keeps the letter code 3 it started with.
    EXPECT_EQ(line.Sensor(1)->letter, 3);
}

TEST_F(Commission, AFullLineOfThirtyTwoSensorsIsBackedUpAndRestored)
{
    for (int address = 0; address < 32; ++address) {
        // Every address from 0 to 31 holds a sensor, so every probe of the search gets an answer.
        // Step and letter vary with the address: sensor 31 gets step 31 % 16 = 15 and code 31 % 8
        // = 7.
        auto s = Sensor(address, 41);
        s.thresholdStep = address % 16;
        s.letter = address % 8;
        line.AddSensor(s);
    }
    const std::string file = dir + "/full.json";
    Outcome o = Run({"backup", "COM3", "-o", file, "--timeout", kProbeTimeout});
    ASSERT_EQ(o.status, 0) << o.err;
    const BackupParse parsed = ParseBackup(ReadAll(file));
    ASSERT_TRUE(parsed.backup) << parsed.error;
    ASSERT_EQ(parsed.backup->sensors.size(), 32u);
    EXPECT_EQ(parsed.backup->sensors[31].address, 31);
    // The step 15 of sensor 31 is read back as threshold 15.
    EXPECT_EQ(parsed.backup->sensors[31].threshold, 15);

    // Sensor 31 drifted: the restore puts it back and leaves the rest alone.
    line.Update(31, [](SimSensor& s) { s.thresholdStep = 3; });
    line.ClearHeard();
    o = Run({"restore", file});
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 32u) << o.out << o.err;
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(Split(lines[i], '\t')[1], i == 31 ? "restored" : "unchanged") << lines[i];
    // Only sensor 31 gets a write; the other 31 sensors match the file and get none.
    EXPECT_EQ(HeardWrites(), std::vector<Bytes>{Write(31, 0x0F, 0x07)});
    EXPECT_EQ(line.Sensor(31)->thresholdStep, 15);
}

TEST_F(Commission, ARefusedSensorAloneMakesARestoreEndWithOne)
{
    AddMixedLine();
    Backup b;
    b.port = "COM3";
    // Both entries match AddMixedLine's settings, so the only differences are the changes made
    // below.
    b.sensors = {{1, 42, "TORVAN-A100", 2, 3, 1, 4, 1, 10, 0},
                 {7, 17, "", 1, 0, 0, 2, 2, 4, 0}};
    const std::string file = dir + "/two.json";
    std::ofstream(file) << BackupToJson(b);
    // The compatibility receiver at 7 drifted, and the one at 1 was swapped
    // for another model: 7 is restored, 1 refused, nothing fails.
    line.Update(7, [](SimSensor& s) { s.thresholdStep = 9; });
    line.Update(1, [](SimSensor& s) { s.typeCode = 41; s.thresholdStep = 2; });
    line.ClearHeard();
    const Outcome o = Run({"restore", file});
    // Status 1 even though nothing failed: one refused sensor is enough.
    EXPECT_EQ(o.status, 1) << o.out << o.err;
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    EXPECT_EQ(Split(lines[0], '\t')[1], "refused") << lines[0];
    EXPECT_EQ(Split(lines[1], '\t')[1], "restored") << lines[1];
    EXPECT_EQ(HeardWrites(), std::vector<Bytes>{Write(7, 0x24, 0x81)});
    EXPECT_EQ(line.Sensor(7)->thresholdStep, 4);
    // The refused sensor keeps the changed step 2; no write reached it.
    EXPECT_EQ(line.Sensor(1)->thresholdStep, 2);
}

// ---- report ----

TEST_F(Commission, ReportCsvHoldsOneCorrectRowPerSensor)
{
    AddMixedLine();
    // A sensor in alignment mode guards nothing, one in alarm must be looked at.
    line.Update(17, [](SimSensor& s) { s.mode = 1; });
    // --timeout shortens the search over the 28 addresses where nobody answers.
    const std::string file = dir + "/report.csv";
    const Outcome o = Run({"report", "COM3", "-o", file, "--timeout", kProbeTimeout});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = Lines(ReadAll(file));
    ASSERT_EQ(rows.size(), 5u) << ReadAll(file);
    EXPECT_EQ(rows[0], "address,model,typeCode,firmware,letter,speedRange,thresholdStep,mode,signalValue,levelPercent,"
                       "levelBand,supplyVolts,supplyVerdict,alarm,time,verdict");
    // Supply: raw × 5/1024 × 4 × 9.46 + 0.6 + offset (2.16 for hardware
    // variant 0, 1.44 otherwise); level % = level × 100 / 153.
    const std::vector<std::string> expected[] = {
        {"1", "TORVAN-A100", "42", "2.3", "4", "0.1..4", "10", "normal", "77", "83", "in range", "20.52", "ok",
         "alarm", "", "check: alarm"},
        {"7", "TORVAN-200(compatibility)", "17", "1.0", "2", "0.1..1", "4", "normal", "12", "13", "below MIN",
         "19.39", "dangerous", "norm", "", "check: supply dangerous; level below MIN"},
        {"12", "Transmitter", "32", "1.0", "4", "", "", "", "", "", "", "", "", "", "", "ok"},
        {"17", "TORVAN-B100", "22", "1.0", "6", "0.1..10", "5", "alignment", "40", "130", "above MAX", "13.13",
         "ok", "norm", "", "check: alignment mode \u2014 zone not guarded; level above MAX"},
    };
    // The time column must be a date and time with a numeric zone offset. It is then cleared so
    // the rest of the row can be compared exactly.
    const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4})");
    // Worked through for the compatibility receiver: supply raw 90 × 5/1024 × 4 × 9.46 = 16.63,
    // plus 0.6 and the 2.16 of variant 0, gives 19.39. Level 20 × 100 / 153 = 13.07 shows as 13.
    // The B series' level 200 gives 130.7, shown as 130, so the percentage is cut off rather than
    // rounded.
    for (size_t i = 0; i < 4; ++i) {
        auto fields = Split(rows[i + 1], ',');
        // Sixteen fields in every row, the transmitter's empty columns included, which Split
        // keeps.
        ASSERT_EQ(fields.size(), 16u) << rows[i + 1];
        EXPECT_TRUE(std::regex_match(fields[14], time)) << fields[14];
        fields[14].clear();
        EXPECT_EQ(fields, expected[i]);
    }
}

TEST_F(Commission, ReportHtmlAndPdfAreProduced)
{
    AddMixedLine();
    const std::string html = dir + "/report.html";
    // No port is named, so the report covers the port list, here only COM3, and the page names it.
    Outcome o = Run({"report", "-o", html, "--timeout", kProbeTimeout, "--site", "North fence", "--customer",
                     "Smith & Sons", "--engineer", "J. Doe"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string page = ReadAll(html);
    // A hand-over document: who for and by whom, a line to sign; the
    // threshold with its signal value, a level above 100 % with its band;
    // model names kept whole, each verdict on a line of its own.
    for (const char* text : {"Site: North fence &middot; Customer: Smith &amp; Sons &middot; Engineer: J. Doe",
                             "(signature)", "Date: ", "<td>10 (signal 103)</td>", "<td>5 (signal 78)</td>", "<td>130</td><td>above MAX</td>",
                             "<td class=\"nowrap\">TORVAN-200(compatibility)</td>",
                             "<tr><td colspan=\"15\" class=\"check\">check: supply dangerous; level below MIN</td></tr>"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    // rfind from position 0 tests that the page begins with the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    for (const char* text : {"TORVAN-A100", "TORVAN-200(compatibility)", "Transmitter", "TORVAN-B100",
                             "check: supply dangerous; level below MIN", "COM3"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    // One page with everything in it: nothing fetched from elsewhere.
    for (const char* outside : {"<link", "<script", "src=", "http:", "https:"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;

    // Upper-case extension: .PDF still gives a PDF, so the choice of format ignores the
    // extension's case.
    const std::string pdf = dir + "/report.PDF";
    o = Run({"report", "COM3", "-o", pdf, "--timeout", kProbeTimeout});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string document = ReadAll(pdf);
    EXPECT_EQ(document.rfind("%PDF-", 0), 0u);
    // %%EOF within the last 16 bytes: the document ends with the PDF end marker, give or take
    // trailing line ends.
    EXPECT_NE(document.find("%%EOF", document.size() - 16), std::string::npos);
    EXPECT_NE(document.find("/Title"), std::string::npos);
}

TEST_F(Commission, BadArgumentsAndUnwritableFilesAreRefusedBeforeTheLineIsTouched)
{
    line.AddSensor(KnownReceiver(1));
    // A directory with a CSV name, so that a report to it must be refused as a directory rather
    // than by its extension.
    ASSERT_EQ(mkdir((dir + "/folder.csv").c_str(), 0755), 0);
    struct Case { std::vector<std::string> args; std::string reason; };
    // Each case is refused with status 2 and a one-line reason before any frame goes out. The
    // reasons are a wrong or missing argument, an extension that is not handled, a folder that
    // does not exist, or a path that is a directory, one of them written with a trailing slash.
    const Case cases[] = {
        {{"report", "COM3"}, "needs -o FILE"},
        {{"report", "COM3", "-o", dir + "/r.txt"}, "not .txt"},
        {{"report", "COM3", "COM4", "-o", dir + "/r.csv"}, "at most one port"},
        {{"backup", "COM3", "--baud", "1200"}, "does not take --baud"},
        {{"backup", "-o"}, "-o needs a value"},
        {{"watch", "COM3", "1", "--seconds", "0"}, "--seconds"},
        {{"restore"}, "a backup file"},
        {{"restore", "x.json", "--only", "40"}, "--only"},
        {{"backup", "COM3", "-o", dir + "/no/such/folder/line.json"}, "cannot write"},
        {{"report", "COM3", "-o", dir + "/no/such/folder/r.pdf"}, "cannot write"},
        {{"watch", "COM3", "1", "--csv", dir + "/no/such/folder/w.csv"}, "cannot write"},
        {{"backup", "COM3", "-o", dir}, "is a directory"},
        {{"report", "COM3", "-o", dir + "/folder.csv"}, "is a directory"},
        {{"backup", "COM3", "-o", dir + "/folder.csv/"}, "is a directory"},
        {{"watch", "COM3", "1", "--csv", dir}, "is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    EXPECT_TRUE(line.Heard().empty());
    // Nothing was made beside the folder named.
    EXPECT_NE(access(dir.c_str(), F_OK), -1);
    // access returns -1 for a missing path: the test directory still exists and no file with a
    // .part suffix was left beside it.
    EXPECT_EQ(access((dir + ".part").c_str(), F_OK), -1);
}

// ---- watch ----

TEST_F(Commission, WatchWritesEveryPollAtTheWorkersRhythm)
{
    auto s = KnownReceiver(1);
    // An alarm that stays on for the whole run counts as one onset in the summary.
    s.alarm = true;
    line.AddSensor(s);
    const std::string csv = dir + "/watch.csv";
    const Outcome o = Run({"watch", "COM3", "1", "--seconds", "2", "--csv", csv});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = Lines(ReadAll(csv));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "time,poll,result,alarm,mode,thresholdStep,signalValue,receivedLevel,levelPercent,supplyVolts");
    // Every row after the header is one poll.
    const size_t polls = rows.size() - 1;
    // 50 ms between polls: at most 40 in two seconds; a loaded machine may manage fewer.
    EXPECT_GE(polls, 10u);
    EXPECT_LE(polls, 41u);
    const auto summary = Lines(o.out);
    ASSERT_EQ(summary.size(), 6u) << o.out;
    EXPECT_EQ(summary[0], "polls=" + std::to_string(polls));
    EXPECT_EQ(summary[1], "failures=0");
    EXPECT_EQ(summary[2], "alarms=1");   // one onset, however long it lasts
    EXPECT_EQ(summary[3], "lowestSignal=77");
    EXPECT_EQ(summary[4], "highestSignal=77");
    // The rhythm of the worker: ten signal reads, then the received level.
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto f = Split(rows[i], ',');
        ASSERT_EQ(f.size(), 10u) << rows[i];
        EXPECT_EQ(f[1], std::to_string(i));
        EXPECT_EQ(f[2], "ok");
        // Poll 11 and every tenth poll after it reads the received level instead of the signal.
        // With level 128: 128 × 100 / 153 = 83.7, shown as 83.
        const bool level = i >= 11 && (i - 11) % 10 == 0;
        EXPECT_EQ(f[6], level ? "" : "77") << rows[i];
        EXPECT_EQ(f[7], level ? "128" : "") << rows[i];
        EXPECT_EQ(f[8], level ? "83" : "") << rows[i];
        EXPECT_EQ(f[9], "20.52");
    }
    // On the line: identify, device information once, then status requests.
    const auto heard = line.Heard();
    ASSERT_GE(heard.size(), 3u);
    // Identify is the three-byte frame. Device information is asked once, and every frame after it
    // is a status request.
    EXPECT_EQ(heard[0].bytes.size(), 3u);
    EXPECT_EQ(heard[1].bytes[2], SubInfo);
    size_t statusRequests = 0;
    for (size_t i = 2; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].bytes[2], SubStatus);
        ++statusRequests;
    }
    // At least one status request on the line for each CSV row.
    EXPECT_GE(statusRequests, polls);
}

TEST_F(Commission, WatchEndsCleanlyOnCtrlCAndAfterSixFailedPolls)
{
    line.AddSensor(KnownReceiver(1));
    const std::string csv = dir + "/watch.csv";
    {
        Child child({"watch", "COM3", "1", "--csv", csv}, dir);
        // Let it poll for a while, then press Ctrl+C.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits until the CSV holds the header and five rows, or 20 seconds, so that Ctrl+C
        // arrives while watch is polling.
        while (Lines(ReadAll(csv)).size() < 6 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        child.Signal(SIGINT);
        const Outcome o = child.Wait(std::chrono::seconds(20));
        // Ctrl+C ends watch with status 0 and the usual six-line summary. Its poll count equals
        // the CSV rows written.
        EXPECT_EQ(o.status, 0) << o.err;
        const auto summary = Lines(o.out);
        ASSERT_EQ(summary.size(), 6u) << o.out;
        EXPECT_EQ(summary[0], "polls=" + std::to_string(Lines(ReadAll(csv)).size() - 1));
        EXPECT_EQ(summary[1], "failures=0");
        // The known receiver reports an alarm unless a test turns it off, so one onset is counted.
        EXPECT_EQ(summary[2], "alarms=1");
    }
    const std::string csv2 = dir + "/watch2.csv";
    {
        Child child({"watch", "COM3", "1", "--csv", csv2, "--seconds", "60"}, dir);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Lines(ReadAll(csv2)).size() < 4 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The sensor falls silent in the middle of a 60-second run. Watch gives up after six
        // failed polls, long before its time is up, with status 1.
        line.Update(1, [](SimSensor& s) { s.fault = Fault::Silent; });
        const Outcome o = child.Wait(std::chrono::seconds(30));
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("stopped answering"), std::string::npos) << o.err;
        const auto rows = Lines(ReadAll(csv2));
        ASSERT_GE(rows.size(), 7u);
        // The last six rows are the failed polls that ended the run.
        for (size_t i = rows.size() - 6; i < rows.size(); ++i)
            EXPECT_EQ(Split(rows[i], ',')[2], "failed") << rows[i];
        EXPECT_NE(o.out.find("failures=6\n"), std::string::npos) << o.out;
    }
}

// ---- searches at the line's pace ----

// These searches run at the default probe time-out (300 ms), not the short
// one of the other tests: a reply at 1200 baud takes 92 ms, and after an
// address where nobody answered the next probe takes only a reply that
// begins within an eighth of the time-out. With 120 ms a busy machine has
// 28 and 25 ms to spare, and a reply it holds back is asked for twice.
TEST_F(Commission, SearchesAskEachAddressOnceAtEachSpeedAndTheRememberedSpeedFirst)
{
    line.AddSensor(KnownReceiver(1));
    line.AddSensor(KnownReceiver(9));
    // Both sensors listen at 1200 baud, as a sensor does after power-up.
    line.Update(1, [](SimSensor& s) { s.baud = 1200; });
    line.Update(9, [](SimSensor& s) { s.baud = 1200; });
    // The Identify requests heard, as (address, baud) in order.
    const auto identifies = [this] {
        std::vector<std::pair<int, int>> heard;
        for (const auto& h : line.Heard())
            if (h.bytes.size() == 3)
                heard.emplace_back(h.bytes[0], h.baud);
        return heard;
    };
    // One full pass of all 32 addresses at the first speed, then a second pass over only the
    // addresses that did not answer. With sensors at 1 and 9 answering, that is 32 + 30 = 62
    // probes.
    const auto expected = [](int firstBaud, int secondBaud, std::set<int> answered) {
        std::vector<std::pair<int, int>> frames;
        for (int a = 0; a < 32; ++a)
            frames.emplace_back(a, firstBaud);
        for (int a = 0; a < 32; ++a)
            if (answered.count(a) == 0)
                frames.emplace_back(a, secondBaud);
        return frames;
    };
    // A fresh line: at 1200 baud first, then at 19200 where nothing answered.
    Outcome o = Run({"scan", "COM3"});
    ASSERT_EQ(o.status, 0) << o.err;
    // A fresh line is searched at 1200 first; the pass at 19200 then skips 1 and 9.
    EXPECT_EQ(identifies(), expected(1200, 19200, {1, 9}));
    // A line switched before: at 19200 first; a sensor fresh from power-up
    // since is still found at 1200.
    line.Update(9, [](SimSensor& s) { s.baud = 1200; });
    line.ClearHeard();
    o = Run({"scan", "COM3"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "COM3\t1\t42\tTORVAN-A100\nCOM3\t9\t42\tTORVAN-A100\n");
    EXPECT_EQ(identifies(), expected(19200, 1200, {1}));
    // Finding 9 at 1200 switches it to 19200 as well.
    EXPECT_EQ(line.Sensor(9)->baud, 19200);
    // backup and report read the sensors after the same search.
    line.ClearHeard();
    o = Run({"backup", "COM3"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto heard = identifies();
    ASSERT_GE(heard.size(), 62u);
    // The first 62 identify frames are the search; any identify frames after them are left out of
    // the comparison.
    const std::vector<std::pair<int, int>> search(heard.begin(), heard.begin() + 62);
    EXPECT_EQ(search, expected(19200, 1200, {1, 9}));
}

// ---- faults of the line ----

// "answered about N ms after the time-out; try --timeout" with N in [low, high].
::testing::AssertionResult NamesLateAnswer(const std::string& err, const std::string& where, int low, int high)
{
    // where goes into the pattern as it stands, so it must hold no regex special characters; the
    // addresses, colons and spaces used here have none.
    const std::regex late(where + R"(answered about (\d+) ms after the time-out; try --timeout)");
    std::smatch m;
    if (!std::regex_search(err, m, late))
        return ::testing::AssertionFailure() << "no late answer of " << where << " in: " << err;
    // m[1] holds the digits of N.
    const int ms = std::stoi(m[1]);
    if (ms < low || ms > high)
        return ::testing::AssertionFailure() << "late by " << ms << " ms: " << err;
    return ::testing::AssertionSuccess();
}

TEST_F(Commission, ASensorAnsweringAfterItsTimeOutFailsThereAndLendsNoReplyToAnother)
{
    // Sensor 1 answers 100 ms after the time-out of 150 ms; its neighbours are healthy.
    AddMixedLine();
    // faultArg 250 puts the reply 250 ms after the request, 100 ms past the 150 ms time-out. The
    // accepted range of N leaves room for a busy machine.
    line.Update(1, [](SimSensor& s) { s.fault = Fault::Late; s.faultArg = 250; });
    const std::string timeout = "150";
    for (const char* command : {"status", "info", "identify"}) {
        SCOPED_TRACE(command);
        const Outcome o = Run({command, "COM3", "1", "--timeout", timeout});
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_EQ(o.out, "");
        // One line of error that names the late answer instead of a bare lack of answer.
        EXPECT_TRUE(NamesLateAnswer(o.err, "COM3 address 1: ", 90, 200));
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }

    // The scan neither lists the late sensor nor the silent address after it.
    Outcome o = Run({"scan", "COM3", "--timeout", timeout});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "COM3\t7\t17\tTORVAN-200(compatibility)\nCOM3\t12\t32\tTransmitter\nCOM3\t17\t22\tTORVAN-B100\n");
    EXPECT_TRUE(NamesLateAnswer(o.err, "COM3 address 1: ", 90, 250));

    // A restore fails at the late sensor and restores its neighbour.
    Backup b;
    b.port = "COM3";
    // The file asks step 9 of sensor 7, which holds 4, so sensor 7 takes the one write; sensor 1
    // never gets that far.
    b.sensors = {{1, 42, "TORVAN-A100", 2, 3, 1, 2, 0, 3, 0}, {7, 17, "", 1, 0, 0, 4, 1, 9, 0}};
    const std::string file = dir + "/line.json";
    std::ofstream(file) << BackupToJson(b);
    line.ClearHeard();
    o = Run({"restore", file, "--timeout", timeout});
    EXPECT_EQ(o.status, 1);
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    EXPECT_EQ(Split(lines[0], '\t')[1], "failed");
    // The row's third field names the step that failed, identify, followed by the late answer.
    EXPECT_TRUE(NamesLateAnswer(lines[0], "identify: ", 90, 200));
    EXPECT_EQ(Split(lines[1], '\t')[1], "restored") << lines[1];
    EXPECT_EQ(HeardWrites().size(), 1u);
    EXPECT_EQ(line.Sensor(7)->thresholdStep, 9);
}

TEST_F(Commission, BackupAndReportNameEveryAddressWhereSomethingAnswersBadly)
{
    line.AddSensor(KnownReceiver(1));
    // Sensor 1 is healthy and out of alarm, so its report row carries no check verdict.
    line.Update(1, [](SimSensor& s) { s.alarm = false; });
    const std::pair<int, SimSensor> faulty[] = {
        {5, KnownReceiver(5)}, {6, KnownReceiver(6)}, {9, KnownReceiver(9)}, {11, KnownReceiver(11)}};
    for (const auto& [address, sensor] : faulty)
        line.AddSensor(sensor);
    // Four ways of answering badly: a wrong check, a reply cut to 5 bytes, noise, and a bad
    // letter. Each address must be named in the errors.
    line.Update(5, [](SimSensor& s) { s.fault = Fault::BadCheck; });
    line.Update(6, [](SimSensor& s) { s.fault = Fault::Short; s.faultArg = 5; });
    line.Update(9, [](SimSensor& s) { s.fault = Fault::Noise; s.faultArg = 3; });
    line.Update(11, [](SimSensor& s) { s.fault = Fault::BadLetter; });

    // An earlier backup stays as it was.
    const std::string file = dir + "/line.json";
    std::ofstream(file) << "the backup of last year\n";
    Outcome o = Run({"backup", "COM3", "-o", file, "--timeout", kProbeTimeout});
    EXPECT_EQ(o.status, 1);
    // A failed backup writes nothing over the existing file.
    EXPECT_EQ(ReadAll(file), "the backup of last year\n");
    for (const char* where : {"COM3 address 5: ", "COM3 address 6: ", "COM3 address 9: ", "COM3 address 11: "})
        EXPECT_NE(o.err.find(where), std::string::npos) << where << " in " << o.err;
    EXPECT_NE(o.err.find("COM3 address 6: something answers, but only with a short reply (5 of 8 bytes)"),
              std::string::npos) << o.err;
    // The healthy sensor is never named in the errors.
    EXPECT_EQ(o.err.find("address 1:"), std::string::npos) << o.err;

    // The report holds a row to check for each of them.
    const std::string csv = dir + "/report.csv";
    // The report is still written, with status 1 and a row for each address where something
    // answered.
    o = Run({"report", "COM3", "-o", csv, "--timeout", kProbeTimeout});
    EXPECT_EQ(o.status, 1);
    const auto rows = Lines(ReadAll(csv));
    ASSERT_EQ(rows.size(), 6u) << ReadAll(csv);
    const char* addresses[] = {"1", "5", "6", "9", "11"};
    for (size_t i = 0; i < 5; ++i) {
        const auto fields = Split(rows[i + 1], ',');
        EXPECT_EQ(fields[0], addresses[i]);
        // Only the healthy sensor's verdict does not start with "check:".
        EXPECT_EQ(fields.back().rfind("check:", 0), i == 0 ? std::string::npos : 0u) << rows[i + 1];
    }
}

TEST_F(Commission, AnAdapterUnpluggedMidwayAndALostEchoAreToldAsSuch)
{
    line.AddSensor(KnownReceiver(1));
    {
        // Unplugged while waiting for a slow answer.
        line.Update(1, [](SimSensor& s) { s.fault = Fault::Late; s.faultArg = 1500; });
        Child child({"status", "COM3", "1", "--timeout", "3000"}, dir);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Unplugs only once a request was heard, so the loss comes while veltctl waits for the
        // answer.
        while (line.Heard().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        line.Unplug();
        const Outcome o = child.Wait(std::chrono::seconds(20));
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find("the adapter is gone (unplugged?)"), std::string::npos) << o.err;
        // The error names the lost adapter and not a missing answer.
        EXPECT_EQ(o.err.find("no answer"), std::string::npos) << o.err;
    }
    std::string error;
    // The line is started again after the unplug, and the port list is set again to its device
    // path.
    ASSERT_TRUE(line.Start(&error)) << error;
    setenv("VELTCONFIG_PORTS", ("COM3=" + line.DevicePath()).c_str(), 1);
    line.Update(1, [](SimSensor& s) { s.fault = Fault::None; });
    // The settings write arrives, but its echo is lost: the sensor falls
    // silent once it has answered the status read before the write.
    line.SetTrace([this](const std::string& text) {
        // The hook runs for every trace line. The frame that matches makes the sensor silent from
        // then on, as the comment above describes.
        if (text.rfind("heard 19200: 01 02 03", 0) == 0)
            line.Update(1, [](SimSensor& s) { s.fault = Fault::Silent; });
    });
    const Outcome o = Run({"set", "COM3", "1", "threshold", "4", "--timeout", "100"});
    // The hook is removed so it cannot act on later traffic.
    line.SetTrace(nullptr);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("may have taken the change all the same: see veltctl status COM3 1"), std::string::npos)
        << o.err;
    // The write took effect although it was never confirmed, which is why the error points the
    // user to status.
    EXPECT_EQ(line.Sensor(1)->thresholdStep, 4);
}

TEST_F(Commission, WatchKeepsItsFileUntilTheSensorAnswersCountsEveryPollAndEndsOnTime)
{
    line.AddSensor(KnownReceiver(1));
    const std::string csv = dir + "/watch.csv";
    std::ofstream(csv) << "yesterday's watch\n";
    // COM8 maps to a device that does not exist, so watch cannot open that port.
    setenv("VELTCONFIG_PORTS", ("COM3=" + line.DevicePath() + ";COM8=/dev/veltconfig-missing").c_str(), 1);
    Outcome o = Run({"watch", "COM8", "1", "--csv", csv});
    EXPECT_EQ(o.status, 1);
    // The earlier CSV stays untouched when the port cannot be opened, and below, again when the
    // sensor never answers.
    EXPECT_EQ(ReadAll(csv), "yesterday's watch\n");
    line.Update(1, [](SimSensor& s) { s.fault = Fault::Silent; });
    o = Run({"watch", "COM3", "1", "--csv", csv, "--timeout", "50"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(ReadAll(csv), "yesterday's watch\n");
    line.Update(1, [](SimSensor& s) { s.fault = Fault::None; });

    // Not a moment shorter than asked.
    o = Run({"watch", "COM3", "1", "--seconds", "2"});
    ASSERT_EQ(o.status, 0) << o.err;
    // The summary gives the run time with one decimal, which must be at least the two seconds
    // asked for.
    const std::regex took(R"(seconds=(\d+\.\d))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(o.out, m, took)) << o.out;
    EXPECT_GE(std::stod(m[1]), 2.0);

    // Ctrl+C while a poll is on the line: that poll is finished and counted.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        line.ClearHeard();
        Child child({"watch", "COM3", "1", "--csv", csv}, dir);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Each run waits for one more row than the last: three polls, then four, five and six. The
        // 7 ms sleep lets Ctrl+C land at varied points of a poll, some while a request is on the
        // line.
        while (Lines(ReadAll(csv)).size() < static_cast<size_t>(4 + run) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        child.Signal(SIGINT);
        o = child.Wait(std::chrono::seconds(20));
        ASSERT_EQ(o.status, 0) << o.err;
        size_t statusRequests = 0;
        // Counts status requests only, the eight-byte query frames with the status sub-command,
        // leaving out identify and information frames.
        for (const auto& h : line.Heard())
            if (h.bytes.size() == 8 && h.bytes[1] == CmdQuery && h.bytes[2] == SubStatus)
                ++statusRequests;
        // Each status request heard is one poll in the summary and one CSV row, so a poll cut
        // short by Ctrl+C is neither lost nor counted twice.
        EXPECT_EQ(Lines(o.out)[0], "polls=" + std::to_string(statusRequests));
        EXPECT_EQ(Lines(ReadAll(csv)).size(), statusRequests + 1);
    }
}

// ---- the backup reader, in process ----

Backup OneSensorBackup()
{
    Backup b;
    b.toolVersion = "0.1.0";
    b.created = "2026-12-12T19:20:05+0000";
    b.seconds = 9.61;
    b.port = "COM12";
    // Two sensors at the edges of the ranges: addresses 0 and 31, letter 8, speed 2, threshold 15,
    // mode 3 and hardware variant 255, so a round trip covers extreme values.
    b.sensors = {{0, 10, "TORVAN-50(compatibility)", 1, 4, 0, 8, 2, 15, 3},
                 {31, 32, "Transmitter", 0, 0, 255, 1, 0, 0, 0}};
    return b;
}

TEST(BackupDocument, WrittenDocumentReadsBackTheSame)
{
    const Backup b = OneSensorBackup();
    const std::string text = BackupToJson(b);
    const BackupParse p = ParseBackup(text);
    ASSERT_TRUE(p.backup) << p.error;
    EXPECT_EQ(p.backup->toolVersion, b.toolVersion);
    EXPECT_EQ(p.backup->created, b.created);
    EXPECT_DOUBLE_EQ(p.backup->seconds, b.seconds);
    EXPECT_EQ(p.backup->port, b.port);
    ASSERT_EQ(p.backup->sensors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& x = p.backup->sensors[i];
        const auto& y = b.sensors[i];
        // std::tie compares all ten sensor fields in one expectation and prints both sides on a
        // mismatch.
        EXPECT_EQ(std::tie(x.address, x.typeCode, x.model, x.firmwareMajor, x.firmwareMinor, x.hardwareVariant,
                           x.letter, x.speed, x.threshold, x.mode),
                  std::tie(y.address, y.typeCode, y.model, y.firmwareMajor, y.firmwareMinor, y.hardwareVariant,
                           y.letter, y.speed, y.threshold, y.mode));
    }
    // The order of the members is free; metadata beyond the port may be left out.
    const BackupParse minimal = ParseBackup(
        R"({"sensors":[{"mode":0,"threshold":1,"speed":0,"letter":1,"hardwareVariant":1,"firmwareMinor":0,)"
        R"("firmwareMajor":1,"typeCode":41,"address":3}],"port":"COM1","formatVersion":1,"format":"veltctl backup"})");
    ASSERT_TRUE(minimal.backup) << minimal.error;
    EXPECT_EQ(minimal.backup->sensors[0].address, 3);
}

TEST(BackupDocument, DamagedDocumentsAreRefusedWithTheirReason)
{
    const std::string valid = BackupToJson(OneSensorBackup());
    // A pattern not found leaves the valid text, which the case then fails to refuse; the EXPECT
    // names that pattern.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case { std::string text, reason; };
    // Each case breaks one thing. The first sensor holds speed 2, threshold 15 and mode 3; the
    // second holds address 31, type 32 and letter 1, which is what the patterns search for.
    // 18446744073709551615 is 2^64 − 1 and must be refused as out of range rather than wrapped;
    // 1e30 must be refused as not whole.
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {"{\"format\": \"veltctl backup\"} trailing", "not JSON"},
        {std::string(10000, '[') + std::string(10000, ']'), "nested deeper"},
        {with("\"formatVersion\": 1", "\"formatVersion\": 2"), "\"formatVersion\" must be 1..1"},
        {with("\"port\": \"COM12\"", "\"port\": \"COM012\""), "COM1..COM100"},
        {with("\"port\": \"COM12\"", "\"port\": 12"), "\"port\" must be a text"},
        {with("\"seconds\": 9.61", "\"seconds\": -1"), "\"seconds\""},
        {with("\"address\": 31", "\"address\": 0"), "address 0 appears twice"},
        {with("\"address\": 31", "\"address\": 32"), "\"address\" must be 0..31"},
        {with("\"address\": 31", "\"address\": -1"), "\"address\" must be 0..31"},
        {with("\"address\": 31", "\"address\": 18446744073709551615"), "\"address\" must be 0..31"},
        {with("\"address\": 31", "\"address\": 1e30"), "whole number"},
        {with("\"address\": 31", "\"address\": null"), "whole number"},
        {with("\"letter\": 1", "\"letter\": \"1\""), "whole number"},
        {with("\"speed\": 2", "\"speed\": 3"), "\"speed\" must be 0..2"},
        {with("\"threshold\": 15", "\"threshold\": 16"), "\"threshold\" must be 0..15"},
        {with("\"mode\": 3", "\"mode\": 4"), "\"mode\" must be 0..3"},
        {with("\"typeCode\": 32", "\"typeCode\": 46"), "sensor 2: unknown type code 46"},
        {with("\"model\": \"Transmitter\"", "\"model\": 32"), "\"model\" must be a text"},
        {with("\"sensors\": [", "\"sensors\": [7, "), "sensor 1: not a JSON object"},
        {with("\"sensors\"", "\"sensorz\""), "missing the \"sensors\" list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        const BackupParse p = ParseBackup(c.text);
        EXPECT_FALSE(p.backup);
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << p.error;
        // No reason spans lines, so each fits the one-line error of restore.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
    // Every cut of a valid document is refused, none of them by an exception.
    for (size_t n = 0; n < valid.size() - 1; ++n)
        EXPECT_FALSE(ParseBackup(std::string_view(valid).substr(0, n)).backup) << n;
    // Bytes that are not text at all.
    std::string binary;
    // 512 bytes of varied values that form no JSON document.
    for (int i = 0; i < 512; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);
    EXPECT_FALSE(ParseBackup(binary).backup);
}

TEST(BackupDocument, ALineHoldsAtMostThirtyTwoSensors)
{
    Backup b = OneSensorBackup();
    b.sensors.clear();
    for (int address = 0; address < 32; ++address)
        b.sensors.push_back({address, 41, "TORVAN-A50", 1, 0, 1, 1 + address % 8, 0, address % 16, 0});
    const BackupParse full = ParseBackup(BackupToJson(b));
    ASSERT_TRUE(full.backup) << full.error;
    EXPECT_EQ(full.backup->sensors.size(), 32u);
    b.sensors.push_back(b.sensors.front());
    const BackupParse over = ParseBackup(BackupToJson(b));
    EXPECT_FALSE(over.backup);
    EXPECT_NE(over.error.find("more than 32 sensors"), std::string::npos) << over.error;
}

// ---- help and progress, in process ----

TEST(VeltctlHelp, EveryCommandExplainsItself)
{
    for (const char* command : {"ports", "identify", "info", "status", "scan", "set", "backup", "restore", "report",
                                "watch"}) {
        SCOPED_TRACE(command);
        std::ostringstream out, err;
        // In process: RunVeltctl writes to the given streams and returns the exit status, so help
        // needs no line at all.
        EXPECT_EQ(RunVeltctl({command, "--help"}, out, err), ExitOk);
        EXPECT_EQ(out.str().rfind(std::string("usage: veltctl ") + command, 0), 0u) << out.str();
        EXPECT_NE(out.str().find("Exit status"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
}

// Keeps veltctl's state in a temporary directory of its own. Unlike Commission it sets no port
// list in SetUp, so each test sets one.
class SearchProgress : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        std::system(("rm -rf '" + state + "'").c_str());
    }
    // Created when the fixture object is built, before SetUp points the state variable at it.
    std::string state = [] {
        char pattern[] = "/tmp/veltctl-state-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
};

TEST_F(Commission, WatchAllPollsEverySensorOfTheLineInTurn)
{
    AddMixedLine();
    const std::string csv = dir + "/watch-all.csv";
    // "all" polls every sensor found on the line. --timeout shortens the search that finds them.
    const Outcome o = Run({"watch", "COM3", "all", "--seconds", "3", "--csv", csv, "--timeout", kProbeTimeout});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = Lines(ReadAll(csv));
    ASSERT_GE(rows.size(), 12u) << ReadAll(csv);
    EXPECT_EQ(rows[0], "time,exchange,address,turn,result,typeCode,alarm,mode,letter,thresholdStep,signalValue,"
                       "receivedLevel,supplyState");
    // Each sensor's own values, whatever its turn: type code, letter and step.
    const std::map<std::string, std::vector<std::string>> own = {
        {"1", {"42", "4", "10"}}, {"7", {"17", "2", "4"}}, {"12", {"32", "4", ""}}, {"17", {"22", "6", "5"}}};
    std::map<std::string, int> count;
    std::string previousTurn;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto f = Split(rows[i], ',');
        ASSERT_EQ(f.size(), 13u) << rows[i];
        EXPECT_EQ(f[1], std::to_string(i));
        ASSERT_TRUE(own.count(f[2])) << rows[i];
        EXPECT_EQ(f[4], "ok") << rows[i];
        // Sensor 1 is the one shown; every other sensor is polled in rotation.
        EXPECT_EQ(f[3], f[2] == "1" ? "shown" : "rotation") << rows[i];
        EXPECT_EQ(f[5], own.at(f[2])[0]) << rows[i];
        EXPECT_EQ(f[8], own.at(f[2])[1]) << rows[i];
        if (f[2] != "12") {
            EXPECT_EQ(f[9], own.at(f[2])[2]) << rows[i];
        }
        // The first receiver keeps every second exchange.
        EXPECT_FALSE(previousTurn == "rotation" && f[3] == "rotation") << "row " << i;
        previousTurn = f[3];
        ++count[f[2]];
    }
    // With rotation never twice in a row, sensor 1 has at least as many exchanges as all the
    // others together, less one. For example R S R S R gives 2 against 3.
    EXPECT_GE(count["1"], count["7"] + count["12"] + count["17"] - 1);
    EXPECT_GE(count["7"], 2);
    EXPECT_GE(count["17"], 2);
    // The transmitter once a second: at most four times in three seconds.
    EXPECT_GE(count["12"], 1);
    EXPECT_LE(count["12"], 4);
    const auto summary = Lines(o.out);
    ASSERT_GE(summary.size(), 8u) << o.out;
    EXPECT_EQ(summary[0], "sensors=4");
    EXPECT_EQ(summary[1], "shown=1");
    EXPECT_EQ(summary[2], "exchanges=" + std::to_string(rows.size() - 1));
    // The fourth line gives the shown sensor's own counts, which must match its CSV rows.
    EXPECT_EQ(summary[3], "sensor 1: exchanges=" + std::to_string(count["1"]) + " failures=0 alarms=0");
}


TEST_F(SearchProgress, ShownOnStandardErrorOnlyWhenItIsATerminal)
{
    // The sensor sits at address 0 of a line never switched, so that its
    // reply is the first of each search: after an address where nobody
    // answered, a probe would take only a reply that begins within an eighth
    // of the time-out, which a busy machine may miss. 200 ms leave a 1200
    // baud reply (92 ms) a wide margin.
    line.AddSensor(Sensor(0, 41, 1200));
    setenv("VELTCONFIG_PORTS", ("COM3=" + line.DevicePath()).c_str(), 1);
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        line.Update(0, [](veltsim::SimSensor& s) { s.baud = 1200; });   // fresh from power-up
        // Each pass has its own state directory. The first pass's switch of the line is not
        // remembered by the second, so both passes search at 1200 first.
        setenv("XDG_STATE_HOME", (state + (terminal ? "/terminal" : "/plain")).c_str(), 1);
        std::ostringstream out, err;
        VeltctlTerminal t;
        // Only standard error counts as a terminal here.
        t.err = terminal;
        EXPECT_EQ(RunVeltctl({"scan", "--timeout", "200"}, out, err, t), ExitOk);
        EXPECT_EQ(out.str(), "COM3\t0\t41\tTORVAN-A50\n");
        if (!terminal) {
            EXPECT_EQ(err.str(), "");
            continue;
        }
        // The progress line shows the last address of the 1200 baud pass and the one sensor found.
        EXPECT_NE(err.str().find("searching COM3 at 1200 baud: address 31 of 31, found 1"), std::string::npos);
        // The progress line is wiped at the end.
        EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\033[K");
    }
    unsetenv("VELTCONFIG_PORTS");
}

} // namespace
