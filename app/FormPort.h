// FormPort: what a feature of the main window gets from the form, and all it
// gets. A feature (the threshold scale, the settings changes, the wizard)
// holds the controls it shows and this interface; it never reaches the
// form's other controls or another feature's.
//
// Threads: window thread only, as every feature that uses it.
#pragma once

#include <QObject>

class QWidget;
class VELTDORSA1;
enum class WriteOutcome;   // adjust/SettingsWrite.h

// The form's news for its features, as signals.
class FormEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The texts of this language number are now shown.
    void languageChanged(int language);
};

class FormPort {
public:
    virtual ~FormPort() = default;
    // The record of the sensor shown: what the last poll handed over.
    virtual VELTDORSA1& ShownRecord() = 0;
    // Lets a poll that read the sensor before a write finish its hand-over:
    // the poll worker paused between two polls and resumed at once.
    virtual void LetStalePollPass() = 0;
    // Shows what a settings write needs shown ("Connection failed.", the
    // note of an unconfirmed write, ...). True when the write was confirmed.
    virtual bool ReportWrite(WriteOutcome outcome) = 0;
    // The parent of dialogs and message boxes.
    virtual QWidget* DialogParent() = 0;
    virtual FormEvents& Events() = 0;
};
