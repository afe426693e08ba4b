// Why a port will not open, in the window: under the manual search's result
// and under the automatic search's, for ports made to fail for real (not
// there, held by another program, no permission as an unprivileged user);
// and the port lists that follow adapters plugged in after the start.
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../HeldPort.h"
#include "../PtyPair.h"
#include "WindowFixture.h"
#include "link/PortDoctor.h"
#include "sim/SimLine.h"

namespace {

// Builds the settings text the window reads at start: the language number, two encoded sections
// whose second value is 1 when manual is set and 0 otherwise, and a COM section with Number=1;
// Settings(2, true), for example, gives Language=2 and that second value 1.
QByteArray Settings(int language, bool manual)
{
    return "[General]\nLanguage=" + QByteArray::number(language) +
           "\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
           "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=" +
           QByteArray(manual ? "1" : "0") + "\n[COM]\nNumber=1\n";
}

// The doctor lists the adapters plugged in; these tests expect none.
bool AdaptersPluggedIn()
{
    // A non-empty list means real adapters are present, and the tests that expect the closing "No
    // serial adapter is plugged in." line skip then.
    return !PresentAdapters().empty();
}

// Each test gives the window its ports through VELTCONFIG_PORTS and then builds it from fresh
// settings.
class PortDoctorWindow : public WindowFixture {
protected:
    void TearDown() override
    {
        WindowFixture::TearDown();
        // Cleared after every test, so a later test's window does not read ports left behind by
        // this one.
        unsetenv("VELTCONFIG_PORTS");
    }

    void Start(const std::string& ports, int language, bool manual)
    {
        // Set before MakeWindow so the window sees these ports when it is built; the overwrite
        // flag 1 replaces any value an earlier step set.
        setenv("VELTCONFIG_PORTS", ports.c_str(), 1);
        WriteSettings(Settings(language, manual));
        MakeWindow();
        window->show();
    }

    // Types the port into the editable box and the address into its field, then starts the manual
    // search as the Start button does; the address defaults to "1".
    void SearchAt(const QString& port, const QString& address = "1")
    {
        window->cbComPort->setEditText(port);
        window->edAddress->setText(address);
        window->btStartClick();
    }

    QStringList Items(const QComboBox* box) const
    {
        // Items are taken in the box's own order, so the comparisons below check the order as well
        // as the names.
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

TEST_F(PortDoctorWindow, ManualSearchSaysWhyThePortWouldNotOpen)
{
    if (AdaptersPluggedIn())
        GTEST_SKIP() << "adapters are plugged into this machine";
    // COM1 opens freely, COM2 is held with a lock, COM3 is held open without one, COM4 names a
    // path that does not exist, and COM9 is in no list at all.
    PtyPair free, locked, open;
    HeldPort lockHolder(locked.Path(), HeldPort::Locked);
    HeldPort openHolder(open.Path(), HeldPort::OpenOnly);
    const QString gone = "/tmp/veltconfig-window-no-such-device";
    const std::string ports = "COM1=" + free.Path() + ";COM2=" + locked.Path() + ";COM3=" + open.Path() +
                              ";COM4=" + gone.toStdString();
    const QString lockedPath = QString::fromStdString(locked.Path());
    const QString openPath = QString::fromStdString(open.Path());
    struct Case {
        int language;
        QString port;
        QString advice;   // empty: no advice shown
    };
    const QString noAdapters = "No serial adapter is plugged in.";
    const Case cases[] = {
        {0, "COM1", ""},   // it opens; nobody answers at address 1; nothing to explain
        {0, "COM2", lockedPath + " is in use by sleep (process " + QString::number(lockHolder.Pid()) +
                        "). Close that program and try again."},
        {0, "COM3", openPath + " is in use by sleep (process " + QString::number(openHolder.Pid()) +
                        "). Close that program and try again."},
        {0, "COM4", gone + " is not there: the adapter is not plugged in.\n" + noAdapters},
        {0, "COM9", "COM9 is not there: the adapter is not plugged in.\n" + noAdapters},
        {2, "COM4", gone + " ist nicht vorhanden: der Adapter ist nicht eingesteckt.\n" +
                        "Kein serieller Adapter ist eingesteckt."},
        {4, "COM2", lockedPath + " používá program sleep (proces " + QString::number(lockHolder.Pid()) +
                        "). Zavřete ho a zkuste to znovu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString() + " language " + std::to_string(c.language));
        // The previous case's window is destroyed before the next one is made, so each case starts
        // with its own language and settings.
        window.reset();
        StaticStart();
        Start(ports, c.language, true);
        SearchAt(c.port);
        // The described result stays; the reason comes under it.
        EXPECT_EQ(window->lbDetectSensor->text(), msgSearchNotFoundManual);
        EXPECT_EQ(window->lbPortAdvice->text(), c.advice);
        EXPECT_EQ(window->lbPortAdvice->isVisibleTo(window.get()), !c.advice.isEmpty());
        if (!c.advice.isEmpty()) {
            // The advice must stand below the result label, so the result is still read first.
            EXPECT_GT(window->lbPortAdvice->y(), window->lbDetectSensor->y());
        }
        // Another port is another question: the advice goes.
        window->cbComPort->setEditText("COM1");
        EXPECT_FALSE(window->lbPortAdvice->isVisibleTo(window.get()));
    }
}

TEST_F(PortDoctorWindow, NoPortAtAllSaysSo)
{
    // An empty port list leaves COM0 in the box, and the manual search answers with msgBadComPort
    // plus the no-adapter line.
    Start("", 0, true);   // the system offers no port
    EXPECT_EQ(window->cbComPort->currentText(), "COM0");
    window->btStartClick();
    EXPECT_EQ(window->lbDetectSensor->text(), msgBadComPort);
    EXPECT_EQ(window->lbPortAdvice->text(), "No serial adapter is plugged in.");

    // The second half rebuilds the window in automatic mode with the same empty list.
    window.reset();
    StaticStart();
    Start("", 0, false);
    window->TimerSearchTimer();
    EXPECT_EQ(window->lbSearch->text(), msgSearchNotFoundAuto);
    EXPECT_EQ(window->lbSearchAdvice->text(), "No serial adapter is plugged in.");
    EXPECT_TRUE(window->lbSearchAdvice->isVisibleTo(window.get()));
}

TEST_F(PortDoctorWindow, AutomaticSearchExplainsEveryPortThatWouldNotOpen)
{
    if (AdaptersPluggedIn())
        GTEST_SKIP() << "adapters are plugged into this machine";
    PtyPair locked;
    HeldPort holder(locked.Path(), HeldPort::Locked);
    const QString gone = "/tmp/veltconfig-window-unplugged";
    // The advice gives one line per failing port, in the order of the list (COM2, then COM6), and
    // then the no-adapter line.
    Start("COM2=" + locked.Path() + ";COM6=" + gone.toStdString(), 0, false);
    window->TimerSearchTimer();
    EXPECT_EQ(window->lbSearch->text(), msgSearchNotFoundAuto);
    const QString expected = QString::fromStdString(locked.Path()) + " is in use by sleep (process " +
                             QString::number(holder.Pid()) + "). Close that program and try again.\n" + gone +
                             " is not there: the adapter is not plugged in.\n" +
                             "No serial adapter is plugged in.";
    EXPECT_EQ(window->lbSearchAdvice->text(), expected);
    EXPECT_TRUE(window->lbSearchAdvice->isVisibleTo(window.get()));
    EXPECT_GT(window->lbSearchAdvice->y(), window->lbSearch->y());
    // After a failed automatic search the button for searching again stays reachable.
    EXPECT_TRUE(window->btReSearch->isVisibleTo(window.get()));
}

TEST_F(PortDoctorWindow, PortListsFollowAdaptersPluggedInAfterTheStart)
{
    veltsim::SimLine line;
    std::string error;
    ASSERT_TRUE(line.Start(&error)) << error;
    veltsim::SimSensor s;
    s.address = 1;
    s.typeCode = 42;
    line.AddSensor(s);
    // A pty that stands for an adapter plugged in only after the window has started.
    PtyPair later;

    // Manual search: the list is read again when it opens; what is chosen stays.
    Start("COM1=" + line.DevicePath(), 0, true);
    EXPECT_EQ(Items(window->cbComPort), QStringList{"COM1"});
    SearchAt("COM1");
    ASSERT_EQ(window->lbDetectSensor->text(), msgSearchFound);
    // Changing the variable after the window exists stands for plugging in; opening the popup must
    // read the list again.
    setenv("VELTCONFIG_PORTS", ("COM1=" + line.DevicePath() + ";COM40=" + later.Path()).c_str(), 1);
    window->cbComPort->showPopup();
    EXPECT_EQ(Items(window->cbComPort), (QStringList{"COM1", "COM40"}));
    window->cbComPort->hidePopup();
    EXPECT_EQ(window->cbComPort->currentText(), "COM1");
    EXPECT_TRUE(window->btNext3->isEnabled());   // the sensor found stays found
    EXPECT_EQ(window->lbDetectSensor->text(), msgSearchFound);
    // Pulled out again: gone from the list; the port offered first stays first.
    setenv("VELTCONFIG_PORTS", ("COM40=" + later.Path()).c_str(), 1);
    // COM1 has left the variable but stays at the head of the list next to COM40; when COM40 is
    // then given as COM12, COM12 takes its place.
    window->cbComPort->showPopup();
    EXPECT_EQ(Items(window->cbComPort), (QStringList{"COM1", "COM40"}));
    setenv("VELTCONFIG_PORTS", ("COM12=" + later.Path()).c_str(), 1);
    window->cbComPort->showPopup();
    EXPECT_EQ(Items(window->cbComPort), (QStringList{"COM1", "COM12"}));
    window->cbComPort->hidePopup();

    // Automatic search: the list is taken when the search starts, not when
    // the window was made. (A fresh line: the first now runs at 19200 baud.)
    window.reset();
    // Dropped so the sensor found in the manual half does not carry over into the automatic
    // search.
    sensorRecord.reset();
    veltsim::SimLine fresh;
    ASSERT_TRUE(fresh.Start(&error)) << error;
    fresh.AddSensor(s);
    StaticStart();
    Start("", 0, false);
    // Set after the window is made and before the search, so the search must read the list when it
    // starts; activeComNumber 5 shows that COM5 was the port used.
    setenv("VELTCONFIG_PORTS", ("COM5=" + fresh.DevicePath()).c_str(), 1);
    window->TimerSearchTimer();
    EXPECT_EQ(window->lbSearch->text(), msgSearchFound);
    EXPECT_EQ(activeComNumber, 5);
    EXPECT_FALSE(window->lbSearchAdvice->isVisibleTo(window.get()));
}

// ---- no permission, as the unprivileged user nobody ----

// Runs only inside the child process as nobody (see below): disabled in
// ordinary runs.
TEST_F(PortDoctorWindow, DISABLED_NoPermissionIsExplainedToTheUser)
{
    // Only the child run started below sets this variable; in an ordinary run it is empty and the
    // test skips.
    const QString device = qEnvironmentVariable("VELTCONFIG_TEST_DENIED_DEVICE");
    if (device.isEmpty())
        GTEST_SKIP() << "runs as another user from NoPermissionAsAnUnprivilegedUser";
    Start("COM4=" + device.toStdString(), 0, true);
    SearchAt("COM4");
    EXPECT_EQ(window->lbDetectSensor->text(), msgSearchNotFoundManual);
    EXPECT_EQ(window->lbPortAdvice->text(),
              "No permission to open " + device + ": only the group dialout may use it.\n"
              "Join that group: sudo usermod -aG dialout $USER, then log out and log in again.");
}

TEST_F(PortDoctorWindow, NoPermissionAsAnUnprivilegedUser)
{
    // Root is needed to change the device's owner and to start the child as another user.
    if (geteuid() != 0 || !getpwnam("nobody") || !getgrnam("dialout") || !getgrnam("nogroup"))
        GTEST_SKIP() << "needs root, the user nobody and the groups dialout and nogroup";
    PtyPair denied;
    // Owner root, group dialout, mode 0660: read and write for owner and group only, so nobody
    // outside dialout cannot open it.
    ASSERT_EQ(chown(denied.Path().c_str(), 0, getgrnam("dialout")->gr_gid), 0);
    ASSERT_EQ(chmod(denied.Path().c_str(), 0660), 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTCONFIG_TEST_DENIED_DEVICE", QString::fromStdString(denied.Path()));
    // The offscreen platform lets the child make its window without a display; HOME, the working
    // directory and the dropped XDG_RUNTIME_DIR keep the child off the invoking user's
    // directories.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", "/tmp");
    env.remove("XDG_RUNTIME_DIR");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory("/tmp");
    child.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv reruns this same binary as nobody:nogroup with the extra groups cleared, so outside
    // dialout; the two gtest flags select only the disabled test and allow it to run.
    child.start("/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                                     QCoreApplication::applicationFilePath(),
                                     "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=PortDoctorWindow.DISABLED_NoPermissionIsExplainedToTheUser"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 alone would also follow a skip; the PASSED line for one test shows that
    // the child test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

} // namespace
