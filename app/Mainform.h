// TfrmMain: the one main window. It holds every screen of the tool at once;
// the handlers live in the folders of the subsystems that own them.
#pragma once

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "app/FormPort.h"
#include "app/MainControls.h"
#include "app/ViewState.h"
#include "link/Dev.h"
#include "monitor/Testthread.h"
#include "ui/DesignSize.h"

class AlignToneFollower;
class SettingsChangesPart;
class ThresholdScalePart;
class WizardPart;
class TfrmFrameLog;
class TfrmHistory;
class TfrmOverview;
enum class WriteOutcome;   // adjust/SettingsWrite.h

class TfrmMain : public QWidget,
                 public MainControls,
                 public ViewState,
                 public StatusPanels,
                 public PollView,
                 public FormPort {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The poll worker, created suspended with the window.
    std::unique_ptr<TReqInfoThread> pollWorker;

    // ---- shell: start, states, end (app/) ----
    void FormCreate();
    void EnterManualSearchState(int savedComNumber);
    void EnterAutomaticSearchState();
    void btNext2Click();   // btNext2 and btNext3: enter the working view
    // Shows this screen and hides the others' panels; the one place that
    // decides which panels are visible (app/Screens.cpp).
    void ShowScreen(Screen screen) override;
    void sbtCloseClick();
    void btExitClick();

    // ---- texts and languages (app/Language.cpp) ----
    void ApplyLanguage(int language);
    void sbtLangClick();
    void CloseLanguagePanel();   // the click-away part of the panel and label handlers
    void SelectLanguage(int number, const QString& flagPath);
    void cbLanguageChange(int index);
    bool LoadFlag(int number);   // the flag of a language number into sbtLang; false on a failed load

    // ---- composition, layout and keys (app/Composition.cpp, app/Layout.cpp, app/Keys.cpp) ----
    void FormResize();
    void ApplyLayout(int language);
    void LayoutSteps(int language);
    void PlaceColumns(int margin);
    void PlaceGaugeScale(int percent100Left, int language);
    static void StackScale(QWidget* const (&labels)[6], QWidget* const (&marks)[5], QWidget* percentSign,
                           const QWidget* gauge);
    static int ThresholdLineTop(const QWidget* gauge);

    // ---- About box and links (app/FeatureHooks.cpp; the box in ui/Aboutprogramm) ----
    void sbtAboutProgrammClick();
    void Image3Click();

    // ---- update check (app/FeatureHooks.cpp; the check in ui/UpdateCheck) ----
    void CheckForUpdate();
    void StatusBar1Click();
    void TimerUpgradeTimer();
    QString downloadPage;            // where a click on a "new version" status bar leads

    // ---- searches (app/ManualSearch.cpp, app/AutoSearch.cpp, app/AddressLists.cpp) ----
    // The search-kind question (discovery/Searchform); manualSearch and
    // rememberSearchKind take the answer, which is returned.
    bool ShowSearchKindDialog(bool afterLanguageChoice);
    void PrepareManualSearchPanel(int savedComNumber);
    void cbComPortChange();
    void edAddressChange();
    void btStartClick();
    void SelectSensor() override;
    void ShowTransmitterOnlyView();
    void TimerSearchTimer();
    void btStopSearchClick();
    void btReSearchClick();
    void cbAddressChange(int index);
    void ShowOneOrManySensors();
    void CentreSensorCountLabel();
    void LoadSoundPicture();
    void StartPollWorker();
    // Tells the worker the record's sensor (address, type, alignment mode).
    void SetPollTarget();

    // ---- the port list kept current (app/FeatureHooks.cpp; discovery/PortAdvice) ----
    void cbComPortDropDown();

    // ---- live monitoring (monitor/) ----
    void ShowPollResult(const PollSnapshot& poll) override;
    void ShowPollFailure(const PollSnapshot& poll) override;
    void ShowAlignmentView();
    void ShowAlignmentPage();
    void ShowLevelFigure();
    void CentreStatusText() override;
    // Another sensor is to be shown (chosen in a list or by a search), or none
    // after a failed search: clears every figure, level bar and status-bar
    // panel that names the sensor shown before, and makes the once-only
    // figures wait for the next sensor's first poll.
    void ForgetShownSensor() override;
    // After a choice in the working view's list: the transmitter view for a
    // transmitter, the receiver view with its polls for a receiver.
    void ShowViewForSelectedSensor();
    void sbtSoundClick();
    void Timer4Timer();
    void btARUClick();
    void TerminateApplication();
    // The alignment bar at place 1..80 (left to right).
    TShape* LevelBar(int place);

    // ---- the alignment tone (app/AlignToneView.cpp; the tone in monitor/AlignToneFollower) ----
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
    // The threshold scale of the normal view and its twin in the wizard.
    ThresholdScalePart* threshold = nullptr;   // a child of the form
    // Makes the features' objects and connects the settings buttons.
    void ConnectAdjustHandlers();
    // FormPort.
    VELTDORSA1& ShownRecord() override;
    // Shows what a settings write needs shown: "Connection failed." after two
    // failures, the no-letter-byte message for models that cannot be
    // changed, and for an unconfirmed write a note in the status bar's
    // message panel (panel 4; a later confirmed write gives the panel back
    // to the update news). True when confirmed, or answered where the echo
    // was not to be looked at (EchoRule::NotLookedAt).
    bool ReportWrite(WriteOutcome outcome) override;
    bool RunWrite(const std::function<WriteOutcome()>& write) override;
    QWidget* DialogParent() override { return this; }
    FormEvents& Events() override;
    // The speed, letter and address cards of both views (adjust/SettingsPart).
    SettingsChangesPart* settingsChanges = nullptr;   // a child of the form
    // FormPort, for the settings changes.
    std::array<bool, 32> OccupiedAddresses() override;
    // A new address on stAddr, edStepAddr (withWizardFigure), both lists and
    // occupied[]; the list sorted after an automatic search.
    void AddressChanged(int oldAddress, int n, bool withWizardFigure) override
    {
        ApplyNewAddress(oldAddress, n, withWizardFigure);
    }
    void ApplyNewAddress(int oldAddress, int n, bool withWizardFigure);
    void SortAddressList();
    void ReturnLineToWorkingSpeedPaused() override;
    void FiguresFollowNextPoll(bool speed, bool letter) override;
    void SetShownAddress(int address) override;
    std::unique_ptr<PollPause> HoldPolls() override;
    void ShowInStatusBar(int panel, const QString& text) override;

    // ---- frame log and signal history windows (app/Viewers.cpp) ----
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

    // ---- line overview (app/Overview.cpp) ----
    // Made at its first opening; the poll worker's rotation runs while it is shown.
    TfrmOverview* frmOverview = nullptr;
    TfrmOverview* OverviewWindow();
    void CreateOverview();
    void sbtOverviewClick();   // also Ctrl+O

    // ---- setup wizard and its step cards (wizard/WizardPart) ----
    WizardPart* wizard = nullptr;   // a child of the form
    // The sensor's panels of the status bar (model, firmware, logical number,
    // brand) in the language shown, once there is a sensor to name.
    void RefreshSensorPanels();

private:
    // FormPort, for the wizard (app/Features.cpp); called through the interface.
    int Language() override;
    std::array<bool, 32> AnsweredAddresses() override;
    void WizardStartedFromWorkingView() override;
    void AlignmentPageLeft() override;
    void ClearStateBars() override;
    void ShowStatusNorm() override;
    void ClearStatusText() override;
    void CentreStateText() override;
    void ShowWorkingLetter(const QString& text) override;
    void SensorChosen(const QString& item, int address) override;
    void LayOut() override;

public:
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
    FormEvents* events_ = nullptr;
};

// The port notices of the window (discovery/PortAdvice's WatchPortNotices):
// shown under the result of the search screen up, while the window lives.
void WatchPortNotices(TfrmMain* window);

// The sensor record, made by FormCreate.
extern std::unique_ptr<VELTDORSA1> sensorRecord;

// Every picture the window's controls load at start ("image/..."), once each.
QStringList WindowPictureFiles();
