// veltctl against a simulated line named through VELTCONFIG_PORTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "SimFixture.h"
#include "cli/Veltctl.h"

namespace {

class Veltctl : public SimLineFixture {
protected:
    void SetUp() override
    {
        SimLineFixture::SetUp();
        auto a = KnownReceiver(1);
        a.hardwareVariant = 0;   // supply offset 2.16 V
        line.AddSensor(a);
        line.AddSensor(Sensor(12, 32, 1200));
        line.AddSensor(Sensor(20, 20));
        const std::string ports = "COM3=" + line.DevicePath() + ";COM8=/dev/veltconfig-missing";
        setenv("VELTCONFIG_PORTS", ports.c_str(), 1);
    }
    void TearDown() override { unsetenv("VELTCONFIG_PORTS"); }

    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return RunVeltctl(args, out, err);
    }

    std::ostringstream out, err;
};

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
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args), 0) << err.str();
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST_F(Veltctl, PortsListsTheConfiguredLines)
{
    EXPECT_EQ(Run({"ports"}), 0);
    EXPECT_EQ(out.str(), "COM3\t" + line.DevicePath() + "\nCOM8\t/dev/veltconfig-missing\n");
}

TEST_F(Veltctl, UsageErrorsAndFailuresHaveTheirExitStatus)
{
    line.AddSensor(Sensor(5, 41));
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
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        const std::string reason = err.str();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // One line of reason; a port that does not open adds what to do about it.
        const auto lines = std::count(reason.begin(), reason.end(), '\n');
        if (c.reason == "No such file") {
            EXPECT_NE(reason.find("\n  /dev/veltconfig-missing is not there: the adapter is not plugged in.\n"),
                      std::string::npos) << reason;
            EXPECT_EQ(lines, 3) << reason;
        } else {
            EXPECT_EQ(lines, 1) << reason;
        }
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(Veltctl, PortCheckWithoutAnyPortSaysNoAdapterIsPluggedIn)
{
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
