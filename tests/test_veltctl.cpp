// veltctl against a simulated line named through VELTCONFIG_PORTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SimFixture.h"
#include "cli/Veltctl.h"

namespace {

// Each test gets a line with three sensors, and a port list in which COM3 reaches that line and
// COM8 names a device path that the later tests expect to fail with "No such file".
class Veltctl : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        auto a = KnownReceiver(1);
        // The supply offset of this variant feeds the supplyVolts=21.24 worked out in the status
        // case below.
        a.hardwareVariant = 0;   // supply offset 2.16 V
        line.AddSensor(a);
        // This sensor answers only at 1200 baud: identify at address 12 succeeds with --baud 1200
        // and gets no answer without it.
        line.AddSensor(Sensor(12, 32, 1200));
        // Type code 20 is outside the model table, so identify prints an empty model and known=0.
        line.AddSensor(Sensor(20, 20));
        // Entries are name=path joined by ';'; the ports test expects them listed in this order.
        const std::string ports = "COM3=" + line.DevicePath() + ";COM8=/dev/veltconfig-missing";
        // The last argument 1 overwrites any value left by a test that set its own list.
        setenv("VELTCONFIG_PORTS", ports.c_str(), 1);
    }
    // Removing the variable keeps this port list from leaking into tests of other suites.
    void TearDown() override { unsetenv("VELTCONFIG_PORTS"); }

    // Clearing both streams first means each check sees only this call's output; the tests expect
    // status 0 for success, 1 for a failed exchange and 2 for a usage error.
    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return RunVeltctl(args, out, err);
    }

    std::ostringstream out, err;
};

// Output is compared whole, so key order and the trailing newline matter; with --level,
// receivedLevel replaces signalValue and levelFlag becomes 1.
TEST_F(Veltctl, CommandsPrintKeyValueLines)
{
    struct Case { std::vector<std::string> args; std::string expected; };
    const Case cases[] = {
        {{"identify", "COM3", "1"}, "typeCode=42\nmodel=TORVAN-A100\nknown=1\n"},
        {{"identify", "COM3", "20"}, "typeCode=20\nmodel=\nknown=0\n"},
        {{"identify", "COM3", "12", "--baud", "1200", "--timeout", "500"}, "typeCode=32\nmodel=Transmitter\nknown=1\n"},
        {{"info", "COM3", "1"}, "firmwareMajor=2\nfirmwareMinor=3\nhardwareVariant=0\n"},
        // Variant 0: offset 2.16 V; 100 raw = 100 * 5/1024 * 4 * 9.46 + 0.6 + 2.16 = 21.24 V.
        {{"status", "COM3", "1"},
         "thresholdStep=10\nspeed=1\nmode=0\nletter=3\nalarm=1\nlevelFlag=0\nsignalValue=77\n"
         "supplyState=3\nsupplyRaw=100\nsupplyVolts=21.24\n"},
        {{"status", "--level", "COM3", "1"},
         "thresholdStep=10\nspeed=1\nmode=0\nletter=3\nalarm=1\nlevelFlag=1\nreceivedLevel=128\n"
         "supplyState=3\nsupplyRaw=100\nsupplyVolts=21.24\n"},
    };
    for (const auto& c : cases) {
        // On failure the trace names the argument list, so a failing case is identifiable within
        // the loop.
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args), 0) << err.str();
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST_F(Veltctl, JsonCarriesTheSameValuesAsTheKeyValueLines)
{
    // Every command that prints key=value lines prints the same as one JSON
    // object with --json; numbers stay numbers.
    const std::vector<std::vector<std::string>> commands = {
        {"identify", "COM3", "1"}, {"identify", "COM3", "20"}, {"info", "COM3", "1"},
        {"status", "COM3", "1"},   {"status", "COM3", "1", "--level"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The plain key=value run comes first; its lines are kept before the same command is run
        // again with --json.
        ASSERT_EQ(Run(args), 0) << err.str();
        std::istringstream lines(out.str());
        auto withJson = args;
        withJson.push_back("--json");
        ASSERT_EQ(Run(withJson), 0) << err.str();
        const auto json = nlohmann::json::parse(out.str());
        size_t keys = 0;
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            // Splitting at the first '=' keeps an empty value such as "model=" as the empty
            // string.
            const std::string key = line.substr(0, eq), text = line.substr(eq + 1);
            ASSERT_TRUE(json.contains(key)) << key;
            ++keys;
            // Strings must match the text exactly; numbers are compared through stod, so "21.24"
            // matches the JSON number 21.24.
            if (json[key].is_string())
                EXPECT_EQ(json[key].get<std::string>(), text) << key;
            else
                EXPECT_DOUBLE_EQ(json[key].get<double>(), std::stod(text)) << key;
        }
        // Matching the count rules out JSON keys that have no key=value line.
        EXPECT_EQ(json.size(), keys);
    }
}

TEST_F(Veltctl, VersionModelsAndTheEndOfOptions)
{
    ASSERT_EQ(Run({"--version"}), 0);
    const std::string version = out.str();
    EXPECT_EQ(version.rfind("veltctl ", 0), 0u);
    // The version is exactly one line that starts with "veltctl ".
    EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 1);

    // The model table: every known code once, with its model and family.
    ASSERT_EQ(Run({"models"}), 0);
    const std::string table = out.str();
    // Twenty lines, one for each known type code, with tab-separated code, model and family; an
    // unnamed code has an empty model.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 20);
    for (const char* line : {"10\tTORVAN-50(compatibility)\tcompatibility\n", "22\tTORVAN-B100\tB series\n",
                             "32\tTransmitter\ttransmitter\n", "35\t\tunnamed\n", "45\tTORVAN-A500\tA series\n"})
        EXPECT_NE(table.find(line), std::string::npos) << line;
    ASSERT_EQ(Run({"models", "--json"}), 0);
    const auto models = nlohmann::json::parse(out.str());
    // The JSON array keeps the table's order: code 10 first, TORVAN-A500 last.
    ASSERT_EQ(models.size(), 20u);
    EXPECT_EQ(models[0]["typeCode"], 10);
    EXPECT_EQ(models[19]["model"], "TORVAN-A500");

    // After "--" nothing is an option.
    EXPECT_EQ(Run({"identify", "--", "COM3", "1"}), 0) << err.str();
    EXPECT_EQ(out.str().rfind("typeCode=42\n", 0), 0u);
    // After "--" the word --json is taken as the address and refused as a usage error.
    EXPECT_EQ(Run({"identify", "COM3", "--", "--json"}), 2);
    EXPECT_NE(err.str().find("the address must be a number from 0 to 31, not --json"), std::string::npos) << err.str();
}

// Each refused time-out is one below, or under, the stated minimum, 92 ms at 1200 baud and 6 ms at
// 19200. scan, backup and an explicit --baud 1200 use the slower rate; status without --baud uses
// 19200.
TEST_F(Veltctl, ATimeOutShorterThanTheWireTimeIsRefusedBeforeTheLineIsTouched)
{
    struct Case { std::vector<std::string> args; std::string reason; };
    const Case cases[] = {
        {{"scan", "--timeout", "91"}, "at 1200 baud (92 ms at least)"},
        {{"backup", "COM3", "--timeout", "60"}, "at 1200 baud (92 ms at least)"},
        {{"identify", "COM3", "1", "--baud", "1200", "--timeout", "91"}, "at 1200 baud (92 ms at least)"},
        {{"status", "COM3", "1", "--timeout", "5"}, "at 19200 baud (6 ms at least)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
    // An empty record shows that every refusal happened before any byte was written.
    EXPECT_TRUE(line.Heard().empty());
    // The wire time itself is enough: the request goes out. Whether the
    // simulated sensor's answer then makes those 6 ms depends on how busy
    // the machine is, so the answer is not judged here.
    EXPECT_NE(Run({"identify", "COM3", "1", "--timeout", "6"}), ExitUsage) << err.str();
    EXPECT_EQ(err.str().find("ms at least"), std::string::npos) << err.str();
    const auto identify = IdentifyFrame(1);
    // The simulated line records frames on its own, so the check waits for the request to appear.
    ASSERT_TRUE(WaitFor([&] { return !line.Heard().empty(); }));
    EXPECT_EQ(line.Heard()[0].bytes, std::vector<uint8_t>(identify.begin(), identify.end()));
    // Without --baud the request goes out at 19200 baud.
    EXPECT_EQ(line.Heard()[0].baud, 19200);
}

TEST_F(Veltctl, PortsListsTheConfiguredLines)
{
    EXPECT_EQ(Run({"ports"}), 0);
    // A configured port is listed even when its device is missing.
    EXPECT_EQ(out.str(), "COM3\t" + line.DevicePath() + "\nCOM8\t/dev/veltconfig-missing\n");
}

TEST_F(Veltctl, TracePrintsEveryFrameOnStandardError)
{
    // status first asks for device information and then for status, so four frames appear: two
    // requests, each followed by its reply.
    EXPECT_EQ(Run({"--trace", "status", "COM3", "1"}), ExitOk);
    std::vector<std::string> lines;
    std::istringstream in(err.str());
    for (std::string l; std::getline(in, l);)
        lines.push_back(l.substr(std::min<size_t>(l.size(), 12)));   // without the time
    const std::vector<std::string> expected{
        " \u2192 01 02 02 00 00 00 00 D0  info request, address 1",
        " \u2190 01 42 02 02 03 00 00 46  info reply: firmware=2.3 hardware=0",
        " \u2192 01 02 03 00 00 00 00 1D  status request, address 1",
        " \u2190 01 42 03 1A CB 4D 64 CF  status reply: alarm=1 signal=77 threshold=10",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_NE(out.str().find("signalValue=77"), std::string::npos);   // the output is unchanged

    // A sensor that does not answer: the time-out is in the trace too.
    EXPECT_EQ(Run({"--trace", "identify", "COM3", "5", "--timeout", "50"}), ExitNoAnswer);
    EXPECT_NE(err.str().find("no reply (time-out)"), std::string::npos);

    // --trace is accepted only before the command name.
    EXPECT_EQ(Run({"status", "--trace", "COM3", "1"}), ExitUsage);
    EXPECT_NE(err.str().find("--trace goes before the command"), std::string::npos);
}

TEST_F(Veltctl, UsageErrorsAndFailuresHaveTheirExitStatus)
{
    line.AddSensor(Sensor(5, 41));
    // With this fault the sensor's status reply fails with "bad check byte" instead of timing out.
    line.Update(5, [](veltsim::SimSensor& s) { s.fault = veltsim::Fault::BadCheck; });
    struct Case { std::vector<std::string> args; int status; std::string reason; };
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"identify", "COM3"}, 2, "port and an address"},
        {{"identify", "COM3", "32"}, 2, "0 to 31"},
        {{"identify", "COM3", "-1"}, 2, "0 to 31"},
        {{"identify", "COM3", "x"}, 2, "0 to 31"},
        {{"identify", "COM9", "1"}, 2, "not in the port list"},
        {{"identify", "COM3", "1", "--baud", "9600"}, 2, "--baud"},
        {{"identify", "COM3", "1", "--timeout"}, 2, "--timeout"},
        {{"identify", "COM3", "1", "--level"}, 2, "--level"},
        {{"ports", "COM3"}, 2, "no arguments"},
        {{"identify", "COM3", "4"}, 1, "no answer"},
        {{"status", "COM3", "5"}, 1, "bad check byte"},
        {{"identify", "COM3", "12"}, 1, "no answer"},    // the transmitter listens at 1200 baud
        {{"identify", "COM8", "1"}, 1, "No such file"},
        {{"ports", "--check", "COM3"}, 2, "no arguments"},
        {{"ports", "--level"}, 2, "only --check"},
        {{"status", "COM3", "1", "--check"}, 2, "--check goes with ports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Run(c.args), c.status);
        // Each failure must end within 2 s, so no case may hang on the line.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        const std::string reason = err.str();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // One line of reason; a port that does not open adds what to do about it.
        const auto lines = std::count(reason.begin(), reason.end(), '\n');
        // A port that cannot be opened prints its reason plus a two-line hint about the missing
        // adapter, three lines in all.
        if (c.reason == "No such file") {
            EXPECT_NE(reason.find("\n  /dev/veltconfig-missing is not there: the adapter is not plugged in.\n"),
                      std::string::npos) << reason;
            EXPECT_EQ(lines, 3) << reason;
        } else {
            EXPECT_EQ(lines, 1) << reason;
        }
        // A failed command writes nothing to standard output.
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(Veltctl, PortCheckWithoutAnyPortSaysNoAdapterIsPluggedIn)
{
    // An empty port list is not an error for ports --check: status 0, empty output, and the notice
    // on standard error.
    setenv("VELTCONFIG_PORTS", "", 1);
    EXPECT_EQ(Run({"ports", "--check"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "veltctl: No serial adapter is plugged in.\n");
}

TEST_F(Veltctl, HelpPrintsUsage)
{
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("usage: veltctl"), std::string::npos);
}

} // namespace
