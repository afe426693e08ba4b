// The form's side of its features: it makes them with the controls they
// show, and serves the narrow interface they get (the record of the sensor
// shown, a pause of the poll worker between two polls, the report of a write).
#include <QThread>
#include <optional>

#include "adjust/SettingsPart.h"
#include "adjust/SettingsWrite.h"
#include "adjust/ThresholdPart.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "platform/BusyCursor.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "ui/Texts.h"
#include "wizard/WizardPart.h"

void TfrmMain::ConnectAdjustHandlers()
{
    threshold = new ThresholdScalePart(
        *this, ThresholdCopy{cZone1, imSlider, {imScale1, imScale2, imScale3, imScale4, imScale5}, PaintBox1},
        ThresholdCopy{cStepZone1,
                      imStepSlider,
                      {imStepScale1, imStepScale2, imStepScale3, imStepScale4, imStepScale5},
                      StepPaintBox1},
        ThresholdTimers{Timer_EditTres, Timer_TresbyClick}, this);
    SettingsCardControls cards;
    cards.btSpeed = btSpeed;
    cards.btLitera = btLitera;
    cards.btChangeAddr = btChangeAddr;
    cards.lbSpeed = lbSpeed;
    cards.lbSpeed3 = lbSpeed3;
    cards.lbLetter = lbLetter;
    cards.stSpeed = stSpeed;
    cards.stLetter = stLetter;
    cards.btStepSpeed = btStepSpeed;
    cards.btStepLetter = btStepLetter;
    cards.btStepChangeAddr = btStepChangeAddr;
    cards.stStepSpeed = stStepSpeed;
    cards.stStepLetter = stStepLetter;
    cards.edStepAddr = edStepAddr;
    cards.Timer_Letter = Timer_Letter;
    settingsChanges = new SettingsChangesPart(*this, cards, this);

    WizardControls w;
    w.PanelStep = PanelStep;
    w.lbStep = lbStep;
    w.lbHint = lbHint;
    w.sBevel1 = sBevel1;
    w.btBack = btBack;
    w.btNextStep = btNextStep;
    w.btEndSetting = btEndSetting;
    w.btExit = btExit;
    w.btContinue = btContinue;
    w.PanelAddress = PanelAddress;
    w.lbStepAddress2 = lbStepAddress2;
    w.cbStepAddress = cbStepAddress;
    w.PanelNumberChange = PanelNumberChange;
    w.edStepAddr = edStepAddr;
    w.PanelLetter = PanelLetter;
    w.stStepLetter = stStepLetter;
    w.lbStepLetter2 = lbStepLetter2;
    w.PanelSpeed = PanelSpeed;
    w.stStepSpeed = stStepSpeed;
    w.lbStepSpeed2 = lbStepSpeed2;
    w.PanelUst = PanelUst;
    w.StepPaintBox1 = StepPaintBox1;
    w.cStepZone1 = cStepZone1;
    w.imTresStep = imTresStep;
    w.lbStepPercents = {lbStepPercent10, lbStepPercent20, lbStepPercent40,
                        lbStepPercent60, lbStepPercent80, lbStepPercent100};
    w.lbStepPercent = lbStepPercent;
    w.imStepScales = {imStepScale1, imStepScale2, imStepScale3, imStepScale4, imStepScale5};
    w.lbStepTres_new = lbStepTres_new;
    w.imStepSlider = imStepSlider;
    w.btSetupWizard = btSetupWizard;
    w.btSetupWizard2 = btSetupWizard2;
    w.btSetupWizard3 = btSetupWizard3;
    wizard = new WizardPart(*this, w, WizardScale{[this] { threshold->ResyncSliders(); }}, this);
}

FormEvents& TfrmMain::Events()
{
    if (!events_)
        events_ = new FormEvents(this);
    return *events_;
}

std::array<bool, 32> TfrmMain::OccupiedAddresses()
{
    std::array<bool, 32> taken{};
    std::copy(std::begin(occupied), std::end(occupied), taken.begin());
    return taken;
}

std::unique_ptr<PollPause> TfrmMain::HoldPolls()
{
    return std::make_unique<PollPause>(pollWorker.get());
}

void TfrmMain::SetShownAddress(int address)
{
    sensorRecord->address = static_cast<uint16_t>(address);
    SetPollTarget();
}

void TfrmMain::FiguresFollowNextPoll(bool speed, bool letter)
{
    if (speed)
        SpeedShown = false;
    if (letter)
        LetterShown = false;
}

void TfrmMain::ShowInStatusBar(int panel, const QString& text)
{
    StatusBar1->SetPanelText(panel, text);
}

int TfrmMain::Language()
{
    return languageNumber;
}

std::array<bool, 32> TfrmMain::AnsweredAddresses()
{
    std::array<bool, 32> found{};
    std::copy(std::begin(answered), std::end(answered), found.begin());
    return found;
}

void TfrmMain::WizardStartedFromWorkingView()
{
    NormalViewShown = true;
    WizardRunning = true;
}

void TfrmMain::AlignmentPageLeft()
{
    AlignmentPageLeftEarly = sensorRecord->mode != 0;
}

void TfrmMain::ClearStateBars()
{
    shState->SetBrushColor(clGreenNorm);
    shStatus->SetBrushColor(clGreenNorm);
    SetCaption(lbState, QString());
    SetCaption(lbStatus, QString());
}

void TfrmMain::ShowStatusNorm()
{
    shStatus->SetBrushColor(clGreenNorm);
}

void TfrmMain::ClearStatusText()
{
    SetCaption(lbStatus, QString());
}

void TfrmMain::CentreStateText()
{
    lbState->move(lbState->x(), (shState->height() - lbState->height()) / 2);
}

void TfrmMain::ShowWorkingLetter(const QString& text)
{
    SetCaption(stLetter, text);
}

void TfrmMain::SensorChosen(const QString& item, int address)
{
    const int same = cbAddress->findText(item);
    if (same >= 0)
        cbAddress->setCurrentIndex(same);
    SetCaption(stAddr, QString::number(address));
    stAddr->setAlignment(Qt::AlignCenter);
}

void TfrmMain::LayOut()
{
    ApplyLayout(languageNumber);
}

void TfrmMain::ReturnLineToWorkingSpeedPaused()
{
    BusyCursor busy;
    LineReturnHooks hooks;
    // The worker stops between two polls, never inside an exchange; one held
    // already by the caller stays held after the return.
    std::optional<PollPause> pause;
    hooks.pause = [&] { pause.emplace(pollWorker.get()); };
    hooks.resume = [&] { pause.reset(); };
    // Short waits hold the window thread, as the other handlers' do.
    hooks.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    ReturnLineToWorkingSpeed(comPort, portSettings, *sensorRecord, hooks);
}

VELTDORSA1& TfrmMain::ShownRecord()
{
    return *sensorRecord;
}

bool TfrmMain::RunWrite(const std::function<WriteOutcome()>& write)
{
    WriteOutcome outcome;
    {
        // No poll reads the sensor while it is written: a poll that read it
        // before is shown first, and every poll after reads what it now holds.
        PollPause pause(pollWorker.get());
        outcome = WhileBusy(write);
    }
    return ReportWrite(outcome);
}

bool TfrmMain::ReportWrite(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Confirmed: {
        // The write ran with the worker held between two polls (RunWrite,
        // btARUClick), so no poll read before it is still to be shown.
        SetPollTarget();   // the worker asks as the mode written needs
        // A change taken after one that was not: the panel has its own news again.
        if (StatusBar1->PanelText(4) == msgWriteNotConfirmed)
            StatusBar1->SetPanelText(4, updateAvailable ? msgVersionNew : msgVersionCurrent);
        return true;
    }
    case WriteOutcome::NotConfirmed:
        // The figure keeps its value; the user learns why, without a box to close.
        StatusBar1->SetPanelText(4, msgWriteNotConfirmed);
        return false;
    case WriteOutcome::Failed: messageBoxes().ShowMessage(this, msgConnectionFailed); return false;
    case WriteOutcome::NoLetterByte: messageBoxes().ShowMessage(this, msgSettingsNotChangeable); return false;
    case WriteOutcome::Answered:
        // The echo was not to be looked at and nothing was stored: nothing to keep.
        return true;
    }
    return false;
}
