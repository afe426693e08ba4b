// COM numbers, device paths and the port list, from the system or from
// VELTCONFIG_PORTS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "link/Veltline.h"

namespace {

// Sets or clears VELTCONFIG_PORTS for one test and restores it afterwards.
class PortsVariable {
public:
    // Saves any current value before changing it, so the destructor can put it back; a null value
    // unsets the variable for the test.
    explicit PortsVariable(const char* value)
    {
        if (const char* old = std::getenv("VELTCONFIG_PORTS"))
            saved_ = old;
        if (value)
            setenv("VELTCONFIG_PORTS", value, 1);
        else
            unsetenv("VELTCONFIG_PORTS");
    }
    ~PortsVariable()
    {
        if (saved_)
            setenv("VELTCONFIG_PORTS", saved_->c_str(), 1);
        else
            unsetenv("VELTCONFIG_PORTS");
    }

private:
    // Left empty when the variable was unset at construction, so the destructor unsets it again
    // instead of setting an empty string, which counts as a set variable.
    std::optional<std::string> saved_;
};

TEST(PortNames, SystemMappingAndTheRuleForNumbersOutOfRange)
{
    // With no variable, numbers 1 to 32 map to ttyS0 to ttyS31, 33 to 66 to ttyUSB0 to ttyUSB33,
    // and 67 to 100 to ttyACM0 to ttyACM33; for example 66 gives ttyUSB33. Any number outside 1 to
    // 100 falls back to /dev/ttyS4, the device of COM5.
    PortsVariable none(nullptr);
    struct Case { int number; std::string device; };
    const Case cases[] = {
        {1, "/dev/ttyS0"},   {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {66, "/dev/ttyUSB33"},
        {67, "/dev/ttyACM0"}, {100, "/dev/ttyACM33"},
        {5, "/dev/ttyS4"},   {0, "/dev/ttyS4"},     {101, "/dev/ttyS4"},  {-3, "/dev/ttyS4"},
        {100000, "/dev/ttyS4"},
    };
    for (const auto& c : cases) {
        PortSettings s;
        MakePortName(s, c.number);
        EXPECT_EQ(s.deviceName, c.device) << c.number;
    }
    // The mapping runs both ways for the system's devices.
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(PortNumberForDevice(DeviceForPortNumber(n)), n);
    // Paths off the scheme, past its ranges, or with no number after the prefix give 0.
    for (const char* outside : {"/dev/pts/3", "/dev/ttyUSB34", "/dev/ttyS", "/dev/ttySx", "/dev/ttyACM"})
        EXPECT_EQ(PortNumberForDevice(outside), 0) << outside;
}

TEST(PortNames, VariableReplacesTheMapping)
{
    // Entries are out of order on purpose, and the out-of-range fallback follows the listed COM5
    // here instead of ttyS4.
    PortsVariable ports("COM3=/dev/pts/4;COM7=/dev/ttyUSB0;COM5=/dev/pts/9");
    struct Case { int number; std::string device; };
    const Case cases[] = {
        {3, "/dev/pts/4"}, {7, "/dev/ttyUSB0"}, {5, "/dev/pts/9"},
        {0, "/dev/pts/9"}, {101, "/dev/pts/9"},   // out of range: what COM5 names
        {4, ""},                                  // not listed: no device
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceForPortNumber(c.number), c.device) << c.number;
}

TEST(PortList, ParsingTheVariable)
{
    struct Case { std::string value; std::vector<std::pair<int, std::string>> expected; };
    // A key with blanks inside is dropped, while blanks around a whole entry are trimmed. In the
    // long case, the rejected lowercase com1 does not claim number 1, so the later COM1 entry is
    // still taken.
    const Case cases[] = {
        {"COM3=/dev/pts/4;COM7=/dev/ttyUSB0", {{3, "/dev/pts/4"}, {7, "/dev/ttyUSB0"}}},
        {"COM7=/dev/b;COM3=/dev/a", {{7, "/dev/b"}, {3, "/dev/a"}}},        // order as given
        {" COM2 = /dev/x ; ;COM4=/dev/y;", {{4, "/dev/y"}}},                // space inside the key
        {"COM2=/dev/x; COM4=/dev/y ;", {{2, "/dev/x"}, {4, "/dev/y"}}},     // blanks around entries
        {"COM1=/dev/a;COM1=/dev/b", {{1, "/dev/a"}}},                       // first wins
        {"com1=/dev/a;COMX=/dev/b;COM=/dev/c;COM2/dev/d;COM3=;COM0=/dev/e;COM101=/dev/f;"
         "COM-1=/dev/g;COM100=/dev/h;COM1=/dev/pts/1",
         {{100, "/dev/h"}, {1, "/dev/pts/1"}}},
        {"", {}},
        {";;;", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto list = ParsePortsVariable(c.value);
        std::vector<std::pair<int, std::string>> got;
        for (const auto& e : list)
            got.emplace_back(e.number, e.device);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PortList, NamesComeFromTheVariableWhenSet)
{
    PortsVariable ports("COM7=/dev/pts/2;bogus;COM3=/dev/pts/1");
    // Seeded with a stale name to show the list is replaced, not appended to; the unreadable
    // "bogus" entry is skipped.
    std::vector<std::string> names{"stale"};
    GetSerialPortList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"COM7", "COM3"}));

    // An empty variable gives an empty list rather than the system's ports. Guards restore in
    // reverse order, so the value from before the test comes back last.
    PortsVariable empty("");
    GetSerialPortList(names);
    EXPECT_TRUE(names.empty());
}

TEST(PortList, SystemListOffersOnlyDevicesOfTheScheme)
{
    PortsVariable none(nullptr);
    const auto list = ListSerialPorts();
    // Whatever devices this machine has, each entry must map both ways, and numbers must rise
    // strictly, which also rules out duplicates.
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(PortNumberForDevice(list[i].device), list[i].number);
        EXPECT_EQ(DeviceForPortNumber(list[i].number), list[i].device);
        if (i > 0) {
            EXPECT_LT(list[i - 1].number, list[i].number);
        }
    }
}

} // namespace
