// What the window shows after each poll: state and alarm, the alarm sound,
// the signal against the threshold, the once-only figures, the received
// level and the alignment page with its 80 bars.
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include "adjust/ThresholdPart.h"
#include "adjust/SettingsWrite.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/Historyform.h"
#include "monitor/Levels.h"
#include "platform/BusyCursor.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/Glyph.h"
#include "platform/Sound.h"
#include "ui/Texts.h"
#include "wizard/WizardPart.h"

void TfrmMain::ShowPollResult(const PollSnapshot& poll)
{
    // What the worker read becomes the record's, here on the window thread;
    // everything below shows from the record.
    VELTDORSA1& r = *sensorRecord;
    poll.ApplyTo(r);
    // Once this poll's mode has been acted on, it is the previous one.
    const auto rememberMode = qScopeGuard([&r] { r.previousMode = r.mode.load(); });
    HistoryWindow()->AddPoll(r);
    // A transmitter has no poll figures: its view shows only its letter.
    if (r.typeCode == TransmitterTypeCode)
        return;
    if (r.levelFlag)
        LevelPending = false;
    else
        SignalPending = false;

    // State bar.
    if (r.alarm == 0) {
        shState->SetBrushColor(clGreenNorm);
        SetFontColor(lbState, clBlack);
        SetCaption(lbState, msgNorm);
    } else {
        shState->SetBrushColor(clRed);
        SetFontColor(lbState, clWhite);
        SetCaption(lbState, msgAlarm);
        if (SoundOn && SoundReady) {
            soundPlayer().PlayAsync(DataPath(alarmSoundFile));
            SoundReady = false;
            Timer4->start();
        }
    }

    const int mode = r.mode;
    if (mode == 1 || mode == 2) {
        ShowAlignmentView();
        FollowAlignToneGood();
        return;
    }
    if (mode != 0)
        return;
    // Back to the normal view after alignment, once the search screen is
    // left; and for a sensor just chosen, whatever was shown before.
    const bool freshView = NewSensorViewPending && MainViewEntered;
    if (MainViewEntered)
        AlignmentPageLeftEarly = NewSensorViewPending = false;
    if ((mode != r.previousMode || freshView || !NormalViewShown) && MainViewEntered)
        ShowScreen(Screen::Working);
    if (!SpeedShown) {
        const QString text = SpeedRangeText(r.speed);
        if (!text.isEmpty())
            SetCaption(stSpeed, text);
        SpeedShown = true;
    }
    if (!LetterShown) {
        SetCaption(stLetter, QString::number(r.letter + 1));
        LetterShown = true;
    }
    threshold->FollowSensorStep(sensorRecord->thresholdStep);
    const TColor colour = r.alarm == 0 ? clGreenNorm : clRed;
    // Until the sensor shown has reported its signal the gauges stay empty.
    const int progress = SignalPending ? 0 : GaugeProgress(r.thresholdStep, r.signalValue);
    cZone1->SetProgress(progress);
    cStepZone1->SetProgress(progress);
    SetCaption(lbStatus, r.alarm == 0 ? QString() : msgSignalOverThreshold);
    shStatus->SetBrushColor(colour);
    cZone1->SetForeColor(SignalPending ? clGray : colour);
    cStepZone1->SetForeColor(SignalPending ? clGray : colour);
    CentreStatusText();
    ShowLevelFigure();
    FollowAlignToneGood();
}

void TfrmMain::ShowLevelFigure()
{
    if (LevelPending) {
        SetCaption(stARUValue, QString());
        stARUValue->SetColor(clScrollBar);
        return;
    }
    const int percent = LevelPercent(sensorRecord->receivedLevel);
    SetCaption(stARUValue, QString::number(percent) + "%");
    stARUValue->SetColor(percent < 20 || percent > 90 ? clRed : clScrollBar);
}

void TfrmMain::ShowAlignmentPage()
{
    ShowScreen(Screen::Alignment);
    shStatus->SetBrushColor(clGreenNorm);
    wizard->ShowAlignmentPageTexts();
}

void TfrmMain::ShowAlignmentView()
{
    VELTDORSA1& r = *sensorRecord;
    // The page comes (back) also for a sensor just chosen, and after the
    // page was left while the sensor stayed aligning.
    const bool freshView = (AlignmentPageLeftEarly || NewSensorViewPending) && MainViewEntered;
    if (MainViewEntered)
        AlignmentPageLeftEarly = NewSensorViewPending = false;
    if ((r.mode != r.previousMode || freshView) && MainViewEntered) {
        ShowAlignmentPage();
        shState->SetBrushColor(clGreenNorm);
        wizard->ShowPageButton(true);
    }
    if (!AlignmentViewShown && MainViewEntered) {
        ShowAlignmentPage();
        if (!WizardRunning) {
            wizard->ShowPageButton(false);
        }
        AlignmentViewShown = true;
    }
    // The normal view's sliders follow the sensor here too, so that leaving
    // the page shows its threshold, not the one of a sensor shown before.
    threshold->FollowSensorStep(sensorRecord->thresholdStep);

    // Nothing of the sensor's level yet: the page stays blank.
    if (LevelPending) {
        CentreStatusText();
        return;
    }
    const int level = r.receivedLevel;
    const int percent = LevelPercent(level);
    SetCaption(stStepUst, QString::number(percent));
    stStepUst->SetColor(percent < 20 || percent > 90 ? clRed : clGreenNorm);
    if (level <= 153) {
        const int lit = LitBars(level);
        for (int bar = 1; bar <= 80; ++bar) {
            TShape* shape = LevelBar(bar);
            if (bar <= lit)
                shape->show();
            else
                shape->hide();
            if (bar <= 16) {
                if (level >= 31)
                    shape->SetBrushColor(clGreenNorm);
                else if (bar <= lit)
                    shape->SetBrushColor(clRed);
            }
        }
        const LevelBand band = BandOfLevel(level);
        SetPointSize(lbStatus, 12);
        shStatus->SetBrushColor(band == LevelBand::InRange ? clGreenNorm : clRed);
        switch (band) {
        case LevelBand::NoSignal: SetCaption(lbStatus, msgNoSignal); break;
        case LevelBand::BelowMin: SetCaption(lbStatus, msgSignalBelowMin); break;
        case LevelBand::InRange: SetCaption(lbStatus, msgSignalNormal); break;
        case LevelBand::AboveMax: SetCaption(lbStatus, msgSignalAboveMax); break;
        }
    }
    CentreStatusText();
}

void TfrmMain::ForgetShownSensor()
{
    SpeedShown = false;
    LetterShown = false;
    threshold->ResyncSliders();
    LevelPending = true;
    SignalPending = true;
    for (int bar = 1; bar <= 80; ++bar)
        LevelBar(bar)->hide();
    SetCaption(stStepUst, QString());
    stStepUst->SetColor(clGreenNorm);
    SetCaption(stARUValue, QString());
    stARUValue->SetColor(clScrollBar);
    SetCaption(stSpeed, QString());
    SetCaption(stLetter, QString());
    for (TCGauge* gauge : {cZone1, cStepZone1}) {
        gauge->SetProgress(0);
        gauge->SetForeColor(clGray);
    }
    SetCaption(lbStatus, QString());
    CentreStatusText();
    // Model, firmware and logical number; the port (panel 2) is the line's.
    for (int panel : {0, 1, 3})
        StatusBar1->SetPanelText(panel, QString());
}

void TfrmMain::CentreStatusText()
{
    lbStatus->adjustSize();
    lbStatus->move((shStatus->width() - lbStatus->width()) / 2, (shStatus->height() - lbStatus->height()) / 2);
}

TShape* TfrmMain::LevelBar(int bar)
{
    return shUst[static_cast<size_t>(LevelBarName(bar) - 1)];
}

void TfrmMain::ShowPollFailure(const PollSnapshot& poll)
{
    poll.ApplyTo(*sensorRecord);   // the hardware variant, when this poll read it
    shState->SetBrushColor(clSilver);
    shStatus->SetBrushColor(clSilver);
    SetCaption(lbState, msgConnectionFailed);
    cZone1->SetProgress(0);
    cZone1->SetForeColor(clGray);
    FollowAlignToneFailed();
    // The worker says so once, at the sixth failure in a row, and then ends.
    if (poll.failureLimitReached) {
        messageBoxes().ShowMessage(this, msgCommError);
        TerminateApplication();
    }
}

void TfrmMain::TerminateApplication()
{
    ++terminateRequests;
    QCoreApplication::exit(0);
}

void TfrmMain::sbtSoundClick()
{
    CloseLanguagePanel();
    const QString picture = DataPath(SoundOn ? soundOffPicture : soundOnPicture);
    if (QFile::exists(picture))
        LoadGlyph(sbtSound, picture, nullptr);
    SoundOn = !SoundOn;
}

void TfrmMain::Timer4Timer()
{
    SoundReady = true;
    Timer4->stop();
}

void TfrmMain::LoadSoundPicture()
{
    LoadGlyph(sbtSound, DataPath(SoundOn ? soundOnPicture : soundOffPicture), nullptr);
}

void TfrmMain::btARUClick()
{
    VELTDORSA1& r = *sensorRecord;
    // The letter byte is defined for the compatibility and A-series models
    // only; for the others nothing is sent, the view stays and the user is told.
    if (!HasLetterByte(r.typeCode)) {
        messageBoxes().ShowMessage(this, msgSettingsNotChangeable);
        return;
    }
    WriteOutcome outcome;
    {
        // A poll read before the write would bring the normal view back over
        // the page: it is shown before the page, and none reads meanwhile.
        PollPause pause(pollWorker.get());
        ShowAlignmentPage();
        wizard->ShowPageButton(false);
        AlignmentViewShown = true;

        wizard->AlignmentModeByProgram = true;
        // Alignment mode, the rest as the record holds it; confirmed by the
        // echo of both bytes, two attempts.
        outcome = WhileBusy([&] { return WriteMode(r, 1); });
    }
    ReportWrite(outcome);
    wizard->WizardStep = 4;
}

void TfrmMain::RefreshSensorPanels()
{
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
