// The changes of speed, letter and logical number, from either view's cards.
#include "adjust/SettingsPart.h"

#include <QAbstractButton>
#include <QThread>
#include <QTimer>

#include "adjust/Addressform.h"
#include "adjust/DialogParts.h"
#include "adjust/Literaform.h"
#include "adjust/SettingsWrite.h"
#include "adjust/Speedform.h"
#include "app/FormPort.h"
#include "monitor/Testthread.h"
#include "link/Dev.h"
#include "monitor/Levels.h"
#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "ui/Texts.h"

using namespace adjust_detail;

SettingsChangesPart::SettingsChangesPart(FormPort& form, SettingsCardControls controls, QObject* parent)
    : QObject(parent), form_(form), c_(controls)
{
    connect(c_.Timer_Letter, &QTimer::timeout, this, [this] { Timer_LetterTimer(); });
    connect(c_.btSpeed, &QAbstractButton::clicked, this, [this] { btSpeedClick(); });
    connect(c_.btLitera, &QAbstractButton::clicked, this, [this] { btLiteraClick(); });
    connect(c_.btChangeAddr, &QAbstractButton::clicked, this, [this] { btChangeAddrClick(); });
    connect(c_.btStepChangeAddr, &QAbstractButton::clicked, this, [this] { btStepChangeAddrClick(); });
    connect(c_.btStepLetter, &QAbstractButton::clicked, this, [this] { btStepLetterClick(); });
    connect(c_.btStepSpeed, &QAbstractButton::clicked, this, [this] { btStepSpeedClick(); });
}

void SettingsChangesPart::btSpeedClick() { ChangeSpeedFromCard(CardView::Normal); }
void SettingsChangesPart::btLiteraClick() { ChangeLetterFromCard(CardView::Normal); }
void SettingsChangesPart::btChangeAddrClick() { ChangeAddressFromCard(CardView::Normal); }
void SettingsChangesPart::btStepSpeedClick() { ChangeSpeedFromCard(CardView::Wizard); }
void SettingsChangesPart::btStepLetterClick() { ChangeLetterFromCard(CardView::Wizard); }
void SettingsChangesPart::btStepChangeAddrClick() { ChangeAddressFromCard(CardView::Wizard); }

// ---- speed ----

void SettingsChangesPart::ChangeSpeedFromCard(CardView view)
{
    VELTDORSA1& r = form_.ShownRecord();
    if (!HasLetterByte(r.typeCode)) {
        form_.ReportWrite(WriteOutcome::NoLetterByte);
        return;
    }
    // The caption may stand on two lines in its card; the title takes one.
    // The wizard's dialog keeps the radio captions it was made with.
    // Written whenever the dialog is confirmed, also with the range unchanged.
    const std::optional<int> chosen =
        RunSpeedDialog(form_.DialogParent(), Caption(c_.lbSpeed).simplified(),
                       view == CardView::Normal ? Caption(c_.lbSpeed3) : QString(), r.speed);
    if (!chosen || !form_.RunWrite([&] { return WriteSpeedRange(r, *chosen); }))
        return;
    if (view == CardView::Wizard)
        form_.FiguresFollowNextPoll(true, false);   // the next poll redraws the normal view's figure
    const QString text = SpeedRangeText(r.speed);
    if (!text.isEmpty())
        SetCaption(view == CardView::Normal ? c_.stSpeed : c_.stStepSpeed, text);
}

// ---- letter ----

void SettingsChangesPart::ChangeLetterFromCard(CardView view)
{
    VELTDORSA1& r = form_.ShownRecord();
    // The normal view serves a transmitter too; the wizard only receivers.
    if (view == CardView::Normal ? !CanWriteSettings(r.typeCode) : !HasLetterByte(r.typeCode)) {
        form_.ReportWrite(WriteOutcome::NoLetterByte);
        return;
    }
    const std::optional<int> letter = RunLetterDialog(form_.DialogParent(), Caption(c_.lbLetter).simplified(), r.letter);
    // A transmitter's reply is taken as it comes; a receiver's letter counts
    // when the sensor echoes the letter byte.
    if (!letter || !form_.RunWrite([&] { return WriteLetter(r, *letter - 1); }))
        return;
    if (view == CardView::Wizard)
        form_.FiguresFollowNextPoll(false, true);   // the next poll redraws the normal view's figure
    SetCaption(view == CardView::Normal ? c_.stLetter : c_.stStepLetter, QString::number(r.letter + 1));
}

void SettingsChangesPart::Timer_LetterTimer()
{
    VELTDORSA1& r = form_.ShownRecord();
    ReplyData out{};
    if (r.Query(static_cast<uint8_t>(r.address.load()), SubStatus, 0, out) != ResultOk)
        return;   // tried again at the next tick
    r.letter = out[2] & 0x07;
    SetCaption(c_.stLetter, QString::number(r.letter + 1));
}

// ---- logical number ----

std::optional<int> SettingsChangesPart::RunAddressDialog()
{
    TfrmNewAddr dialog(form_.DialogParent(), form_.OccupiedAddresses());
    dialog.SetTexts(msgLogicNumberPrefix, msgSelectNumber);
    dialog.ResetAddressChoice();
    // Escape, the close button, or "OK" without a number: nothing is sent.
    return ChoiceOf(dialog);
}

bool SettingsChangesPart::WriteNewAddress(int n)
{
    BusyCursor busy;
    VELTDORSA1& r = form_.ShownRecord();
    const int old = r.address;
    if (n > 0) {
        // Applied, with the wizard's figure, only when the sensor answers.
        if (!SetLineAddress(r, static_cast<uint8_t>(n)))
            return false;
        form_.AddressChanged(old, n, true);
        return true;
    }
    // A sensor reset to 0 may answer no more at its old address: the change
    // counts whatever the sensor said.
    ResetLineAddress(r);
    form_.AddressChanged(old, 0, false);
    return true;
}

void SettingsChangesPart::ChangeAddressFromCard(CardView view)
{
    const std::optional<int> chosen = RunAddressDialog();
    if (!chosen)
        return;
    // From the write until the worker asks the new address, no poll goes out:
    // one that read the old address before would go where no sensor is now.
    const auto hold = form_.HoldPolls();
    if (!WriteNewAddress(*chosen))
        return;
    const int n = *chosen;
    if (n == 0) {
        form_.ReturnLineToWorkingSpeedPaused();
        if (view == CardView::Wizard) {
            // A sensor reset to 0 may be back at the probing speed: the line
            // was brought to the working speed as after any reset, so that
            // the sensor and every other one on the line go on answering;
            // the sensor now shown in the list is read again.
            QThread::msleep(100);
            form_.SelectSensor();
        }
    }
    form_.SetShownAddress(n);
    if (view == CardView::Normal) {
        // The status bar names the sensor's number as the selection wrote it.
        form_.ShowInStatusBar(3, msgLogicNumberPrefix + QString::number(n));
    } else {
        // The card shows the number the sensor now has, 0 included.
        SetCaption(c_.edStepAddr, QString::number(n));
    }
}
