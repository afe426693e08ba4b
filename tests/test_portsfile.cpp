// Where the port list comes from when it is not the system's: the variable
// VELTCONFIG_PORTS, else the same key in veltconfig.conf (working directory,
// then the user folder, then the data folder), network addresses included;
// and the entries that cannot be read, named instead of dropped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "link/Veltline.h"

namespace fs = std::filesystem;

namespace {

// A working directory and a user folder of the test's own, no variable set;
// everything restored afterwards.
class PortsFile : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/velt-portsfile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "data" / "veltconfig");
        oldCwd_ = fs::current_path();
        fs::current_path(root_ / "work");
        Save("VELTCONFIG_PORTS", savedPorts_);
        Save("XDG_DATA_HOME", savedDataHome_);
        unsetenv("VELTCONFIG_PORTS");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override
    {
        fs::current_path(oldCwd_);
        Restore("VELTCONFIG_PORTS", savedPorts_);
        Restore("XDG_DATA_HOME", savedDataHome_);
        fs::remove_all(root_);
    }
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        if (const char* v = std::getenv(name))
            slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }
    void WriteWorking(const std::string& text) { std::ofstream(root_ / "work" / "veltconfig.conf") << text; }
    void WriteUser(const std::string& text) { std::ofstream(UserFile()) << text; }
    std::string UserFile() const { return (root_ / "data" / "veltconfig" / "veltconfig.conf").string(); }
    std::string WorkingFile() const { return (fs::current_path() / "veltconfig.conf").string(); }

    fs::path root_, oldCwd_;
    std::optional<std::string> savedPorts_, savedDataHome_;
};

std::vector<std::string> Devices()
{
    std::vector<std::string> out;
    for (const auto& e : ListSerialPorts())
        out.push_back(e.Name() + "=" + e.device);
    return out;
}

TEST_F(PortsFile, TheFirstFileThatHoldsTheKeyGivesThePorts)
{
    const auto candidates = PortsFileCandidates();
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], WorkingFile());
    EXPECT_EQ(candidates[1], UserFile());

    // The user folder of the menu entry, for a window started without a terminal.
    WriteUser("# the cabinets\nVELTCONFIG_PORTS=COM9=rfc2217://cabinet4.example:4001;COM3=/dev/ttyUSB0\n");
    EXPECT_EQ(Devices(), (std::vector<std::string>{"COM9=rfc2217://cabinet4.example:4001", "COM3=/dev/ttyUSB0"}));
    EXPECT_EQ(DeviceForPortNumber(9), "rfc2217://cabinet4.example:4001");
    EXPECT_EQ(DeviceForPortNumber(4), "");   // a number the setting does not list names no device

    // A file in the working directory without the key changes nothing ...
    WriteWorking("OTHER=1\n");
    EXPECT_EQ(Devices().size(), 2u);
    // ... one with it comes first; a value may stand in quotes.
    WriteWorking("VELTCONFIG_PORTS = \"COM7=tcp://10.0.0.7:4002\"\n");
    EXPECT_EQ(Devices(), (std::vector<std::string>{"COM7=tcp://10.0.0.7:4002"}));

    // The variable comes before every file.
    setenv("VELTCONFIG_PORTS", "COM1=/dev/pts/9", 1);
    EXPECT_EQ(Devices(), (std::vector<std::string>{"COM1=/dev/pts/9"}));
    EXPECT_TRUE(PortsProblems().empty());
}

TEST_F(PortsFile, EntriesThatCannotBeReadAreNamedWithWhereTheyStand)
{
    WriteWorking("VELTCONFIG_PORTS=COM9=rfc2217://cabinet4:4001;COM0=/dev/ttyUSB0;COM3=rfc2217://cabinet5;"
                 "ttyUSB1;COM9=/dev/ttyUSB2;COM4=;COM5=tcp://[::1]:4003\nnonsense line\n");
    // What can be read is offered ...
    EXPECT_EQ(Devices(), (std::vector<std::string>{"COM9=rfc2217://cabinet4:4001", "COM5=tcp://[::1]:4003"}));
    // ... and every other entry is named, with the file it stands in.
    const auto problems = PortsProblems();
    const std::string file = WorkingFile();
    const std::vector<std::string> expected{
        file + ":2: \"nonsense line\" cannot be read: not KEY=VALUE",
        file + ": \"COM0=/dev/ttyUSB0\" cannot be read: the port name is not COM1 to COM100",
        file + ": \"COM3=rfc2217://cabinet5\" cannot be read: not rfc2217://HOST:PORT or tcp://HOST:PORT",
        file + ": \"ttyUSB1\" cannot be read: not COMn=DEVICE",
        file + ": \"COM9=/dev/ttyUSB2\" cannot be read: COM9 is named twice",
        file + ": \"COM4=\" cannot be read: no device or address after =",
    };
    EXPECT_EQ(problems, expected);

    // From the variable, the variable is named.
    setenv("VELTCONFIG_PORTS", "COM2=/dev/pts/3;COM2x=/dev/pts/4", 1);
    EXPECT_EQ(PortsProblems(),
              (std::vector<std::string>{"VELTCONFIG_PORTS: \"COM2x=/dev/pts/4\" cannot be read: the port name is not COM1 to COM100"}));
}

} // namespace
