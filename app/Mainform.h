// TfrmMain: the one main window. It holds every screen of the tool at once;
// the handlers live in the folders of the subsystems that own them.
#pragma once

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "link/Dev.h"
#include "monitor/Testthread.h"
#include "platform/Controls.h"
#include "ui/ControlList.h"

class AlignToneFollower;
class TfrmFrameLog;
class TfrmHistory;
class TfrmOverview;
enum class WriteOutcome;   // adjust/SettingsWrite.h

class TfrmMain : public QWidget, public StatusPanels, public PollView {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- controls (ui/ControlList.h) ----
#define VELT_DECLARE_CONTROL(Kind, name, parent, l, t, w, h, visible, caption) Kind* name = nullptr;
    VELT_MAIN_CONTROLS(VELT_DECLARE_CONTROL)
#undef VELT_DECLARE_CONTROL
    // The 80 level bars of the alignment page: shUst[0] is shUst1.
    std::array<TShape*, 80> shUst{};

    // ---- timers (stopped until their owner starts them) ----
    QTimer* TimerSearch = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer_EditTres = nullptr;
    QTimer* Timer_TresbyClick = nullptr;
    QTimer* Timer_Letter = nullptr;
    QTimer* TimerUpgrade = nullptr;
    QTimer* TimerNewSearch = nullptr;
    QTimer* Timer_ReqID = nullptr;
    QTimer* Timer_Ust = nullptr;
    QTimer* Timer_RxPower = nullptr;
    QTimer* Timer_Tres = nullptr;
    QTimer* Timer_EditTresStep = nullptr;

    // ---- window state ----
    bool maximised = false;          // the window is maximised
    bool languagePanelOpen = false;  // mirrors sPanel13's visibility
    bool updateAvailable = false;    // the update check found a newer version
    bool MainViewEntered = false;    // the user has left the search screens
    bool NormalViewShown = false;
    bool AlignmentViewShown = false;
    bool WizardRunning = false;
    bool SpeedShown = false;
    bool LetterShown = false;
    bool SliderSynced = false;
    int WizardStep = 0;
    bool SetNumberVariant = false;
    bool SoundOn = false;            // the alarm sound is switched on
    bool SoundReady = true;          // the alarm sound may start again
    int terminateRequests = 0;       // times the program was asked to end (after a fatal line error)
    bool closeRequested = false;     // the window was closed (a running search ends at its next address)

    // The poll worker, created suspended with the window.
    std::unique_ptr<TReqInfoThread> pollWorker;

    // ---- shell: start, states, end (app/) ----
    void FormCreate();
    void EnterManualSearchState(int savedComNumber);
    void EnterAutomaticSearchState();
    void btNext2Click();   // btNext2 and btNext3: enter the working view
    void sbtCloseClick();
    void btExitClick();

    // ---- texts and languages (ui/) ----
    void ApplyLanguage(int language);
    void sbtLangClick();
    void CloseLanguagePanel();   // the click-away part of the panel and label handlers
    void SelectLanguage(int number, const QString& flagPath);
    void cbLanguageChange(int index);
    bool LoadFlag(int number);   // the flag of a language number into sbtLang; false on a failed load

    // ---- composition and layout (ui/) ----
    void FormResize();
    void ApplyLayout(int language);
    void LayoutSteps(int language);
    void PlaceColumns(int margin);
    void PlaceGaugeScale(int percent100Left, int language);
    static void StackScale(QWidget* const (&labels)[6], QWidget* const (&marks)[5], QWidget* percentSign,
                           const QWidget* gauge);
    static int ThresholdLineTop(const QWidget* gauge);

    // ---- About box and links (ui/) ----
    void sbtAboutProgrammClick();
    void Image3Click();

    // ---- update check (ui/) ----
    void CheckForUpdate();
    void StatusBar1Click();
    void TimerUpgradeTimer();
    QString downloadPage;            // where a click on a "new version" status bar leads

    // ---- searches (discovery/) ----
    bool ShowSearchKindDialog(bool afterLanguageChoice);
    void PrepareManualSearchPanel(int savedComNumber);
    void cbComPortChange();
    void edAddressChange();
    void btStartClick();
    void SelectSensor();
    void ShowTransmitterOnlyView();
    void TimerSearchTimer();
    void btStopSearchClick();
    void btReSearchClick();
    void cbAddressChange(int index);
    void cbStepAddressChange(int index);
    void ShowOneOrManySensors();
    void CentreSensorCountLabel();
    void LoadSoundPicture();
    void StartPollWorker();
    // Tells the worker the record's sensor (address, type, alignment mode).
    void SetPollTarget();

    // ---- why a port would not open; the port list kept current (discovery/PortAdvice.cpp) ----
    void cbComPortDropDown();
    void ShowPortAdvice(TsLabel* label, const QString& advice);

    // ---- live monitoring (monitor/) ----
    void ShowPollResult(const PollSnapshot& poll) override;
    void ShowPollFailure(const PollSnapshot& poll) override;
    void ShowAlignmentView();
    void ShowAlignmentPage();
    void ShowLevelFigure();
    void CentreStatusText();
    void sbtSoundClick();
    void Timer4Timer();
    void btARUClick();
    void TerminateApplication();
    // The alignment bar at place 1..80 (left to right).
    TShape* LevelBar(int place);

    // ---- the alignment tone (monitor/AlignToneView.cpp) ----
    // While the alignment page (or the wizard's alignment step) is on screen
    // and the tone is switched on, the tone follows the level of each good
    // poll; a failed poll is silence; off the page and at the close it stops.
    // Window thread only; the player makes its samples on its own thread.
    bool AlignToneOn = false;              // Settings.ini [Tone] On, off by default
    TsCheckBox* cbAlignTone = nullptr;     // the switch on the page, also Ctrl+T
    TsLabel* lbAlignToneNote = nullptr;    // why the switch is off: no sound output
    std::unique_ptr<AlignToneFollower> alignTone;
    void CreateAlignTone();
    bool AlignPageOnScreen() const;
    void SetAlignTone(bool on);
    void RefreshAlignToneSwitch();
    void RefreshAlignToneTexts();
    void FollowAlignToneGood();
    void FollowAlignToneFailed();
    void StopAlignTone();

    // ---- parameter adjustment (adjust/) ----
    // Threshold scale: both copies, window thread only.
    bool DragActive = false;       // the normal-view slider is being dragged
    int DragStartY = 0;            // press that started it, in the pressed control's coordinates
    bool StepDragActive = false;   // the same for the wizard's slider
    int StepDragStartY = 0;
    int ClickY = 0;                // last press in PaintBox1, in its own coordinates
    int StepClickY = 0;            // last press in StepPaintBox1
    int PendingStep = 0;           // the step the click write sends
    bool DragFromWizard = false;   // the drag write reads the wizard's slider
    void ConnectAdjustHandlers();
    void imSliderMouseDown(int y);   // imSlider and imScale1..5
    void imSliderMouseMove(int y);
    void imSliderMouseUp();
    void imStepSliderMouseDown(int y);   // imStepSlider and imStepScale1..5
    void imStepSliderMouseMove(int y);
    void imStepSliderMouseUp();
    void PaintBox1MouseDown(int y);
    void PaintBox1Click();
    void StepPaintBox1MouseDown(int y);
    void StepPaintBox1Click();
    void Timer_EditTresTimer();
    void Timer_TresbyClickTimer();
    // Keys on a focused threshold scale (adjust/ThresholdKeys.cpp): Up and
    // Down move the slider one step, Page Up and Page Down to the ends; the
    // step reached is written once, 400 ms after the last key (the click
    // write's timer and PendingStep). While such a write is pending, the
    // next key counts from PendingStep rather than from the sensor's step.
    bool KeyStepPending = false;
    void ThresholdKey(int key);
    // Writes the step; when confirmed clears SliderSynced and holds 100 ms.
    void WriteThresholdStep(int step);
    // Lets a poll that read the sensor before a write finish its hand-over
    // (the worker paused between two polls and resumed at once).
    void LetStalePollPass();
    // Shows what a settings write needs shown: "Connection failed." after two
    // failures, the no-letter-byte message for models that cannot be
    // changed, and for an unconfirmed write a note in the status bar's
    // message panel (panel 4; a later confirmed write gives the panel back
    // to the update news). True when confirmed.
    bool ReportWrite(WriteOutcome outcome);
    // Speed, letter and the transmitter's letter.
    void btSpeedClick();
    void btLiteraClick();
    void Timer_LetterTimer();
    // Address: the dialog (true when it applied a new address), the
    // application of a new address to stAddr, edStepAddr (withWizardFigure),
    // both lists and occupied[], the sorting after an automatic search, and
    // the main view's return of the line to working speed after a change to
    // 0 (the poll worker paused between two polls meanwhile).
    void btChangeAddrClick();
    bool RunAddressDialog();
    void ApplyNewAddress(int oldAddress, int n, bool withWizardFigure);
    void SortAddressList();
    void ReturnLineToWorkingSpeedPaused();

    // ---- frame log and signal history windows (monitor/Viewers.cpp) ----
    // The log is made with the window, hidden, and follows the channel from
    // then on. The history is made at its first use (the first good poll, or
    // its opening), so that its chart costs the start nothing; it then takes
    // every good poll. Owned by the window (children).
    TfrmFrameLog* frmFrameLog = nullptr;
    TfrmHistory* frmHistory = nullptr;   // null until HistoryWindow() made it
    TfrmHistory* HistoryWindow();        // frmHistory, made hidden if not yet there
    void CreateViewers();
    void AddViewerKeys(QWidget* owner);
    void sbtFrameLogClick();   // also Ctrl+L
    void sbtHistoryClick();    // also Ctrl+H

    // ---- line overview (monitor/Overview.cpp) ----
    // Made at its first opening; the poll worker's rotation runs while it is shown.
    TfrmOverview* frmOverview = nullptr;
    TfrmOverview* OverviewWindow();
    void CreateOverview();
    void ApplyOverviewTexts();
    void sbtOverviewClick();   // also Ctrl+O

    // ---- setup wizard and its step cards (wizard/) ----
    int WizardSensorCount = 0;         // sensors found by the last search, counted at a start
    // This program has written alignment mode to the sensor and not yet
    // brought it back to normal mode; closing the window then asks.
    bool AlignmentModeByProgram = false;
    void btSetupWizardClick();         // start from the normal view
    void btSetupWizard3Click();        // start from the search screens (btSetupWizard2 and btSetupWizard3)
    void btNextStepClick();
    void btBackClick();
    void btEndSettingClick();
    void RefreshWizardTexts();
    // The "Adjustment" page: the alignment page with only btEndSetting below
    // it (entered by btARU or by a poll), and its title and hint.
    bool AdjustmentPageShown() const;
    void ShowAdjustmentTexts();
    void cbStepAddressCloseUp();
    void btStepChangeAddrClick();
    void btStepLetterClick();
    void btStepSpeedClick();
    // Asks, when this program left the sensor in alignment mode, whether to
    // return it to normal mode, and does so on Yes (one attempt).
    void OfferNormalModeOnClose();
    // The way out of a running wizard (btExit, Escape): when this program
    // left the sensor aligning, says that it does not guard its zone until
    // returned to normal mode and returns it on Yes; then the normal view.
    void LeaveWizard();
    // The question of LeaveWizard, also asked on Back from step 4. True when
    // the sensor was aligning (whatever the answer).
    bool OfferNormalModeOnLeaving();
    // Enter and Escape on the alignment page and in the wizard; true when used.
    bool WizardKey(int key);
    // The Tab order where the creation order is not the order on screen.
    void ArrangeTabOrder();

    // StatusPanels: the record shows model name and firmware here.
    void SetPanelText(int panel, const std::string& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Compose();
    // The control of that name: looked up among the main window's own
    // controls first, which Compose lists, without a search of every child.
    QWidget* ControlNamed(const QString& name) const;
    QHash<QString, QWidget*> controlsByName_;
    void ConnectHandlers();
    void AlignControls();
    QTimer* MakeTimer(const char* name, int interval);
};

// The sensor record, made by FormCreate.
extern std::unique_ptr<VELTDORSA1> sensorRecord;

// Every picture the window's controls load at start ("image/..."), once each.
QStringList WindowPictureFiles();

// Design size of the window's client area.
constexpr int DesignClientWidth = 1016;
constexpr int DesignClientHeight = 565;
