// Why a port would not open, shown under the search result; and the manual
// search's port list, read again whenever it is opened, so adapters plugged
// in after the start are offered.
#include <QPointer>
#include <QSignalBlocker>
#include <cstdio>

#include "discovery/PortAdvice.h"
#include "link/NetLine.h"
#include "link/Veltline.h"
#include "platform/Controls.h"
#include "ui/Texts.h"

namespace {

QString lineNotices;

} // namespace

void AddLineNotice(const QString& text)
{
    lineNotices += (lineNotices.isEmpty() ? QString() : QStringLiteral("\n")) + text;
}

void WatchPortNotices(QObject* window, std::function<void()> showNotices)
{
    lineNotices.clear();   // a window of its own starts without the notices of an earlier one
    for (const auto& problem : PortsProblems()) {
        std::fprintf(stderr, "veltconfig: %s\n", problem.c_str());
        AddLineNotice(QString::fromStdString(problem));
    }
    // Raised on the window thread, inside the search's Open.
    SetFixedSpeedNotice([window = QPointer<QObject>(window), showNotices = std::move(showNotices)](
                            int number, const std::string& device) {
        if (!window)
            return;   // the window is gone (the end of the program)
        const NetAddress address = ParseNetAddress(device);
        AddLineNotice(QString::fromStdString(FillPlaceholders(
            msgNetFixedSpeed.toStdString(), {"COM" + std::to_string(number), address.HostPort()})));
        showNotices();
    });
}

DoctorTexts WindowDoctorTexts()
{
    DoctorTexts t;
    t.noPermission = msgPortNoPermission.toStdString();
    t.joinGroup = msgPortJoinGroup.toStdString();
    t.logInAgain = msgPortLogInAgain.toStdString();
    t.ownerOnly = msgPortOwnerOnly.toStdString();
    t.busy = msgPortBusy.toStdString();
    t.locked = msgPortLocked.toStdString();
    t.missing = msgPortMissing.toStdString();
    t.adapters = msgPortAdapters.toStdString();
    t.noAdapters = msgPortNoAdapters.toStdString();
    t.failed = msgPortFailed.toStdString();
    t.netUnresolved = msgNetUnresolved.toStdString();
    t.netRefused = msgNetRefused.toStdString();
    t.netUnreachable = msgNetUnreachable.toStdString();
    t.netHeld = msgNetHeld.toStdString();
    t.netOptionRefused = msgNetOptionRefused.toStdString();
    t.netFixedSpeed = msgNetFixedSpeed.toStdString();
    return t;
}

QString AdviceFor(const std::vector<PortDiagnosis>& diagnoses)
{
    QStringList lines;
    const DoctorTexts texts = WindowDoctorTexts();
    for (const auto& d : diagnoses) {
        const std::string advice = DoctorAdvice(d, texts);
        if (!advice.empty())
            lines << QString::fromStdString(advice);
    }
    return lines.join('\n');
}

void ShowPortAdvice(TsLabel* label, const QString& advice)
{
    QString text = advice;
    if (!lineNotices.isEmpty()) {
        text = advice.isEmpty() ? lineNotices : advice + '\n' + lineNotices;
        if (!advice.isEmpty())
            lineNotices.clear();   // said with the advice: later results need not repeat it
    }
    label->setText(text);
    label->setVisible(!text.isEmpty());
    // Advice stands over everything (the search failed); notices alone stay
    // in their place, under the main view that a found sensor brings up.
    if (!advice.isEmpty())
        label->raise();
}

void RefreshPortList(TsComboBox* cbComPort)
{
    // The first item stays the port offered first; the listed ports follow.
    // What the box shows does not change, so a found sensor stays found.
    const QString shown = cbComPort->currentText();
    const bool selected = cbComPort->currentIndex() >= 0;
    const QString first = cbComPort->count() > 0 ? cbComPort->itemText(0) : QString();
    std::vector<std::string> ports;
    GetSerialPortList(ports);
    const QSignalBlocker block(cbComPort);
    cbComPort->clear();
    if (!first.isEmpty())
        cbComPort->addItem(first);
    for (const auto& name : ports)
        if (QString::fromStdString(name) != first)
            cbComPort->addItem(QString::fromStdString(name));
    const int index = selected ? cbComPort->findText(shown) : -1;
    cbComPort->setCurrentIndex(index);
    if (index < 0)
        cbComPort->setEditText(shown);
}
