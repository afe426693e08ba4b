// SettingsChangesPart: the changes of a sensor's crossing speed, letter and
// logical number, from the normal view's cards and from the wizard's, as one
// feature the main form owns. Each change asks its dialog (which only
// chooses), writes through the settings-write core, and shows the value the
// sensor confirmed on the card it came from. The transmitter's letter is
// read once a second while the transmitter view is shown (Timer_Letter).
//
// Threads: window thread only.
#pragma once

#include <QObject>
#include <optional>

class FormPort;
class QTimer;
class TsButton;
class TsEdit;
class TsLabel;
class TsStaticText;

// The controls the changes use: the cards' buttons, the captions that name
// the dialogs, and the figures that show the results.
struct SettingsCardControls {
    // The normal view.
    TsButton* btSpeed = nullptr;
    TsButton* btLitera = nullptr;
    TsButton* btChangeAddr = nullptr;
    TsLabel* lbSpeed = nullptr;    // its text is the speed dialog's title
    TsLabel* lbSpeed3 = nullptr;   // the unit, "m/s", after the dialog's ranges
    TsLabel* lbLetter = nullptr;   // its text is the letter dialog's title
    TsStaticText* stSpeed = nullptr;
    TsStaticText* stLetter = nullptr;
    // The wizard's cards.
    TsButton* btStepSpeed = nullptr;
    TsButton* btStepLetter = nullptr;
    TsButton* btStepChangeAddr = nullptr;
    TsStaticText* stStepSpeed = nullptr;
    TsStaticText* stStepLetter = nullptr;
    TsEdit* edStepAddr = nullptr;
    QTimer* Timer_Letter = nullptr;
};

class SettingsChangesPart : public QObject {
public:
    SettingsChangesPart(FormPort& form, SettingsCardControls controls, QObject* parent);

    // ---- the normal view's cards ----
    void btSpeedClick();
    void btLiteraClick();
    void btChangeAddrClick();
    // The transmitter's letter, read and shown.
    void Timer_LetterTimer();
    // ---- the wizard's cards ----
    void btStepSpeedClick();
    void btStepLetterClick();
    void btStepChangeAddrClick();

    // The address dialog over the form; the number chosen, or nothing.
    std::optional<int> RunAddressDialog();
    // Sends the change to n (0: the reset) and applies it; false when the
    // sensor did not take it.
    bool WriteNewAddress(int n);

private:
    enum class CardView { Normal, Wizard };
    void ChangeSpeedFromCard(CardView view);
    void ChangeLetterFromCard(CardView view);
    void ChangeAddressFromCard(CardView view);

    FormPort& form_;
    SettingsCardControls c_;
};
