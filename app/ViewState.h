// ViewState: what the main window shows and has shown. The form is its one
// owner (window thread only); the parts the form makes do not read it, they
// get what they need through FormPort (and name a Screen when they ask for one).
#pragma once

// The screens of the main window. One is shown at a time; TfrmMain::ShowScreen
// (app/Screens.cpp) is the one place that shows and hides their panels.
enum class Screen {
    Start,             // nothing chosen yet: the automatic-search buttons and the status bar
    LanguageChoice,    // first launch: the language prompt over the start screen
    AutomaticSearch,   // the automatic search and its result
    ManualSearch,      // the manual-search panel sPanel17
    Working,           // the sensor screen: top bar, three columns, status band
    Transmitter,       // a transmitter: the top bar, the letter card and its note
    Wizard,            // the setup wizard's two columns (its step cards are its own)
    Alignment,         // the alignment page over the wizard's columns
};

struct ViewState {
    Screen screenShown = Screen::Start;   // the screen shown (ShowScreen)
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
    bool SoundOn = false;            // the alarm sound is switched on
    bool SoundReady = true;          // the alarm sound may start again
    int terminateRequests = 0;       // times the program was asked to end (after a fatal line error)
    bool closeRequested = false;     // the window was closed (a running search ends at its next address)
};
