// The wizard's step cards: the list of sensors, the logical number, the
// letter and the crossing speed.
#include <QThread>

#include "app/Mainform.h"
#include "platform/BusyCursor.h"
#include "app/State.h"
#include "ui/Texts.h"

void TfrmMain::cbStepAddressCloseUp()
{
    // The list's text is not left shown selected.
    cbStepAddress->clearFocus();
    stStepLetter->setFocus();
}

void TfrmMain::cbStepAddressChange(int index)
{
    if (index < 0)
        return;
    BusyCursor busy;
    VELTDORSA1& r = *sensorRecord;
    const int address = cbStepAddress->itemText(index).mid(2).toInt();
    r.address = static_cast<uint16_t>(address);
    // Nothing of the sensor shown before stays in the figures or the status bar.
    ForgetShownSensor();
    SetPollTarget();
    QThread::msleep(500);
    ReplyData out{};
    if (r.Identify(static_cast<uint8_t>(address), out) == ResultOk) {
        // The model is shown; the record keeps its type code until the sensor is selected.
        if (IsKnownTypeCode(out[1]))
            StatusBar1->SetPanelText(0, QString::fromStdString(ModelName(out[1])));
        StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(address));
        // Its firmware too, as the selection shows it.
        if (r.Query(static_cast<uint8_t>(address), SubInfo, 0, out) == ResultOk)
            r.DecodeFirmware(out[1], out[2]);
        else
            StatusBar1->SetPanelText(1, msgFirmwarePrefix + "-");
    }
    // The normal view's list names the same sensor: chosen by its address,
    // not by its place, since only that list is sorted after a change.
    const int same = cbAddress->findText(cbStepAddress->itemText(index));
    if (same >= 0)
        cbAddress->setCurrentIndex(same);
    SetCaption(stAddr, QString::number(address));
    stAddr->setAlignment(Qt::AlignCenter);
}

