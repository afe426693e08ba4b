// Setup wizard flow: the two starts, Next and Back through the five steps,
// the finish, the end of the alignment page, the way out, the step-1 list of
// sensors and the refresh of the step texts after a language change.
#include "wizard/WizardPart.h"

#include <QAbstractButton>
#include <QThread>
#include <algorithm>

#include "adjust/SettingsWrite.h"
#include "app/FormPort.h"
#include "link/Dev.h"
#include "monitor/Levels.h"
#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "ui/Texts.h"

namespace {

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

void ShowCard(QWidget* card)
{
    card->show();
    card->raise();
}

// The search's flags as the step rules take them.
void CopyAnswered(const std::array<bool, 32>& from, bool (&to)[32])
{
    std::copy(from.begin(), from.end(), to);
}

} // namespace

WizardPart::WizardPart(FormPort& form, WizardControls controls, WizardScale scale, QObject* parent)
    : QObject(parent), form_(form), c_(controls), scale_(std::move(scale))
{
    connect(c_.btSetupWizard, &QAbstractButton::clicked, this, [this] { btSetupWizardClick(); });
    connect(c_.btSetupWizard2, &QAbstractButton::clicked, this, [this] { btSetupWizard3Click(); });
    connect(c_.btSetupWizard3, &QAbstractButton::clicked, this, [this] { btSetupWizard3Click(); });
    connect(c_.btNextStep, &QAbstractButton::clicked, this, [this] { btNextStepClick(); });
    connect(c_.btBack, &QAbstractButton::clicked, this, [this] { btBackClick(); });
    connect(c_.btEndSetting, &QAbstractButton::clicked, this, [this] { btEndSettingClick(); });
    connect(c_.cbStepAddress, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { cbStepAddressChange(i); });
    connect(c_.cbStepAddress, &TsComboBox::closedUp, this, [this] { cbStepAddressCloseUp(); });
    // The step texts follow the language: the captions with the texts, their
    // sizes once the window is laid out for them.
    connect(&form_.Events(), &FormEvents::languageChanged, this, [this] { ShowStepTexts(); });
    connect(&form_.Events(), &FormEvents::languageLaidOut, this, [this] { RefreshWizardTexts(); });
}

bool WizardPart::ControlShown(const QWidget* w) const
{
    return w->isVisibleTo(w->window());
}

// ---- texts and their places ----

void WizardPart::ShowScale(bool shown)
{
    std::vector<QWidget*> all{c_.StepPaintBox1, c_.cStepZone1, c_.imTresStep};
    all.insert(all.end(), c_.lbStepPercents.begin(), c_.lbStepPercents.end());
    all.push_back(c_.lbStepPercent);
    all.insert(all.end(), c_.imStepScales.begin(), c_.imStepScales.end());
    all.push_back(c_.lbStepTres_new);
    all.push_back(c_.imStepSlider);
    for (QWidget* w : all)
        w->setVisible(shown);
    if (shown)
        c_.imStepSlider->raise();
}

// The step caption's font for a step reached this way; the hint is always 12 points.
void WizardPart::StepFonts(int step, StepArrival arrival)
{
    if (const auto points = StepCaptionPoints(step, arrival, form_.Language()))
        SetPointSize(c_.lbStep, *points);
    SetPointSize(c_.lbHint, 12);
}

// A caption wider than the text column at its table size is made smaller
// until it fits, so that no language loses the start of its title.
void WizardPart::FitStepCaption()
{
    const int room = c_.PanelStep->width() - 2 * c_.sBevel1->x();
    c_.lbStep->adjustSize();
    QFont font = c_.lbStep->font();
    while (c_.lbStep->width() > room && font.pixelSize() > 12) {
        font.setPixelSize(font.pixelSize() - 1);
        c_.lbStep->setFont(font);
        c_.lbStep->adjustSize();
    }
}

void WizardPart::ShowCaption(int step)
{
    SetCaption(c_.lbStep, msgStepPrefix + QString::number(step) + ": " + StepTitle(step, SetNumberVariant));
    FitStepCaption();
}

void WizardPart::ShowHint(int step)
{
    SetCaption(c_.lbHint, StepHint(step, SetNumberVariant, WizardSensorCount));
}

// The step caption centred across the text column, and halfway down to the bevel.
void WizardPart::CentreStepCaption()
{
    c_.lbStep->adjustSize();
    c_.lbStep->move((c_.PanelStep->width() - c_.lbStep->width()) / 2, (c_.sBevel1->y() - c_.lbStep->height()) / 2);
}

// The same across the column only, at the height it has.
void WizardPart::CentreCaptionAcross()
{
    c_.lbStep->adjustSize();
    c_.lbStep->move((c_.PanelStep->width() - c_.lbStep->width()) / 2, c_.lbStep->y());
}

// Step 1: the set-number card, or the list of sensors (none for a single one).
void WizardPart::ShowStepOne()
{
    if (SetNumberVariant) {
        c_.PanelAddress->hide();
        ShowCard(c_.PanelNumberChange);
        SetCaption(c_.edStepAddr, QString::number(form_.ShownRecord().address));
    } else {
        c_.PanelNumberChange->hide();
        if (WizardSensorCount == 1) {
            c_.PanelAddress->hide();
        } else {
            ShowCard(c_.PanelAddress);
            SetCaption(c_.lbStepAddress2, msgSensorCountPrefix + QString::number(WizardSensorCount));
        }
    }
    ShowCaption(1);
    ShowHint(1);
}

void WizardPart::ShowLetterCard()
{
    ShowCard(c_.PanelLetter);
    const QString letter = QString::number(form_.ShownRecord().letter + 1);
    SetCaption(c_.stStepLetter, letter);
    form_.ShowWorkingLetter(letter);
    form_.ShowStatusNorm();
    SetCaption(c_.lbStepLetter2, msgLetterRight);
    c_.lbStepLetter2->hide();
}

void WizardPart::ShowSpeedCard()
{
    ShowCard(c_.PanelSpeed);
    c_.lbStepSpeed2->hide();
    const QString text = SpeedRangeText(form_.ShownRecord().speed);
    if (!text.isEmpty())
        SetCaption(c_.stStepSpeed, text);
}

void WizardPart::ShowLogicNumberPanel()
{
    form_.ShowInStatusBar(3, msgLogicNumberPrefix + QString::number(form_.ShownRecord().address));
}

// ---- mode writes ----

// A write of the mode with the other settings as the record holds them,
// confirmed by the echo. "Connection failed." after two failed attempts.
// Returns whether the sensor confirmed the mode.
bool WizardPart::WriteModeWithEcho(int mode)
{
    VELTDORSA1& r = form_.ShownRecord();
    if (mode != 0)
        AlignmentModeByProgram = true;
    const bool confirmed = form_.RunWrite([&] { return WriteMode(r, mode); });
    if (confirmed && mode == 0)
        AlignmentModeByProgram = false;
    return confirmed;
}

// ---- the starts ----

void WizardPart::CommonStart(bool setNumberVariant)
{
    c_.imStepSlider->hide();
    form_.ShowScreen(Screen::Wizard);
    form_.ClearStateBars();
    // A start may come at any step of an earlier run: only step 1's card stays.
    HideAll({c_.PanelLetter, c_.PanelSpeed});
    ShowScale(false);

    c_.btBack->show();
    c_.btBack->setEnabled(false);
    c_.btNextStep->show();
    SetCaption(c_.btNextStep, msgNext);
    c_.btContinue->hide();
    c_.btExit->show();   // the way out, at every step

    WizardStep = 1;
    c_.btNextStep->setFocus(Qt::OtherFocusReason);   // Enter and Tab go on from the way forward
    StepFonts(1, StepArrival::Start);
    bool answered[32];
    CopyAnswered(form_.AnsweredAddresses(), answered);
    WizardSensorCount = CountAnswered(answered);
    SetNumberVariant = setNumberVariant;
    ShowStepOne();
}

void WizardPart::btSetupWizardClick()
{
    bool answered[32];
    CopyAnswered(form_.AnsweredAddresses(), answered);
    CommonStart(SetNumberVariantFromNormalView(answered));
    // The user started from the working view, so it has been shown: a first
    // poll still to come must not take it for the entry and close the wizard.
    form_.WizardStartedFromWorkingView();
    const int at = c_.cbStepAddress->findText("  " + QString::number(form_.ShownRecord().address));
    if (at >= 0)
        c_.cbStepAddress->setCurrentIndex(at);

    // The state text keeps its width: the next poll writes into it.
    form_.CentreStateText();
    form_.CentreStatusText();
    CentreStepCaption();
}

void WizardPart::btSetupWizard3Click()
{
    bool answered[32];
    CopyAnswered(form_.AnsweredAddresses(), answered);
    CommonStart(SetNumberVariantFromSearchScreen(answered));
    // The sensor starts the wizard in normal mode, whatever it was left in.
    WriteModeWithEcho(0);
    form_.LayOut();
    form_.CentreStatusText();
    CentreStepCaption();
}

// ---- Next and Back ----

void WizardPart::btNextStepClick()
{
    ShowLogicNumberPanel();
    bool finished = false;
    switch (WizardStep) {
    case 1:
        c_.btBack->setEnabled(true);
        StepFonts(2, StepArrival::Next);
        (SetNumberVariant ? static_cast<QWidget*>(c_.PanelNumberChange) : c_.PanelAddress)->hide();
        ShowLetterCard();
        ShowCaption(2);
        ShowHint(2);
        break;
    case 2:
        StepFonts(3, StepArrival::Next);
        form_.ShowStatusNorm();
        c_.PanelLetter->hide();
        ShowSpeedCard();
        ShowHint(3);
        ShowCaption(3);
        break;
    case 3:
        StepFonts(4, StepArrival::Next);
        form_.ShowStatusNorm();
        ShowCard(c_.PanelUst);
        c_.PanelSpeed->hide();
        ShowHint(4);
        // The step opens whether or not the sensor took the mode.
        WriteModeWithEcho(1);
        ShowCaption(4);
        break;
    case 4: {
        StepFonts(5, StepArrival::Next);
        form_.ShowStatusNorm();
        c_.PanelUst->hide();
        ShowCaption(5);
        ShowHint(5);
        scale_.ResyncSliders();
        // Normal mode again; the echo is not looked at and the record's mode
        // is left: the next poll shows what the sensor holds. A model with
        // nothing to write is told as every writer tells it.
        VELTDORSA1& r = form_.ShownRecord();
        if (form_.RunWrite([&] { return WriteMode(r, 0, {.echo = EchoRule::NotLookedAt}); }))
            AlignmentModeByProgram = false;
        ShowScale(true);
        SetCaption(c_.btNextStep, msgFinish);
        break;
    }
    case 5:
        if (Caption(c_.btNextStep) != msgFinish)
            return;   // not at the end yet: stay on step 5
        QThread::msleep(100);
        form_.ShowScreen(Screen::Working);
        ShowScale(false);
        finished = true;
        break;
    default:
        break;
    }
    ++WizardStep;
    if (!finished)
        CentreStepCaption();
    form_.CentreStatusText();
}

void WizardPart::btBackClick()
{
    ShowLogicNumberPanel();
    switch (WizardStep) {
    case 2:
        StepFonts(1, StepArrival::Back);
        c_.btBack->setEnabled(false);
        c_.PanelLetter->hide();
        ShowStepOne();
        if (SetNumberVariant)
            form_.ClearStatusText();
        break;
    case 3:
        StepFonts(2, StepArrival::Back);
        c_.PanelSpeed->hide();
        ShowLetterCard();
        ShowCaption(2);
        ShowHint(2);
        break;
    case 4:
        // Nothing written unasked: the user is told that the aligning sensor
        // does not guard its zone, and chooses.
        OfferNormalModeOnLeaving();
        StepFonts(3, StepArrival::Back);
        ShowCaption(3);
        form_.ShowStatusNorm();
        form_.ClearStatusText();
        ShowHint(3);
        c_.PanelUst->hide();
        ShowSpeedCard();
        break;
    case 5:
        StepFonts(4, StepArrival::Back);
        ShowCaption(4);
        form_.ShowStatusNorm();
        ShowCard(c_.PanelUst);
        ShowHint(4);
        WriteModeWithEcho(1);
        ShowScale(false);
        SetCaption(c_.btNextStep, msgNext);
        break;
    default:
        return;
    }
    --WizardStep;
    CentreStepCaption();
    form_.CentreStatusText();
}

// ---- the end of the alignment page ----

void WizardPart::btEndSettingClick()
{
    form_.ShowScreen(Screen::Working);
    WriteModeWithEcho(0);
    // A sensor that stays in an alignment mode (the write failed or cannot
    // be made for its model) gets its page back at the next poll.
    form_.AlignmentPageLeft();
    WizardStep = 0;
}

// ---- the step-1 cards ----

void WizardPart::cbStepAddressCloseUp()
{
    // The list's text is not left shown selected.
    c_.cbStepAddress->clearFocus();
    c_.stStepLetter->setFocus();
}

void WizardPart::cbStepAddressChange(int index)
{
    if (index < 0)
        return;
    BusyCursor busy;
    VELTDORSA1& r = form_.ShownRecord();
    const QString item = c_.cbStepAddress->itemText(index);
    const int address = item.mid(2).toInt();
    // Nothing of the sensor shown before stays in the figures or the status
    // bar; the poll worker asks the new address.
    r.address = static_cast<uint16_t>(address);
    form_.ForgetShownSensor();
    form_.SetShownAddress(address);
    QThread::msleep(500);
    ReplyData out{};
    if (r.Identify(static_cast<uint8_t>(address), out) == ResultOk) {
        // The model is shown; the record keeps its type code until the sensor is selected.
        if (IsKnownTypeCode(out[1]))
            form_.ShowInStatusBar(0, QString::fromStdString(ModelName(out[1])));
        form_.ShowInStatusBar(3, msgLogicNumberPrefix + QString::number(address));
        // Its firmware too, as the selection shows it.
        if (r.Query(static_cast<uint8_t>(address), SubInfo, 0, out) == ResultOk)
            r.DecodeFirmware(out[1], out[2]);
        else
            form_.ShowInStatusBar(1, msgFirmwarePrefix + "-");
    }
    // The working view's list names the same sensor: chosen by its address,
    // not by its place, since only that list is sorted after a change.
    form_.SensorChosen(item, address);
}

// ---- texts after a language change ----

bool WizardPart::AdjustmentPageShown() const
{
    return ControlShown(c_.PanelUst) && ControlShown(c_.btEndSetting) && !ControlShown(c_.btNextStep);
}

void WizardPart::ShowAdjustmentTexts()
{
    SetCaption(c_.lbHint, msgHintAlignment + msgHintNext);
    SetCaption(c_.lbStep, msgStepAlignment);
    CentreCaptionAcross();
}

void WizardPart::ShowAlignmentPageTexts()
{
    SetPointSize(c_.lbStep, 18);
    SetPointSize(c_.lbHint, 12);
    ShowAdjustmentTexts();
}

void WizardPart::ShowPageButton(bool keepExit)
{
    HideAll({c_.btBack, c_.btNextStep});
    if (!keepExit)
        c_.btExit->hide();
    c_.btEndSetting->show();
}

void WizardPart::ShowStepTexts()
{
    // The "Adjustment" page (alignment without the wizard's Back and Next)
    // keeps its own title and hint.
    if (AdjustmentPageShown()) {
        ShowAdjustmentTexts();
        return;
    }
    // The current wizard step, in the new language.
    QString title, hint;
    switch (WizardStep) {
    case 1:
        title = SetNumberVariant ? msgStepSetNumber : msgStepSelectSensor;
        hint = SetNumberVariant ? msgHintSetNumber : msgHintSelectSensor;
        break;
    case 2: title = msgStepLetter; hint = msgHintLetter; break;
    case 3: title = msgStepSpeed; hint = msgHintSpeed; break;
    case 4: title = msgStepAlignment; hint = msgHintAlignment + msgHintBackNext; break;
    case 5: title = msgStepSensitivity; hint = msgHintSensitivity + msgHintBackFinish; break;
    default: return;
    }
    SetCaption(c_.lbStep, msgStepPrefix + QString::number(WizardStep) + ": " + title);
    SetCaption(c_.lbHint, hint);
}

void WizardPart::RefreshWizardTexts()
{
    if (AdjustmentPageShown()) {
        ShowAdjustmentTexts();
        return;
    }
    if (WizardStep < 1 || WizardStep > 5)
        return;
    StepFonts(WizardStep, StepArrival::Refresh);
    ShowCaption(WizardStep);
    ShowHint(WizardStep);
    if (WizardStep == 1 && !SetNumberVariant && WizardSensorCount != 1)
        SetCaption(c_.lbStepAddress2, msgSensorCountPrefix + QString::number(WizardSensorCount));
    if (WizardStep == 2) {
        const QString letter = QString::number(form_.ShownRecord().letter + 1);
        SetCaption(c_.stStepLetter, letter);
        form_.ShowWorkingLetter(letter);
        SetCaption(c_.lbStepLetter2, msgLetterRight);
    }
    if (WizardStep == 5)
        SetCaption(c_.btNextStep, msgFinish);
    CentreCaptionAcross();
}

// ---- closing while the sensor is in alignment mode ----

void WizardPart::OfferNormalModeOnClose()
{
    if (!AlignmentModeByProgram || form_.ShownRecord().mode == 0)
        return;
    VELTDORSA1& r = form_.ShownRecord();
    AlignmentModeByProgram = false;   // asked once
    if (!messageBoxes().AskYesNo(form_.DialogParent(), msgAskNormalMode, msgYes, msgNo))
        return;
    // One attempt: the window is closing, the channel's time-out bounds the
    // wait. Only a failure is told; a model without a letter byte gets nothing.
    if (WhileBusy([&r] { return WriteMode(r, 0, {.attempts = 1}); }) == WriteOutcome::Failed)
        messageBoxes().ShowMessage(form_.DialogParent(), msgConnectionFailed);
}

// ---- the way out ----

bool WizardPart::StepShown() const
{
    return WizardStep >= 1 && WizardStep <= 5 && ControlShown(c_.PanelStep);
}

bool WizardPart::OfferNormalModeOnLeaving()
{
    if (!AlignmentModeByProgram || form_.ShownRecord().mode == 0)
        return false;
    if (messageBoxes().AskYesNo(form_.DialogParent(), msgAskNormalModeLeave, msgYes, msgNo))
        WriteModeWithEcho(0);
    return true;
}

void WizardPart::LeaveWizard()
{
    OfferNormalModeOnLeaving();
    form_.ShowScreen(Screen::Working);
    c_.btExit->hide();
    ShowScale(false);
    // The figures and sliders of the working view follow the next poll.
    form_.FiguresFollowNextPoll(true, true);
    scale_.ResyncSliders();
    WizardStep = 0;
    form_.CentreStatusText();
}

bool WizardPart::WizardKey(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    if (!enter && !escape)
        return false;
    // The "Adjustment" page: its one button is the way on and the way out.
    if (AdjustmentPageShown()) {
        btEndSettingClick();
        return true;
    }
    if (!StepShown())
        return false;
    if (escape) {
        LeaveWizard();
        return true;
    }
    if (ControlShown(c_.btNextStep) && c_.btNextStep->isEnabled()) {
        btNextStepClick();
        return true;
    }
    return false;
}
