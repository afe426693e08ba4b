// ViewState: what the main window shows and has shown. The form is its one
// owner (window thread only); the parts the form makes do not read it, they
// get what they need through FormPort.
#pragma once

struct ViewState {
    bool maximised = false;          // the window is maximised
    bool languagePanelOpen = false;  // mirrors sPanel13's visibility
    bool updateAvailable = false;    // the update check found a newer version
    bool MainViewEntered = false;    // the user has left the search screens
    bool NormalViewShown = false;
    bool AlignmentViewShown = false;
    bool WizardRunning = false;
    bool SpeedShown = false;
    bool LetterShown = false;
    // Since another sensor came to be shown, the record's level and signal
    // are still the ones read from the sensor before until a poll of the
    // new one carries them; the figures made from them stay blank till then.
    bool LevelPending = false;
    bool SignalPending = false;
    // The alignment page was left for the normal view while the sensor
    // stayed in an alignment mode: the next poll brings the page back.
    bool AlignmentPageLeftEarly = false;
    // A sensor was chosen in the working view's list: its first poll brings
    // the view of its own mode, whatever mode the sensor before was in.
    bool NewSensorViewPending = false;
    int WizardStep = 0;
    bool SetNumberVariant = false;
    bool SoundOn = false;            // the alarm sound is switched on
    bool SoundReady = true;          // the alarm sound may start again
    int terminateRequests = 0;       // times the program was asked to end (after a fatal line error)
    bool closeRequested = false;     // the window was closed (a running search ends at its next address)
};
