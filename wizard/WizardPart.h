// WizardPart: the setup wizard as one feature the main form owns. Its two
// starts, Next and Back through the five steps, the finish, the end of the
// alignment page, the way out, the step cards' list of sensors and the step
// texts after a language change. It holds the wizard's own controls and
// FormPort; which screen the window shows it asks of the form.
//
// Threads: window thread only.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "wizard/WizardSteps.h"

class FormPort;
class QWidget;
class TCGauge;
class TImage;
class TPaintBox;
class TsBevel;
class TsButton;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsPanel;
class TsStaticText;

// The wizard's controls: the text column, the step cards, the step-5 scale
// and the three start buttons.
struct WizardControls {
    // The text column (PanelStep) with the caption, the hint and the buttons.
    TsPanel* PanelStep = nullptr;
    TsLabel* lbStep = nullptr;
    TsLabel* lbHint = nullptr;
    TsBevel* sBevel1 = nullptr;
    TsButton* btBack = nullptr;
    TsButton* btNextStep = nullptr;
    TsButton* btEndSetting = nullptr;
    TsButton* btExit = nullptr;
    TsButton* btContinue = nullptr;
    // The step cards in the work area.
    TsPanel* PanelAddress = nullptr;
    TsLabel* lbStepAddress2 = nullptr;
    TsComboBox* cbStepAddress = nullptr;
    TsPanel* PanelNumberChange = nullptr;
    TsEdit* edStepAddr = nullptr;
    TsPanel* PanelLetter = nullptr;
    TsStaticText* stStepLetter = nullptr;
    TsLabel* lbStepLetter2 = nullptr;
    TsPanel* PanelSpeed = nullptr;
    TsStaticText* stStepSpeed = nullptr;
    TsLabel* lbStepSpeed2 = nullptr;
    TsPanel* PanelUst = nullptr;   // step 4: the alignment page
    // Step 5: the wizard's copy of the threshold scale, shown and hidden as one.
    TPaintBox* StepPaintBox1 = nullptr;
    TCGauge* cStepZone1 = nullptr;
    TImage* imTresStep = nullptr;
    std::array<TsLabel*, 6> lbStepPercents{};   // lbStepPercent10 .. lbStepPercent100
    TsLabel* lbStepPercent = nullptr;
    std::array<TImage*, 5> imStepScales{};      // imStepScale1 .. imStepScale5
    TsLabel* lbStepTres_new = nullptr;
    TImage* imStepSlider = nullptr;
    // The starts: from the working view, and from the two search screens.
    TsButton* btSetupWizard = nullptr;
    TsButton* btSetupWizard2 = nullptr;
    TsButton* btSetupWizard3 = nullptr;
};

// What the wizard needs of the threshold scale: its sliders placed again at
// the next good poll (step 5 opens on the sensor's step).
struct WizardScale {
    std::function<void()> ResyncSliders;
};

class WizardPart : public QObject {
public:
    WizardPart(FormPort& form, WizardControls controls, WizardScale scale, QObject* parent);

    // ---- the starts ----
    void btSetupWizardClick();    // from the working view
    void btSetupWizard3Click();   // from the search screens (btSetupWizard2 and btSetupWizard3)
    // ---- navigation ----
    void btNextStepClick();
    void btBackClick();
    // Leaves the alignment page for the working view, the sensor back in normal mode.
    void btEndSettingClick();
    // ---- the step-1 card ----
    void cbStepAddressChange(int index);
    void cbStepAddressCloseUp();

    // The step texts in the language just applied (caption and hint of the
    // step shown, or the alignment page's own).
    void ShowStepTexts();
    // After a language change, once the window is laid out: the caption's
    // size for the step and the figures of step 2.
    void RefreshWizardTexts();

    // The "Adjustment" page: the alignment page with only btEndSetting below
    // it (entered by btARU or by a poll), and its title and hint.
    bool AdjustmentPageShown() const;
    void ShowAdjustmentTexts();
    // The alignment page's caption and hint, in their sizes.
    void ShowAlignmentPageTexts();
    // Below the alignment page only its end button (btEndSetting) instead of
    // Back and Next; the way out (btExit) stays when keepExit.
    void ShowPageButton(bool keepExit);

    // A step of the wizard is on screen (1 to 5, its text column shown).
    bool StepShown() const;
    // Asks, when this program left the sensor in alignment mode, whether to
    // return it to normal mode, and does so on Yes (one attempt).
    void OfferNormalModeOnClose();
    // The way out of a running wizard (btExit, Escape): when this program
    // left the sensor aligning, says that it does not guard its zone until
    // returned to normal mode and returns it on Yes; then the working view.
    void LeaveWizard();
    // The question of LeaveWizard, also asked on Back from step 4. True when
    // the sensor was aligning (whatever the answer).
    bool OfferNormalModeOnLeaving();
    // Enter and Escape on the alignment page and in the wizard; true when used.
    bool WizardKey(int key);

    // Number of the step shown, 1 to 5; 0 when no wizard is open; 6 after a
    // finish; 4 while the alignment page is open.
    int WizardStep = 0;
    bool SetNumberVariant = false;   // step 1 is the set-number card
    int WizardSensorCount = 0;       // sensors found by the last search, counted at a start
    // This program has written alignment mode to the sensor and not yet
    // brought it back to normal mode; closing the window then asks.
    bool AlignmentModeByProgram = false;

private:
    void CommonStart(bool setNumberVariant);
    bool WriteModeWithEcho(int mode);
    void ShowScale(bool shown);
    void StepFonts(int step, StepArrival arrival);
    void FitStepCaption();
    void ShowCaption(int step);
    void ShowHint(int step);
    void CentreStepCaption();
    void CentreCaptionAcross();
    void ShowStepOne();
    void ShowLetterCard();
    void ShowSpeedCard();
    void ShowLogicNumberPanel();
    bool ControlShown(const QWidget* w) const;

    FormPort& form_;
    WizardControls c_;
    WizardScale scale_;
};
