// Manual search: one port and one address that the user types; and the
// selection action that reads the chosen sensor into the record.
#include <QRegularExpressionValidator>
#include <QThread>

#include "adjust/ThresholdPart.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "discovery/PortAdvice.h"
#include "discovery/Scan.h"
#include "monitor/Levels.h"
#include "platform/BusyCursor.h"
#include "platform/Colors.h"
#include "ui/Texts.h"
#include "wizard/WizardPart.h"

namespace {

void Pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace

void TfrmMain::PrepareManualSearchPanel(int savedComNumber)
{
    // Only digits reach the address box, typed or pasted.
    if (!edAddress->validator())
        edAddress->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edAddress));
    std::vector<std::string> ports;
    GetSerialPortList(ports);
    cbComPort->clear();
    cbComPort->addItem("COM" + QString::number(savedComNumber));
    for (const auto& name : ports)
        if (ComNumberOfName(name) != savedComNumber)
            cbComPort->addItem(QString::fromStdString(name));
    cbComPort->setCurrentIndex(0);
    if (ports.empty()) {
        cbComPort->setCurrentIndex(-1);
        cbComPort->setEditText("COM0");
    }
    edAddress->setText("0");
}

void TfrmMain::cbComPortChange()
{
    btStart->setEnabled(true);
    btNext3->setEnabled(false);
    btSetupWizard3->setEnabled(false);
    SetCaption(lbDetectSensor, " ");
    ShowPortAdvice(lbPortAdvice, QString());
}

void TfrmMain::edAddressChange()
{
    cbComPortChange();
    const QString text = edAddress->text();
    if (text.isEmpty()) {
        edAddress->setText("0");
        edAddress->selectAll();
    } else if (text.toLongLong() >= 32) {
        edAddress->setText("31");
    }
}

void TfrmMain::btStartClick()
{
    // A search after a first success finds the worker polling: it waits
    // between two polls while the line is probed and switched. It polls again
    // only when this search found a receiver; after a failed search there is
    // no sensor to ask, so it stays paused (counting no failures) until a
    // later search succeeds.
    struct WorkerPause {
        TReqInfoThread* worker;
        bool resume = false;
        explicit WorkerPause(TReqInfoThread* w) : worker(w->Started() ? w : nullptr)
        {
            if (worker)
                worker->Pause();
        }
        ~WorkerPause()
        {
            if (worker && resume)
                worker->Resume();
        }
    } pause(pollWorker.get());
    BusyCursor busy;
    foundCount = 0;
    sensorFound = false;
    portSettings.speedCode = 0;
    portSettings.parityCode = 0;
    portSettings.stopBitsCode = 0;
    portSettings.timeout = 400;
    const int comNumber = ComNumberOfName(cbComPort->currentText().toStdString());
    portSettings.portNumber = comNumber;
    MakePortName(portSettings, comNumber);
    const auto centreResult = [this](const QString& text, TColor colour) {
        SetCaption(lbDetectSensor, text);
        SetFontColor(lbDetectSensor, colour);
        lbDetectSensor->adjustSize();
        lbDetectSensor->move((sPanel17->width() - lbDetectSensor->width()) / 2, lbDetectSensor->y());
    };
    SetCaption(lbDetectSensor, " ");
    ShowPortAdvice(lbPortAdvice, QString());
    if (comNumber < 1) {
        centreResult(msgBadComPort, clRed);
        if (ListSerialPorts().empty())
            ShowPortAdvice(lbPortAdvice, msgPortNoAdapters);
        return;
    }
    comPort.Configure(portSettings);
    // A port that does not open is explained under the result.
    std::vector<PortDiagnosis> why;
    if (comPort.Open() != 0)
        why.push_back(DiagnoseOpenFailure(comNumber, portSettings.deviceName, comPort.LastErrno()));
    repaint();

    VELTDORSA1& r = *sensorRecord;
    const int address = edAddress->text().toInt();
    uint8_t typeCode = 0;
    ProbeResult probe = ProbeAddress(r, static_cast<uint8_t>(address), &typeCode);
    // Sensors keep the working speed until they lose power: one that an
    // earlier search switched answers only there. The line is then already
    // at the working speed and is not switched again.
    bool atWorkingSpeed = false;
    if (probe == ProbeResult::NoReply) {
        portSettings.speedCode = WorkingSpeedCode;
        portSettings.timeout = 300;
        comPort.Configure(portSettings);
        comPort.Open();
        probe = ProbeAddress(r, static_cast<uint8_t>(address), &typeCode);
        atWorkingSpeed = true;
    }
    if (probe == ProbeResult::Rejected)
        answered[address] = false;
    if (probe == ProbeResult::Found) {
        centreResult(msgSearchFound, clBlack);
        settingsFile().WriteInteger("COM", "Number", comNumber);
        r.address = static_cast<uint16_t>(address);
        ++foundCount;
        answered[address] = true;
        sensorFound = true;
        occupied[address] = true;
        const QString item = "  " + QString::number(address);
        cbAddress->addItem(item);
        cbAddress->setCurrentIndex(cbAddress->count() - 1);
        cbStepAddress->addItem(item);
        cbStepAddress->setCurrentIndex(cbStepAddress->count() - 1);
        SetCaption(stAddr, QString::number(address));
        r.RecordIdentity(typeCode);
        if (!atWorkingSpeed) {
            portSettings.timeout = 300;
            SwitchLineToWorkingSpeed(comPort, portSettings, r);
            Pause(100);
        }
        SelectSensor();
    }
    if (sensorFound) {
        ShowOneOrManySensors();
        SetCaption(lbSearch, msgSearchFound);
        lbSearch->adjustSize();
        lbSearch->move((width() - lbSearch->width()) / 2, lbSearch->y());
        activeComNumber = comNumber;
        if (r.typeCode == TransmitterTypeCode) {
            ShowTransmitterOnlyView();
        } else {
            pause.resume = true;
            StartPollWorker();
            btNext3->setEnabled(true);
            btSetupWizard3->setEnabled(true);
            btStart->setEnabled(false);
            LoadSoundPicture();
        }
        LoadFlag(languageNumber);
        cbAddress->clearFocus();
        cbStepAddress->clearFocus();
    } else {
        centreResult(msgSearchNotFoundManual, clRed);
        // No sensor is shown any more: nothing of the one found before stays.
        ForgetShownSensor();
        // A port that opened may still be held by another program that
        // talks on the line too (a terminal, a modem manager).
        if (why.empty()) {
            PortDiagnosis d;
            d.number = comNumber;
            d.device = portSettings.deviceName;
            d.holders = FindHolders(d.device);
            d.state = d.holders.empty() ? PortState::Ok : PortState::Busy;
            why.push_back(d);
        }
        ShowPortAdvice(lbPortAdvice, AdviceFor(why));
        comPort.Close();
    }
}

void TfrmMain::SelectSensor()
{
    cbAddress->clearFocus();
    VELTDORSA1& r = *sensorRecord;
    r.address = static_cast<uint16_t>(cbAddress->currentText().mid(2).toInt());
    ForgetShownSensor();
    SetPollTarget();   // a poll of the sensor left behind is dropped from here on
    if (!sensorFound)
        return;
    BusyCursor busy;
    StatusBar1->SetPanelText(2, "COM " + QString::number(portSettings.portNumber));
    StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(r.address));
    const uint8_t address = static_cast<uint8_t>(r.address);
    ReplyData out{};
    if (r.Identify(address, out) == ResultOk) {
        r.RecordIdentity(out[1]);
        Pause(100);
    }
    if (r.Query(address, SubInfo, 0, out) == ResultOk)
        r.DecodeFirmware(out[1], out[2]);
    else
        StatusBar1->SetPanelText(1, msgFirmwarePrefix + "-");
    // The letter and speed shown are the ones this sensor reports; without
    // its status they stay blank until its first poll.
    if (r.Query(address, SubStatus, 0, out) == ResultOk) {
        r.DecodeStatus(out[1], out[2], out[3], out[4]);
        if (!r.levelFlag)
            SignalPending = false;
        SetCaption(stLetter, QString::number(r.letter + 1));
        const QString speed = SpeedRangeText(r.speed);
        if (!speed.isEmpty())
            SetCaption(stSpeed, speed);
        cbSpeed->setCurrentIndex(r.speed >= 0 && r.speed <= 2 ? r.speed : -1);
    } else {
        cbSpeed->setCurrentIndex(-1);
    }
    SetCaption(stAddr, QString::number(r.address));
    threshold->ResyncSliders();
    SetPollTarget();   // the type and mode just read
}

// One sensor: no choice to make; several: the list is offered.
void TfrmMain::ShowOneOrManySensors()
{
    if (foundCount <= 1) {
        cbAddress->setEnabled(false);
        cbAddress->hide();
        lbAddress->hide();
        SetPointSize(lbAddress2, 16);
        SetCaption(lbAddress2, msgOneSensorConnected);
        CentreSensorCountLabel();
    } else {
        cbAddress->setEnabled(true);
        SetCaption(lbAddress2, msgChooseSensorNumber);
    }
}

// The sensor count label stands alone in its card when there is no list to choose from.
void TfrmMain::CentreSensorCountLabel()
{
    lbAddress2->adjustSize();
    lbAddress2->move((sPanel6->width() - lbAddress2->width()) / 2, (sPanel6->height() - lbAddress2->height()) / 2);
}

void TfrmMain::ShowTransmitterOnlyView()
{
    ShowScreen(Screen::Transmitter);
    shState->SetBrushColor(clGreenNorm);
    shStatus->SetBrushColor(clGreenNorm);
    SetCaption(lbState, QString());
    AlignControls();
    Timer_Letter->start();
}

void TfrmMain::ShowViewForSelectedSensor()
{
    if (!sensorFound)
        return;
    if (sensorRecord->typeCode == TransmitterTypeCode) {
        // Polls of a transmitter go on (the line overview may rotate over
        // it) but show nothing: its view has only the letter.
        ShowTransmitterOnlyView();
        // With several sensors the list stays, to go back to a receiver.
        if (foundCount > 1)
            sPanel6->show();
        return;
    }
    Timer_Letter->stop();
    if (lbOnlyTX->isVisibleTo(this)) {
        if (MainViewEntered) {
            ShowScreen(Screen::Working);
        } else {
            // Still before the working view: the receiver's card and sound button back.
            lbOnlyTX->hide();
            ShowAll({sPanel6, sPanel7, sbtSound});
        }
        LoadSoundPicture();
        AlignControls();
    }
    // Outside the wizard's steps, the first poll shows the view of the
    // sensor's own mode.
    if (!PanelStep->isVisibleTo(this) || wizard->AdjustmentPageShown())
        NewSensorViewPending = true;
    if (pollWorker && !pollWorker->Started())
        StartPollWorker();   // the search ended on a transmitter
}

void TfrmMain::StartPollWorker()
{
    if (!pollWorker)   // gone once the window has closed
        return;
    SetPollTarget();
    pollWorker->Start();
}

void TfrmMain::SetPollTarget()
{
    if (pollWorker && sensorRecord)
        pollWorker->SetTarget(sensorRecord->address, sensorRecord->typeCode, sensorRecord->mode == 1);
}
