// Automatic search over every listed port and all 32 addresses.
#include <QApplication>
#include <QThread>

#include "app/Mainform.h"
#include "app/State.h"
#include "discovery/PortAdvice.h"
#include "discovery/Scan.h"
#include "platform/BusyCursor.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "ui/Texts.h"

namespace {

void CentreHorizontally(QWidget* w)
{
    w->adjustSize();
    w->move((w->parentWidget()->width() - w->width()) / 2, w->y());
}

} // namespace

void TfrmMain::TimerSearchTimer()
{
    BusyCursor busy;
    GetSerialPortList(portList);
    TimerSearch->stop();
    sensorFound = false;
    lbCountDevice->show();
    ShowPortAdvice(lbSearchAdvice, QString());
    lbSearch->show();
    pbSearch->show();
    SetCaption(lbSearch, msgSearching);
    CentreHorizontally(lbSearch);
    pbSearch->setValue(0);
    repaint();

    const std::vector<int> table = PortTable(portList);
    // The scan sets the line up itself: 1200 baud, no parity, one stop bit, 300 ms.
    cbAddress->clear();
    cbStepAddress->clear();
    LoadSoundPicture();
    LoadFlag(languageNumber);

    const int step = ProgressPerAddress(pbSearch->maximum(), static_cast<int>(table.size()));
    VELTDORSA1& r = *sensorRecord;
    ScanHooks hooks;
    hooks.portStarted = [this](int com) { StatusBar1->SetPanelText(2, "COM " + QString::number(com)); };
    // Ports that do not open, and why; ports that open, for a look at who else holds them.
    std::vector<PortDiagnosis> why;
    std::vector<std::pair<int, std::string>> opened;
    // The second look at a port, at the working speed: the port was looked at already.
    bool secondLook = false;
    hooks.beforeAddress = [this, step, &why, &opened, &secondLook](int address) {
        if (address == 0 && !secondLook) {
            if (comPort.IsOpen())
                opened.emplace_back(comPort.PortNumber(), comPort.DeviceName());
            else
                why.push_back(DiagnoseOpenFailure(comPort.PortNumber(), comPort.DeviceName(), comPort.LastErrno()));
        }
        if (btStopSearch->isEnabled()) {
            // Here a press of the stop button gets in.
            QThread::msleep(10);
            QApplication::processEvents();
        }
        pbSearch->setValue(std::min(pbSearch->value() + step, pbSearch->maximum()));
        repaint();
    };
    hooks.stopRequested = [] { return searchStopRequested; };
    hooks.skipped = [this](int) {
        cZone1->SetProgress(0);
        cZone1->SetForeColor(clGray);
    };
    // Whether anything answered on the port being scanned.
    bool heard = false;
    hooks.rejected = [&heard](int address) {
        heard = true;
        answered[address] = false;
    };
    // The window was closed while the scan let events in: end at this address.
    hooks.cancelled = [this] { return closeRequested; };
    hooks.hit = [this, &heard](int address, uint8_t typeCode) {
        heard = true;
        ++foundCount;
        answered[address] = true;
        sensorFound = true;
        const QString item = "  " + QString::number(address);
        cbAddress->addItem(item);
        cbAddress->setCurrentIndex(0);
        occupied[address] = true;
        cbStepAddress->addItem(item);
        cbStepAddress->setCurrentIndex(0);
        SetCaption(lbCountDevice, msgFoundPrefix + QString::number(foundCount));
        btStopSearch->setEnabled(true);
        (void)typeCode;   // the scan has shown the model already
    };
    // Port by port: at the probing speed, and when nothing at all answered
    // there, the whole port again at the working speed (the progress bar
    // goes over the port's share once more).
    ScanResult result;
    for (const int comNumber : table) {
        heard = false;
        secondLook = false;
        const int portStart = pbSearch->value();
        result = ScanPorts(comPort, portSettings, r, {comNumber}, hooks);
        if (result.found || result.cancelled)
            break;
        if (heard)
            continue;
        secondLook = true;
        pbSearch->setValue(portStart);
        // The same port at the working speed: sensors keep that speed, once
        // a search switched them, until they lose power, and then answer
        // nothing at the probing speed. Nothing is broadcast: with a hit the
        // channel stays open at the working speed, without one it is closed.
        result = ScanPorts(comPort, portSettings, r, {comNumber}, hooks, 300, WorkingSpeedCode, AfterHit::StayOpen);
        if (result.found || result.cancelled)
            break;
    }
    if (result.cancelled)
        return;   // the port is released; the closed window's end goes on from here
    if (result.found)
        SelectSensor();

    pbSearch->hide();
    lbCountDevice->hide();
    ShowOneOrManySensors();
    if (sensorFound) {
        SetCaption(lbSearch, msgSearchFound);
        CentreHorizontally(lbSearch);
        activeComNumber = result.comNumber;
        if (r.typeCode == TransmitterTypeCode) {
            ShowTransmitterOnlyView();
        } else {
            StartPollWorker();
            btNext2->setEnabled(true);
            btSetupWizard2->setEnabled(true);
            btStopSearch->setEnabled(false);
        }
    } else {
        SetFontColor(lbSearch, clRed);
        SetCaption(lbSearch, msgSearchNotFoundAuto);
        CentreHorizontally(lbSearch);
        btStopSearch->hide();
        btReSearch->show();
        for (const auto& [number, device] : opened) {
            PortDiagnosis d;
            d.number = number;
            d.device = device;
            d.holders = FindHolders(device);
            d.state = d.holders.empty() ? PortState::Ok : PortState::Busy;
            why.push_back(d);
        }
        QString advice = AdviceFor(why);
        if (table.empty())
            advice = msgPortNoAdapters;
        ShowPortAdvice(lbSearchAdvice, advice);
    }
    cbAddress->clearFocus();
    cbStepAddress->clearFocus();
    TimerSearch->stop();
    QThread::msleep(500);
    update();
}

void TfrmMain::btStopSearchClick()
{
    searchStopRequested = true;
}

void TfrmMain::btReSearchClick()
{
    settingsFile().WriteInteger("ReSearch", QString::fromUtf8("Тип"), 1);
    shell().StartSelf();
    close();
}

void TfrmMain::cbAddressChange(int)
{
    SelectSensor();
    ShowViewForSelectedSensor();
}
