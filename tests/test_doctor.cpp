// Why a port will not open, made for real: a device that is not there, one
// that another process holds (locked, or merely open), one this user may not
// open; the holder found through /proc; the adapters listed by their
// /dev/serial/by-id names; and `veltctl ports --check` as an unprivileged
// user sees all of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include "HeldPort.h"
#include "PtyPair.h"
#include "cli/Veltctl.h"
#include "link/PortDoctor.h"
#include "ui/DoctorTexts.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder under /tmp that an unprivileged user may read.
class ScratchDir {
public:
    ScratchDir()
    {
        char name[] = "/tmp/veltconfig-doctor-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("mkdtemp");
        path_ = name;
        chmod(name, 0755);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string English(const PortDiagnosis& d)
{
    return DoctorAdvice(d, DoctorTextsOfSet(0));
}

class PortsVariable {
public:
    explicit PortsVariable(const std::string& value) { setenv("VELTCONFIG_PORTS", value.c_str(), 1); }
    ~PortsVariable() { unsetenv("VELTCONFIG_PORTS"); }
};

TEST(PortDoctor, StatesOfPortsMadeForReal)
{
    PtyPair free, locked, open;
    HeldPort lockHolder(locked.Path(), HeldPort::Locked);
    HeldPort openHolder(open.Path(), HeldPort::OpenOnly);
    const std::string gone = "/tmp/veltconfig-doctor-no-such-device";
    const std::string lockPid = std::to_string(lockHolder.Pid());
    const std::string openPid = std::to_string(openHolder.Pid());
    PortsVariable ports("COM1=" + free.Path() + ";COM2=" + locked.Path() + ";COM3=" + open.Path() + ";COM4=" + gone);
    DoctorPaths none;
    none.byIdDir = "/tmp/veltconfig-doctor-no-by-id";   // no adapters plugged in

    struct Case {
        SerialPortEntry entry;
        PortState state;
        std::string stateText;
        std::string advice;
    };
    const Case cases[] = {
        {{1, free.Path()}, PortState::Ok, "ok", ""},
        {{2, locked.Path()}, PortState::Busy, "busy by " + lockPid + " sleep",
         locked.Path() + " is in use by sleep (process " + lockPid + "). Close that program and try again."},
        // It opens, but the other program would talk on the line too.
        {{3, open.Path()}, PortState::Busy, "busy by " + openPid + " sleep",
         open.Path() + " is in use by sleep (process " + openPid + "). Close that program and try again."},
        {{4, gone}, PortState::Missing, "missing",
         gone + " is not there: the adapter is not plugged in.\nNo serial adapter is plugged in."},
        {{5, ""}, PortState::Missing, "missing",
         "COM5 is not there: the adapter is not plugged in.\nNo serial adapter is plugged in."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.Name());
        const PortDiagnosis d = DiagnosePort(c.entry, none);
        EXPECT_EQ(d.state, c.state);
        EXPECT_EQ(StateText(d), c.stateText);
        EXPECT_EQ(English(d), c.advice);
    }

    // The channel's own failure says the same, from the errno it left.
    VELTComPort port;
    PortSettings s;
    s.portNumber = 2;
    s.deviceName = locked.Path();
    port.Configure(s);
    ASSERT_NE(port.Open(), 0);
    const PortDiagnosis d = DiagnoseOpenFailure(2, locked.Path(), port.LastErrno(), none);
    EXPECT_EQ(StateText(d), "busy by " + lockPid + " sleep");

    // A free port is left free by the check: another program can take it.
    EXPECT_TRUE(FindHolders(free.Path()).empty());
    EXPECT_NO_THROW(HeldPort(free.Path(), HeldPort::Locked));
}

TEST(PortDoctor, LockHolderFromTheLockTableWhenItsDescriptorsAreHidden)
{
    // Another user's /proc/<pid>/fd cannot be read; /proc/locks and comm can.
    PtyPair pty;
    struct stat st{};
    ASSERT_EQ(stat(pty.Path().c_str(), &st), 0);
    ScratchDir proc;
    {
        std::ofstream locks(proc / "locks");
        char where[64];
        std::snprintf(where, sizeof where, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino));
        locks << "1: POSIX  ADVISORY  WRITE 555 00:1f:99 0 EOF\n"      // another file
              << "2: FLOCK  ADVISORY  WRITE 4242 " << where << " 0 EOF\n"
              << "2: -> FLOCK  ADVISORY  WRITE 777 " << where << " 0 EOF\n";   // waiting, not holding
    }
    fs::create_directory(proc / "4242");
    std::ofstream(proc / "4242/comm") << "minicom\n";
    DoctorPaths paths;
    paths.procDir = proc.Path();
    const auto holders = FindHolders(pty.Path(), paths);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, 4242);
    EXPECT_EQ(holders[0].program, "minicom");
    // EBUSY is what an unprivileged open of an exclusive line gives.
    EXPECT_EQ(English(DiagnoseOpenFailure(7, pty.Path(), EBUSY, paths)),
              pty.Path() + " is in use by minicom (process 4242). Close that program and try again.");
    // Nobody found: the lock is named.
    paths.procDir = proc / "empty";
    EXPECT_EQ(English(DiagnoseOpenFailure(7, pty.Path(), EWOULDBLOCK, paths)),
              pty.Path() + " is locked by another program. Close it and try again.");
}

TEST(PortDoctor, MissingAdapterListsThoseThatArePluggedIn)
{
    PtyPair a, b;
    ScratchDir byId;
    fs::create_symlink(a.Path(), byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    fs::create_symlink(b.Path(), byId / "usb-Prolific_PL2303-if00-port0");
    fs::create_symlink("/dev/veltconfig-unplugged", byId / "usb-gone-if00-port0");   // left behind
    DoctorPaths paths;
    paths.byIdDir = byId.Path();
    // b is offered by its by-id path; a by its device; the missing port by a name.
    PortsVariable ports("COM3=" + a.Path() + ";COM5=" + (byId / "usb-Prolific_PL2303-if00-port0") +
                        ";COM9=/dev/ttyUSB7");

    const PortDiagnosis d = DiagnoseOpenFailure(9, "/dev/ttyUSB7", ENOENT, paths);
    EXPECT_EQ(d.state, PortState::Missing);
    EXPECT_EQ(English(d), "/dev/ttyUSB7 is not there: the adapter is not plugged in.\n"
                          "Adapters plugged in now: usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (COM3), "
                          "usb-Prolific_PL2303-if00-port0 (COM5)");
    EXPECT_EQ(ByIdName(a.Path(), paths), "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    EXPECT_EQ(ByIdName(byId / "usb-Prolific_PL2303-if00-port0", paths), "usb-Prolific_PL2303-if00-port0");
    EXPECT_EQ(ByIdName("/dev/ttyUSB7", paths), "");
    EXPECT_EQ(DiagnosePort({3, a.Path()}, paths).byId, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

    // An adapter the port list does not offer is listed without a number.
    unsetenv("VELTCONFIG_PORTS");
    PortsVariable only("COM9=/dev/ttyUSB7");
    EXPECT_EQ(English(DiagnoseOpenFailure(9, "/dev/ttyUSB7", ENODEV, paths)),
              "/dev/ttyUSB7 is not there: the adapter is not plugged in.\n"
              "Adapters plugged in now: usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0, usb-Prolific_PL2303-if00-port0");
}

TEST(PortDoctor, TextsInEverySetFillTheirPlaceholders)
{
    PortDiagnosis busy;
    busy.device = "/dev/ttyUSB0";
    busy.state = PortState::Busy;
    busy.holders = {{812, "ModemManager"}};
    for (int set = 0; set < 5; ++set) {
        SCOPED_TRACE(set);
        const std::string advice = DoctorAdvice(busy, DoctorTextsOfSet(set));
        EXPECT_NE(advice.find("/dev/ttyUSB0"), std::string::npos) << advice;
        EXPECT_NE(advice.find("ModemManager"), std::string::npos) << advice;
        EXPECT_NE(advice.find("812"), std::string::npos) << advice;
        EXPECT_EQ(advice.find('%'), std::string::npos) << advice;
    }
    EXPECT_EQ(FillPlaceholders("%2 and %1, %3 stays, 100%", {"a", "b"}), "b and a, %3 stays, 100%");
}

// ---- as an unprivileged user ----

struct Output {
    int status = -1;
    std::string out, err;
};

// Runs argv as the user nobody (group nogroup unless given, no other groups).
Output RunAsNobody(std::vector<std::string> args, const std::string& group = "nogroup",
                   const std::vector<std::string>& env = {})
{
    std::vector<std::string> full = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=" + group, "--clear-groups",
                                     "--", "/usr/bin/env"};
    full.insert(full.end(), env.begin(), env.end());
    full.insert(full.end(), args.begin(), args.end());
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        std::vector<char*> argv;
        for (auto& a : full)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    Output o;
    const auto drain = [](int fd) {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
        close(fd);
        return text;
    };
    o.out = drain(outPipe[0]);
    o.err = drain(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// A pty that only root and the group may open.
void GiveToGroup(const std::string& device, const char* group, mode_t mode)
{
    const struct group* g = getgrnam(group);
    ASSERT_NE(g, nullptr) << group;
    ASSERT_EQ(chown(device.c_str(), 0, g->gr_gid), 0);
    ASSERT_EQ(chmod(device.c_str(), mode), 0);
}

// The user nobody may not be able to reach the built veltctl: the checkout
// can lie in a folder only its owner may enter (as mktemp -d makes them).
// Each test runs a copy in a scratch folder that everyone may enter.
class AsNobody : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        if (!getpwnam("nobody") || !getgrnam("nogroup") || !getgrnam("dialout"))
            GTEST_SKIP() << "no user nobody or group nogroup/dialout";
        std::error_code ec;
        fs::copy_file(VELTCTL_PATH, veltctl, ec);
        ASSERT_FALSE(ec) << "copying " << VELTCTL_PATH << ": " << ec.message();
        ASSERT_EQ(chmod(veltctl.c_str(), 0755), 0);
    }

    ScratchDir bin;
    const std::string veltctl = bin / "veltctl";
};

TEST_F(AsNobody, VeltctlChecksEveryPort)
{
    PtyPair free, locked, denied;
    ScratchDir scratch;
    const std::string gone = scratch / "ttyUSB3";
    for (const auto* p : {&free, &locked})
        chmod(p->Path().c_str(), 0666);
    GiveToGroup(denied.Path(), "dialout", 0660);
    HeldPort holder(locked.Path(), HeldPort::Locked);   // root's program: its descriptors are hidden from nobody
    const std::string ports = "VELTCONFIG_PORTS=COM1=" + free.Path() + ";COM2=" + locked.Path() + ";COM3=" + gone +
                              ";COM4=" + denied.Path();
    const std::string pid = std::to_string(holder.Pid());

    const Output check = RunAsNobody({veltctl, "ports", "--check"}, "nogroup", {ports});
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_EQ(check.out, "COM1\t" + free.Path() + "\t-\tok\n" +
                         "COM2\t" + locked.Path() + "\t-\tbusy by " + pid + " sleep\n" +
                         "COM3\t" + gone + "\t-\tmissing\n" +
                         "COM4\t" + denied.Path() + "\t-\tno permission\n");
    EXPECT_EQ(check.err, "veltctl: COM2:\n  " + locked.Path() + " is in use by sleep (process " + pid +
                             "). Close that program and try again.\n"
                             "veltctl: COM3:\n  " + gone + " is not there: the adapter is not plugged in.\n"
                             "  No serial adapter is plugged in.\n"
                             "veltctl: COM4:\n  No permission to open " + denied.Path() +
                             ": only the group dialout may use it.\n"
                             "  Join that group: sudo usermod -aG dialout $USER, then log out and log in again.\n")
        << "(with no adapters under /dev/serial/by-id)";

    // The commands that open a port say the same.
    const Output identify = RunAsNobody({veltctl, "identify", "COM4", "1"}, "nogroup", {ports});
    EXPECT_EQ(identify.status, 1);
    EXPECT_NE(identify.err.find("sudo usermod -aG dialout $USER"), std::string::npos) << identify.err;
    const Output scan = RunAsNobody({veltctl, "scan", "COM2"}, "nogroup", {ports});
    EXPECT_EQ(scan.status, 1);
    EXPECT_NE(scan.err.find("is in use by sleep (process " + pid + ")"), std::string::npos) << scan.err;
}

TEST_F(AsNobody, ModeAndMembershipChooseTheRemedy)
{
    PtyPair ownerOnly, notInSession;
    ASSERT_EQ(chmod(ownerOnly.Path().c_str(), 0600), 0);
    // nogroup is nobody's own group; this session runs in dialout instead.
    GiveToGroup(notInSession.Path(), "nogroup", 0660);
    // A device behind a folder this user may not enter: not even its mode can be read.
    PtyPair hidden;
    ScratchDir scratch;
    fs::create_directory(scratch / "closed");
    chmod((scratch / "closed").c_str(), 0700);
    fs::create_symlink(hidden.Path(), scratch / "closed/tty");
    const std::string ports = "VELTCONFIG_PORTS=COM1=" + ownerOnly.Path() + ";COM2=" + notInSession.Path() +
                              ";COM3=" + (scratch / "closed/tty");
    const Output o = RunAsNobody({veltctl, "ports", "--check"}, "dialout", {ports});
    EXPECT_EQ(o.out, "COM1\t" + ownerOnly.Path() + "\t-\tno permission\n" +
                     "COM2\t" + notInSession.Path() + "\t-\tno permission\n" +
                     "COM3\t" + (scratch / "closed/tty") + "\t-\terror: Permission denied\n");
    EXPECT_EQ(o.err, "veltctl: COM1:\n  No permission to open " + ownerOnly.Path() +
                         ": only its owner root may use it. Ask the administrator for access.\n"
                         "veltctl: COM2:\n  No permission to open " + notInSession.Path() +
                         ": only the group nogroup may use it.\n"
                         "  You are in the group nogroup already, but this session is not: log out and log in again.\n"
                         "veltctl: COM3:\n  " + (scratch / "closed/tty") + " cannot be opened: Permission denied\n");
}

} // namespace
