// What the window shows after each poll: state and alarm, the alarm sound,
// the signal against the threshold, the once-only figures, the received
// level and the alignment page with its 80 bars.
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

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

namespace {

} // namespace

// The snapshot goes into the shared record first, then the history window gets the updated record,
// and only then is anything shown. Every widget below reads the record, not the snapshot.
void TfrmMain::ShowPollResult(const PollSnapshot& poll)
{
    // What the worker read becomes the record's, here on the window thread;
    // everything below shows from the record.
    VELTDORSA1& r = *sensorRecord;
    poll.ApplyTo(r);
    // Once this poll's mode has been acted on, it is the previous one.
    const auto rememberMode = qScopeGuard([&r] { r.previousMode = r.mode.load(); });
    HistoryWindow()->AddPoll(r);

    // State bar.
    if (r.alarm == 0) {
        shState->SetBrushColor(clGreenNorm);
        SetFontColor(lbState, clBlack);
        SetCaption(lbState, msgNorm);
    } else {
        shState->SetBrushColor(clRed);
        SetFontColor(lbState, clWhite);
        SetCaption(lbState, msgAlarm);
        // SoundReady is cleared after each play and set again only by Timer4Timer. While the alarm
        // lasts it therefore sounds at most once per Timer4 interval, and never while SoundOn is
        // off.
        if (SoundOn && SoundReady) {
            soundPlayer().PlayAsync(DataPath(alarmSoundFile));
            SoundReady = false;
            Timer4->start();
        }
    }

    const int mode = r.mode;
    // Modes 1 and 2 show the alignment page and skip the gauges, slider and figures. Any mode
    // other than 0, 1 or 2 leaves only the state bar updated.
    if (mode == 1 || mode == 2) {
        ShowAlignmentView();
        FollowAlignToneGood();
        return;
    }
    if (mode != 0)
        return;

    // Back to the normal view after alignment, once the search screen is left.
    if (mode != r.previousMode && MainViewEntered) {
        HideAll({PanelSetup, PanelStep, sPanel17});
        ShowAll({sPanel1, sPanel3, sPanel4, sPanel5, sPanel2});
        HideAll({btStopSearch, btSetupWizard2, btNext2, btEndSetting, PanelUst});
    }
    if (!NormalViewShown && MainViewEntered) {
        HideAll({PanelSetup, PanelStep});
        ShowAll({sPanel1, sPanel3, sPanel4, sPanel5, sPanel2});
        NormalViewShown = true;
    }
    // The speed, letter and slider places are set on the first mode-0 poll only, each behind its
    // own flag. An unknown speed still sets SpeedShown, and the caption stays as it was.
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
    if (!SliderSynced) {
        // Both sliders follow the same step, each on its own gauge: step 3 puts the top at gauge
        // top + 79, and step 15 puts it flush with the gauge bottom.
        imSlider->move(imSlider->x(), SliderTopForStep(r.thresholdStep, cZone1->y(), cZone1->height(),
                                                       imSlider->height()));
        imStepSlider->move(imStepSlider->x(), SliderTopForStep(r.thresholdStep, cStepZone1->y(),
                                                               cStepZone1->height(), imStepSlider->height()));
        SliderSynced = true;
    }
    // Both gauges get the same progress and colour: green with an empty status caption at norm,
    // red with the over-threshold text in alarm.
    const int progress = GaugeProgress(r.thresholdStep, r.signalValue);
    cZone1->SetProgress(progress);
    cStepZone1->SetProgress(progress);
    const TColor colour = r.alarm == 0 ? clGreenNorm : clRed;
    SetCaption(lbStatus, r.alarm == 0 ? QString() : msgSignalOverThreshold);
    shStatus->SetBrushColor(colour);
    cZone1->SetForeColor(colour);
    cStepZone1->SetForeColor(colour);
    CentreStatusText();
    ShowLevelFigure();
    FollowAlignToneGood();
}

void TfrmMain::ShowLevelFigure()
{
    // The figure is red outside 20..90. Because percentages truncate, level 30 gives 19 (red) and
    // 31 gives 20, while 139 gives 90 and 140 gives 91 (red). These are the same edges as
    // BandOfLevel's BelowMin and AboveMax.
    const int percent = LevelPercent(sensorRecord->receivedLevel);
    SetCaption(stARUValue, QString::number(percent) + "%");
    stARUValue->SetColor(percent < 20 || percent > 90 ? clRed : clScrollBar);
}

void TfrmMain::ShowAlignmentPage()
{
    // Shared by ShowAlignmentView and btARUClick. It swaps the normal panels for the step and
    // setup panels and raises PanelUst above them; callers then decide which navigation buttons
    // stay visible.
    ShowAll({sPanel1, sPanel4});
    HideAll({sPanel3, sPanel2, sPanel5});
    shStatus->SetBrushColor(clGreenNorm);
    ShowAll({PanelStep, PanelSetup});
    SetPointSize(lbStep, 18);
    SetPointSize(lbHint, 12);
    PanelUst->show();
    PanelUst->raise();
    ShowAdjustmentTexts();
}

void TfrmMain::ShowAlignmentView()
{
    VELTDORSA1& r = *sensorRecord;
    // The first block runs on the poll where the mode turns to 1 or 2 from another mode. The
    // second runs only until AlignmentViewShown is set, and both wait for MainViewEntered. Outside
    // a running wizard, Back, Next step and Exit are hidden so only End setting remains.
    if (r.mode != r.previousMode && MainViewEntered) {
        HideAll({sPanel17, btStopSearch, btSetupWizard2, btNext2});
        ShowAlignmentPage();
        shState->SetBrushColor(clGreenNorm);
        HideAll({btBack, btNextStep});
        btEndSetting->show();
    }
    if (!AlignmentViewShown && MainViewEntered) {
        ShowAlignmentPage();
        if (!WizardRunning) {
            HideAll({btBack, btNextStep, btExit});
            btEndSetting->show();
        }
        AlignmentViewShown = true;
    }

    const int level = r.receivedLevel;
    const int percent = LevelPercent(level);
    SetCaption(stStepUst, QString::number(percent));
    stStepUst->SetColor(percent < 20 || percent > 90 ? clRed : clGreenNorm);
    // A level above 153 still updates the percentage, but bars and verdict keep the last valid
    // reading.
    if (level <= 153) {
        const int lit = LitBars(level);
        for (int bar = 1; bar <= 80; ++bar) {
            TShape* shape = LevelBar(bar);
            if (bar <= lit)
                shape->show();
            else
                shape->hide();
            // The first 16 bars carry the warning colour. They are all green once the level
            // reaches 31 (the BelowMin edge); otherwise the lit ones are red. Level 20, for
            // example, lights LitBars(20) = 11 bars, all red.
            if (bar <= 16) {
                if (level >= 31)
                    shape->SetBrushColor(clGreenNorm);
                else if (bar <= lit)
                    shape->SetBrushColor(clRed);
            }
        }
        const LevelBand band = BandOfLevel(level);
        SetPointSize(lbStatus, 12);
        // Level 150, for example, is AboveMax: red with msgSignalAboveMax, even though 79 bars are
        // lit.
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

void TfrmMain::CentreStatusText()
{
    // adjustSize comes first so the label fits the new caption before it is centred within
    // shStatus's size. A 60-pixel caption on a 200-pixel shape starts at x = 70.
    lbStatus->adjustSize();
    lbStatus->move((shStatus->width() - lbStatus->width()) / 2, (shStatus->height() - lbStatus->height()) / 2);
}

TShape* TfrmMain::LevelBar(int bar)
{
    // LevelBarName gives the bar's number N for a page place, and shUst is indexed from 0, hence
    // the minus one: place 2 is bar 10, shUst[9].
    return shUst[static_cast<size_t>(LevelBarName(bar) - 1)];
}

void TfrmMain::ShowPollFailure(const PollSnapshot& poll)
{
    // A failed poll changes only the hardware variant; the last good status stays in the record.
    poll.ApplyTo(*sensorRecord);   // the hardware variant, when this poll read it
    shState->SetBrushColor(clSilver);
    shStatus->SetBrushColor(clSilver);
    SetCaption(lbState, msgConnectionFailed);
    // Only cZone1 is greyed; cStepZone1 keeps its last progress.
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
    // Counted before the event loop is asked to return with code 0. QCoreApplication::exit returns
    // to this handler, so the rest of it and its caller still run.
    ++terminateRequests;
    QCoreApplication::exit(0);
}

void TfrmMain::sbtSoundClick()
{
    CloseLanguagePanel();
    // The picture is chosen before SoundOn flips, so it shows the new state: turning sound off
    // loads soundOffPicture. If the file is missing, the old picture stays but the setting still
    // flips.
    const QString picture = DataPath(SoundOn ? soundOffPicture : soundOnPicture);
    if (QFile::exists(picture))
        LoadGlyph(sbtSound, picture, nullptr);
    SoundOn = !SoundOn;
}

void TfrmMain::Timer4Timer()
{
    // Re-arms the alarm sound for ShowPollResult and stops Timer4 until the next play starts it.
    SoundReady = true;
    Timer4->stop();
}

void TfrmMain::LoadSoundPicture()
{
    // Unlike sbtSoundClick, this shows the current state and loads without checking the file
    // exists.
    LoadGlyph(sbtSound, DataPath(SoundOn ? soundOnPicture : soundOffPicture), nullptr);
}

void TfrmMain::btARUClick()
{
    VELTDORSA1& r = *sensorRecord;
    // The letter byte is defined for the compatibility and A-series models
    // only; for the others nothing is sent, the view stays and the user is told.
    const auto b1 = LetterByte(r.typeCode, r.letter);
    if (!b1) {
        messageBoxes().ShowMessage(this, msgSettingsNotChangeable);
        return;
    }
    ShowAlignmentPage();
    HideAll({btBack, btNextStep, btExit});
    btEndSetting->show();
    AlignmentViewShown = true;

    AlignmentModeByProgram = true;
    BusyCursor busy;
    // Bit 6 is always set, the speed is shifted to bit 4 and the threshold step fills the low four
    // bits. Speed 1 and step 5 give 0x40 | 0x10 | 0x05 = 0x55.
    const uint8_t b0 = static_cast<uint8_t>(0x40 | (r.speed << 4) | r.thresholdStep);
    const uint8_t address = static_cast<uint8_t>(r.address);
    ReplyData out{};
    int32_t result = r.WriteSettings(address, SubSettings, b0, *b1, 0, 0, out);
    // One retry on a failed exchange; the second result decides.
    if (result != ResultOk)
        result = r.WriteSettings(address, SubSettings, b0, *b1, 0, 0, out);
    // The write counts as confirmed only when the reply echoes both bytes. The mode is then taken
    // from bits 6–7 of the echo, so 0x55 gives mode 1 at once instead of on the next poll.
    if (result != ResultOk)
        messageBoxes().ShowMessage(this, msgConnectionFailed);
    else if (out[1] == b0 && out[2] == *b1)
        r.mode = (out[1] >> 6) & 0x03;
    else
        StatusBar1->SetPanelText(4, msgWriteNotConfirmed);
    // Set whatever the write's outcome, failure included.
    WizardStep = 4;
}
