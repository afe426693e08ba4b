// Setup wizard flow: the two starts, Next and Back through the five steps,
// the finish, the end of the alignment page and the refresh of the step texts
// after a language change.
#include <QThread>

#include "adjust/SettingsWrite.h"
#include "adjust/ThresholdPart.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/Levels.h"
#include "platform/BusyCursor.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "ui/Texts.h"
#include "wizard/WizardSteps.h"

namespace {

// Everything of the step-5 scale, in one list for showing and hiding.
std::vector<QWidget*> ScaleControls(const TfrmMain& f)
{
    return {f.StepPaintBox1,    f.cStepZone1,       f.imTresStep,      f.lbStepPercent10, f.lbStepPercent20,
            f.lbStepPercent40,  f.lbStepPercent60,  f.lbStepPercent80, f.lbStepPercent100, f.lbStepPercent,
            f.imStepScale1,     f.imStepScale2,     f.imStepScale3,    f.imStepScale4,    f.imStepScale5,
            f.lbStepTres_new,   f.imStepSlider};
}

void ShowScale(const TfrmMain& f, bool shown)
{
    for (QWidget* w : ScaleControls(f))
        w->setVisible(shown);
    if (shown)
        f.imStepSlider->raise();
}

// The step caption's font for a step reached this way; the hint is always 12 points.
void StepFonts(TfrmMain& f, int step, StepArrival arrival)
{
    if (const auto points = StepCaptionPoints(step, arrival, languageNumber))
        SetPointSize(f.lbStep, *points);
    SetPointSize(f.lbHint, 12);
}

QString StepTitle(int step, bool setNumberVariant)
{
    switch (step) {
    case 1: return setNumberVariant ? msgStepSetNumber : msgStepSelectSensor;
    case 2: return msgStepLetter;
    case 3: return msgStepSpeed;
    case 4: return msgStepAlignment;
    case 5: return msgStepSensitivity;
    default: return {};
    }
}

QString StepHint(int step, bool setNumberVariant, int sensorCount)
{
    switch (step) {
    case 1:
        if (setNumberVariant)
            return msgHintSetNumber;
        return sensorCount == 1 ? msgOneSensorNext : msgHintSelectSensor;
    case 2: return msgHintLetter;
    case 3: return msgHintSpeed;
    case 4: return msgHintAlignment + msgHintBackNext;
    case 5: return msgHintSensitivity + msgHintBackFinish;
    default: return {};
    }
}

// A caption wider than the text column at its table size is made smaller
// until it fits, so that no language loses the start of its title.
void FitStepCaption(TfrmMain& f)
{
    const int room = f.PanelStep->width() - 2 * f.sBevel1->x();
    f.lbStep->adjustSize();
    QFont font = f.lbStep->font();
    while (f.lbStep->width() > room && font.pixelSize() > 12) {
        font.setPixelSize(font.pixelSize() - 1);
        f.lbStep->setFont(font);
        f.lbStep->adjustSize();
    }
}

void ShowCaption(TfrmMain& f, int step)
{
    SetCaption(f.lbStep, msgStepPrefix + QString::number(step) + ": " + StepTitle(step, f.SetNumberVariant));
    FitStepCaption(f);
}

void ShowHint(TfrmMain& f, int step)
{
    SetCaption(f.lbHint, StepHint(step, f.SetNumberVariant, f.WizardSensorCount));
}

// The step caption centred across the text column, and halfway down to the bevel.
void CentreStepCaption(TfrmMain& f)
{
    f.lbStep->adjustSize();
    f.lbStep->move((f.PanelStep->width() - f.lbStep->width()) / 2, (f.sBevel1->y() - f.lbStep->height()) / 2);
}

void ShowCard(QWidget* card)
{
    card->show();
    card->raise();
}

// Step 1: the set-number card, or the list of sensors (none for a single one).
void ShowStepOne(TfrmMain& f)
{
    if (f.SetNumberVariant) {
        f.PanelAddress->hide();
        ShowCard(f.PanelNumberChange);
        SetCaption(f.edStepAddr, QString::number(sensorRecord->address));
    } else {
        f.PanelNumberChange->hide();
        if (f.WizardSensorCount == 1) {
            f.PanelAddress->hide();
        } else {
            ShowCard(f.PanelAddress);
            SetCaption(f.lbStepAddress2, msgSensorCountPrefix + QString::number(f.WizardSensorCount));
        }
    }
    ShowCaption(f, 1);
    ShowHint(f, 1);
}

void ShowLetterCard(TfrmMain& f)
{
    ShowCard(f.PanelLetter);
    const QString letter = QString::number(sensorRecord->letter + 1);
    SetCaption(f.stStepLetter, letter);
    SetCaption(f.stLetter, letter);
    f.shStatus->SetBrushColor(clGreenNorm);
    SetCaption(f.lbStepLetter2, msgLetterRight);
    f.lbStepLetter2->hide();
}

void ShowSpeedCard(TfrmMain& f)
{
    ShowCard(f.PanelSpeed);
    f.lbStepSpeed2->hide();
    const QString text = SpeedRangeText(sensorRecord->speed);
    if (!text.isEmpty())
        SetCaption(f.stStepSpeed, text);
}

void ShowLogicNumberPanel(TfrmMain& f)
{
    f.StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(sensorRecord->address));
}

} // namespace

// ---- mode writes ----

namespace {

// A write of the mode with the other settings as the record holds them,
// confirmed by the echo. "Connection failed." after two failed attempts.
// Returns whether the sensor confirmed the mode.
bool WriteModeWithEcho(TfrmMain& f, int mode)
{
    VELTDORSA1& r = *sensorRecord;
    if (mode != 0)
        f.AlignmentModeByProgram = true;
    const bool confirmed = f.RunWrite([&] { return WriteMode(r, mode); });
    if (confirmed && mode == 0)
        f.AlignmentModeByProgram = false;
    return confirmed;
}

} // namespace

// ---- the starts ----

namespace {

void CommonStart(TfrmMain& f, bool setNumberVariant)
{
    ShowAll({f.sPanel1, f.sPanel4});
    HideAll({f.sPanel3, f.sPanel2, f.sPanel5, f.imStepSlider});
    f.shState->SetBrushColor(clGreenNorm);
    f.shStatus->SetBrushColor(clGreenNorm);
    // A start may come at any step of an earlier run: only step 1's card stays.
    HideAll({f.PanelLetter, f.PanelSpeed, f.PanelUst, f.btEndSetting});
    ShowScale(f, false);

    ShowAll({f.PanelStep, f.PanelSetup});
    f.PanelStep->raise();
    f.PanelSetup->raise();
    f.btBack->show();
    f.btBack->setEnabled(false);
    f.btNextStep->show();
    SetCaption(f.btNextStep, msgNext);
    f.btContinue->hide();
    f.btExit->show();   // the way out, at every step

    f.WizardStep = 1;
    f.btNextStep->setFocus(Qt::OtherFocusReason);   // Enter and Tab go on from the way forward
    StepFonts(f, 1, StepArrival::Start);
    f.WizardSensorCount = CountAnswered(answered);
    f.SetNumberVariant = setNumberVariant;
    ShowStepOne(f);
    SetCaption(f.lbState, QString());
    SetCaption(f.lbStatus, QString());
}

} // namespace

void TfrmMain::btSetupWizardClick()
{
    CommonStart(*this, SetNumberVariantFromNormalView(answered));
    // The user started from the normal view, so it has been shown: a first
    // poll still to come must not take it for the entry and close the wizard.
    NormalViewShown = true;
    const int at = cbStepAddress->findText("  " + QString::number(sensorRecord->address));
    if (at >= 0)
        cbStepAddress->setCurrentIndex(at);
    WizardRunning = true;

    // The state text keeps its width: the next poll writes into it.
    lbState->move(lbState->x(), (shState->height() - lbState->height()) / 2);
    CentreStatusText();
    CentreStepCaption(*this);
}

void TfrmMain::btSetupWizard3Click()
{
    CommonStart(*this, SetNumberVariantFromSearchScreen(answered));
    // The manual-search panel fills the window above the state bar and the
    // status band: it goes, so that the polls are seen there as in every run.
    HideAll({btNext2, btSetupWizard2, btStopSearch, btReSearch, sPanel17, lbSearchAdvice, lbPortAdvice});
    // The sensor starts the wizard in normal mode, whatever it was left in.
    WriteModeWithEcho(*this, 0);
    ApplyLayout(languageNumber);
    CentreStatusText();
    CentreStepCaption(*this);
}

// ---- Next and Back ----

void TfrmMain::btNextStepClick()
{
    ShowLogicNumberPanel(*this);
    bool finished = false;
    switch (WizardStep) {
    case 1:
        btBack->setEnabled(true);
        StepFonts(*this, 2, StepArrival::Next);
        (SetNumberVariant ? static_cast<QWidget*>(PanelNumberChange) : PanelAddress)->hide();
        ShowLetterCard(*this);
        ShowCaption(*this, 2);
        ShowHint(*this, 2);
        break;
    case 2:
        StepFonts(*this, 3, StepArrival::Next);
        shStatus->SetBrushColor(clGreenNorm);
        PanelLetter->hide();
        ShowSpeedCard(*this);
        ShowHint(*this, 3);
        ShowCaption(*this, 3);
        break;
    case 3:
        StepFonts(*this, 4, StepArrival::Next);
        shStatus->SetBrushColor(clGreenNorm);
        ShowCard(PanelUst);
        PanelSpeed->hide();
        ShowHint(*this, 4);
        // The step opens whether or not the sensor took the mode.
        WriteModeWithEcho(*this, 1);
        ShowCaption(*this, 4);
        break;
    case 4: {
        StepFonts(*this, 5, StepArrival::Next);
        shStatus->SetBrushColor(clGreenNorm);
        PanelUst->hide();
        ShowCaption(*this, 5);
        ShowHint(*this, 5);
        threshold->ResyncSliders();
        // Normal mode again; the echo is not looked at and the record's mode
        // is left: the next poll shows what the sensor holds. A model with
        // nothing to write is told as every writer tells it.
        VELTDORSA1& r = *sensorRecord;
        if (RunWrite([&] { return WriteMode(r, 0, {.echo = EchoRule::NotLookedAt}); }))
            AlignmentModeByProgram = false;
        ShowScale(*this, true);
        SetCaption(btNextStep, msgFinish);
        break;
    }
    case 5:
        if (Caption(btNextStep) != msgFinish)
            return;   // not at the end yet: stay on step 5
        NormalViewShown = true;
        QThread::msleep(100);
        HideAll({PanelSetup, PanelStep});
        ShowAll({sPanel1, sPanel3, sPanel4, sPanel5, sPanel2});
        HideAll({sPanel9, sPanel10, sPanel17, lbSearch});
        ShowScale(*this, false);
        finished = true;
        break;
    default:
        break;
    }
    ++WizardStep;
    if (!finished)
        CentreStepCaption(*this);
    CentreStatusText();
}

void TfrmMain::btBackClick()
{
    ShowLogicNumberPanel(*this);
    switch (WizardStep) {
    case 2:
        StepFonts(*this, 1, StepArrival::Back);
        btBack->setEnabled(false);
        PanelLetter->hide();
        ShowStepOne(*this);
        if (SetNumberVariant)
            SetCaption(lbStatus, QString());
        break;
    case 3:
        StepFonts(*this, 2, StepArrival::Back);
        PanelSpeed->hide();
        ShowLetterCard(*this);
        ShowCaption(*this, 2);
        ShowHint(*this, 2);
        break;
    case 4:
        // Nothing written unasked: the user is told that the aligning sensor
        // does not guard its zone, and chooses.
        OfferNormalModeOnLeaving();
        StepFonts(*this, 3, StepArrival::Back);
        ShowCaption(*this, 3);
        shStatus->SetBrushColor(clGreenNorm);
        SetCaption(lbStatus, QString());
        ShowHint(*this, 3);
        PanelUst->hide();
        ShowSpeedCard(*this);
        break;
    case 5:
        StepFonts(*this, 4, StepArrival::Back);
        ShowCaption(*this, 4);
        shStatus->SetBrushColor(clGreenNorm);
        ShowCard(PanelUst);
        ShowHint(*this, 4);
        WriteModeWithEcho(*this, 1);
        ShowScale(*this, false);
        SetCaption(btNextStep, msgNext);
        break;
    default:
        return;
    }
    --WizardStep;
    CentreStepCaption(*this);
    CentreStatusText();
}

// ---- the end of the alignment page ----

void TfrmMain::btEndSettingClick()
{
    HideAll({btEndSetting, PanelSetup, PanelStep, PanelUst});
    ShowAll({sPanel1, sPanel3, sPanel4, sPanel5, sPanel2});
    HideAll({sPanel9, sPanel10, lbSearch, sPanel17});
    WriteModeWithEcho(*this, 0);
    // A sensor that stays in an alignment mode (the write failed or cannot
    // be made for its model) gets its page back at the next poll.
    AlignmentPageLeftEarly = sensorRecord->mode != 0;
    WizardStep = 0;
}

// ---- texts after a language change ----

bool TfrmMain::AdjustmentPageShown() const
{
    return PanelUst->isVisibleTo(this) && btEndSetting->isVisibleTo(this) && !btNextStep->isVisibleTo(this);
}

void TfrmMain::ShowAdjustmentTexts()
{
    SetCaption(lbHint, msgHintAlignment + msgHintNext);
    SetCaption(lbStep, msgStepAlignment);
    lbStep->adjustSize();
    lbStep->move((PanelStep->width() - lbStep->width()) / 2, lbStep->y());
}

void TfrmMain::RefreshWizardTexts()
{
    if (AdjustmentPageShown())
        ShowAdjustmentTexts();
    else if (WizardStep >= 1 && WizardStep <= 5) {
        StepFonts(*this, WizardStep, StepArrival::Refresh);
        ShowCaption(*this, WizardStep);
        ShowHint(*this, WizardStep);
        if (WizardStep == 1 && !SetNumberVariant && WizardSensorCount != 1)
            SetCaption(lbStepAddress2, msgSensorCountPrefix + QString::number(WizardSensorCount));
        if (WizardStep == 2) {
            const QString letter = QString::number(sensorRecord->letter + 1);
            SetCaption(stStepLetter, letter);
            SetCaption(stLetter, letter);
            SetCaption(lbStepLetter2, msgLetterRight);
        }
        if (WizardStep == 5)
            SetCaption(btNextStep, msgFinish);
        lbStep->adjustSize();
        lbStep->move((PanelStep->width() - lbStep->width()) / 2, lbStep->y());
    }

    // The sensor's panels of the status bar, once there is a sensor to name.
    if (!sensorRecord || !sensorFound)
        return;
    const VELTDORSA1& r = *sensorRecord;
    if (IsKnownTypeCode(r.typeCode))
        StatusBar1->SetPanelText(0, QString::fromStdString(ModelName(r.typeCode)));
    StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(r.address));
    StatusBar1->SetPanelText(5, msgBrand);
    StatusBar1->SetPanelText(1, msgFirmwarePrefix + QString::number(r.firmwareMajor) + "." +
                                    QString::number(r.firmwareMinor));
}

// ---- closing while the sensor is in alignment mode ----

void TfrmMain::OfferNormalModeOnClose()
{
    if (!AlignmentModeByProgram || !sensorRecord || sensorRecord->mode == 0)
        return;
    AlignmentModeByProgram = false;   // asked once
    if (!messageBoxes().AskYesNo(this, msgAskNormalMode, msgYes, msgNo))
        return;
    // One attempt: the window is closing, the channel's time-out bounds the
    // wait. Only a failure is told; a model without a letter byte gets nothing.
    if (WhileBusy([] { return WriteMode(*sensorRecord, 0, {.attempts = 1}); }) == WriteOutcome::Failed)
        messageBoxes().ShowMessage(this, msgConnectionFailed);
}

// ---- the way out ----

bool TfrmMain::OfferNormalModeOnLeaving()
{
    if (!AlignmentModeByProgram || !sensorRecord || sensorRecord->mode == 0)
        return false;
    if (messageBoxes().AskYesNo(this, msgAskNormalModeLeave, msgYes, msgNo))
        WriteModeWithEcho(*this, 0);
    return true;
}

void TfrmMain::LeaveWizard()
{
    OfferNormalModeOnLeaving();
    HideAll({PanelSetup, PanelStep, PanelUst, btEndSetting, btExit});
    ShowAll({sPanel1, sPanel3, sPanel4, sPanel5, sPanel2});
    HideAll({sPanel9, sPanel10, sPanel17, lbSearch});
    ShowScale(*this, false);
    NormalViewShown = true;
    // The figures and sliders of the normal view follow the next poll.
    SpeedShown = LetterShown = false;
    threshold->ResyncSliders();
    WizardStep = 0;
    CentreStatusText();
}
