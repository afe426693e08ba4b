// FormPort: what a feature of the main window gets from the form, and all it
// gets. A feature (the threshold scale, the settings changes, the wizard)
// holds the controls it shows and this interface; it never reaches the
// form's other controls or another feature's.
//
// Threads: window thread only, as every feature that uses it.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "app/ViewState.h"   // Screen

class QWidget;
class VELTDORSA1;
class PollPause;   // monitor/Testthread.h
enum class WriteOutcome;   // adjust/SettingsWrite.h

// The form's news for its features, as signals.
class FormEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The texts of this language number are now shown.
    void languageChanged(int language);
    // After a language change the window is laid out for its new texts
    // (ApplyLanguage and ApplyLayout have run): sizes may follow them now.
    void languageLaidOut(int language);
};

class FormPort {
public:
    virtual ~FormPort() = default;
    // The record of the sensor shown: what the last poll handed over.
    virtual VELTDORSA1& ShownRecord() = 0;
    // Runs a settings write with the poll worker held between two polls and
    // the busy cursor shown, then reports it as ReportWrite does. True when
    // the write was confirmed.
    virtual bool RunWrite(const std::function<WriteOutcome()>& write) = 0;
    // Shows what a settings write needs shown ("Connection failed.", the
    // note of an unconfirmed write, ...). True when the write was confirmed.
    virtual bool ReportWrite(WriteOutcome outcome) = 0;
    // ---- what the settings changes need of the form ----
    // The addresses known to be taken on the line (the address dialog offers
    // the others).
    virtual std::array<bool, 32> OccupiedAddresses() = 0;
    // A sensor's address changed from oldAddress to n: the sensor lists, the
    // taken addresses and the address figures follow (the wizard's figure
    // too when withWizardFigure).
    virtual void AddressChanged(int oldAddress, int n, bool withWizardFigure) = 0;
    // After a change to address 0: every sensor of the line back to the
    // working speed, the poll worker paused between two polls meanwhile.
    virtual void ReturnLineToWorkingSpeedPaused() = 0;
    // The sensor shown now has this address (the poll worker follows).
    virtual void SetShownAddress(int address) = 0;
    // Holds the poll worker between two polls until the returned hold is
    // dropped (nothing when no worker runs). A change that moves the sensor
    // shown holds it from its write until the worker has the new address,
    // so that no poll goes to where the sensor no longer is.
    [[nodiscard]] virtual std::unique_ptr<PollPause> HoldPolls() = 0;
    // Reads the sensor chosen in the list again and shows it.
    virtual void SelectSensor() = 0;
    // The normal view's speed figure, or its letter figure, follows the next poll.
    virtual void FiguresFollowNextPoll(bool speed, bool letter) = 0;
    // A text in a panel of the status bar.
    virtual void ShowInStatusBar(int panel, const QString& text) = 0;
    // The parent of dialogs and message boxes.
    virtual QWidget* DialogParent() = 0;
    virtual FormEvents& Events() = 0;

    // ---- what the wizard needs of the form ----
    // Shows this screen, every panel of the others hidden (the wizard's own
    // step cards stay the wizard's).
    virtual void ShowScreen(Screen screen) = 0;
    // The language number shown (the step captions' sizes depend on it).
    virtual int Language() = 0;
    // The addresses at which a sensor answered the last search.
    virtual std::array<bool, 32> AnsweredAddresses() = 0;
    // The wizard was started from the working view: the polls know it runs,
    // and that the working view has been shown.
    virtual void WizardStartedFromWorkingView() = 0;
    // The alignment page was left: when the sensor stays aligning, the next
    // poll brings the page back.
    virtual void AlignmentPageLeft() = 0;
    // The state bar's and the status band's texts emptied, both painted in
    // the norm's green (a start of the wizard).
    virtual void ClearStateBars() = 0;
    // The status band in the norm's green.
    virtual void ShowStatusNorm() = 0;
    // The status band without text.
    virtual void ClearStatusText() = 0;
    // The state text centred vertically on its bar.
    virtual void CentreStateText() = 0;
    // The status text centred on its band.
    virtual void CentreStatusText() = 0;
    // The working view's letter figure shows this text now.
    virtual void ShowWorkingLetter(const QString& text) = 0;
    // Another sensor is to be shown: nothing of the one before stays on the
    // figures, the gauges or the status bar.
    virtual void ForgetShownSensor() = 0;
    // The working view's list selects the item with this text, and its
    // number figure shows the address (a sensor chosen in the wizard).
    virtual void SensorChosen(const QString& item, int address) = 0;
    // The window laid out again for its size and language.
    virtual void LayOut() = 0;
};
