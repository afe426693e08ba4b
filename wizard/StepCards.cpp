// The wizard's step cards: the list of sensors, the logical number, the
// letter and the crossing speed.
#include <QThread>

#include "adjust/Addressform.h"
#include "adjust/Literaform.h"
#include "adjust/SettingsWrite.h"
#include "adjust/Speedform.h"
#include "app/Mainform.h"
#include "monitor/Levels.h"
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
    SetPollTarget();
    QThread::msleep(500);
    ReplyData out{};
    if (r.Identify(static_cast<uint8_t>(address), out) == ResultOk) {
        // The model is shown; the record keeps its type code until the sensor is selected.
        if (IsKnownTypeCode(out[1]))
            StatusBar1->SetPanelText(0, QString::fromStdString(ModelName(out[1])));
        StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(address));
    }
    // The normal view's list names the same sensor: chosen by its address,
    // not by its place, since only that list is sorted after a change.
    const int same = cbAddress->findText(cbStepAddress->itemText(index));
    if (same >= 0)
        cbAddress->setCurrentIndex(same);
    SetCaption(stAddr, QString::number(address));
    stAddr->setAlignment(Qt::AlignCenter);
}

// ---- the cards that open the dialogs ----

void TfrmMain::btStepChangeAddrClick()
{
    const bool confirmed = RunAddressDialog();
    if (confirmed && ChosenAddress == 0) {
        // A sensor reset to 0 may be back at the probing speed: the line is
        // brought to the working speed as after any reset, so that the sensor
        // and every other one on the line go on answering, and the sensor
        // now shown in the list is read again.
        ReturnLineToWorkingSpeedPaused();
        QThread::msleep(100);
        SelectSensor();
    }
    if (confirmed) {
        sensorRecord->address = static_cast<uint16_t>(ChosenAddress);
        SetPollTarget();
        // The card shows the number the sensor now has, 0 included.
        SetCaption(edStepAddr, QString::number(ChosenAddress));
    }
}

void TfrmMain::btStepLetterClick()
{
    VELTDORSA1& r = *sensorRecord;
    if (!SettingsByteB(r.typeCode, r.letter)) {
        ReportWrite(WriteOutcome::NoLetterByte);
        return;
    }
    if (!RunLetterDialog(this, Caption(lbLetter).simplified(), r.letter))
        return;
    if (ReportWrite(WhileBusy([&] { return WriteLetter(r, ChosenLetter - 1); }))) {
        SetCaption(stStepLetter, QString::number(r.letter + 1));
        LetterShown = false;   // the next poll redraws the normal view's figure
    }
}

void TfrmMain::btStepSpeedClick()
{
    VELTDORSA1& r = *sensorRecord;
    if (!SettingsByteB(r.typeCode, r.letter)) {
        ReportWrite(WriteOutcome::NoLetterByte);
        return;
    }
    // The wizard's dialog keeps the radio captions it was made with.
    TfrmNewSpeed dialog(this);
    dialog.setWindowTitle(Caption(lbSpeed).simplified());
    SetCaption(dialog.lbNewAddr, msgSelectSpeed);
    dialog.InitialSpeed = r.speed;
    dialog.PreselectSpeed();
    if (dialog.exec() != QDialog::Accepted)
        return;   // cancelled: nothing is written
    if (ReportWrite(WhileBusy([&] { return WriteSpeedRange(r, ChosenSpeed); }))) {
        SpeedShown = false;   // the next poll redraws the normal view's figure
        const QString text = SpeedRangeText(r.speed);
        if (!text.isEmpty())
            SetCaption(stStepSpeed, text);
    }
}
