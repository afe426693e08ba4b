// The screens of the main window: which panels each one shows. Every change
// of screen comes here; nothing else shows or hides these panels.
#include "app/Mainform.h"

void TfrmMain::ShowScreen(Screen next)
{
    screenShown = next;
    // Hiding a control that holds the focus hands the focus on to the next
    // one shown; so the panels of the screen left go first, those of the new
    // one come next, and what else must go goes last.
    switch (next) {
    case Screen::Start:
    case Screen::AutomaticSearch:
        HideAll({PanelSetup, PanelStep, PanelUst, sPanel17, sPanel1, sPanel2, sPanel3, sPanel4, sPanel5, lbOnlyTX,
                 lbLanguage, cbLanguage});
        break;
    case Screen::LanguageChoice:
        HideAll({PanelSetup, PanelStep, PanelUst, sPanel17, sPanel1, sPanel2, sPanel3, sPanel4, sPanel5, lbOnlyTX});
        ShowAll({lbLanguage, cbLanguage});
        break;
    case Screen::ManualSearch:
        HideAll({btStopSearch, btSetupWizard2, btNext2});
        sPanel17->show();
        sPanel17->raise();
        HideAll({PanelSetup, PanelStep, PanelUst, sPanel1, sPanel2, sPanel3, sPanel4, sPanel5, lbOnlyTX, lbLanguage,
                 cbLanguage});
        break;
    case Screen::Working:
        HideAll({PanelSetup, PanelStep, PanelUst, btEndSetting});
        ShowAll({sPanel1, sPanel3, sPanel4, sPanel5, sPanel2});
        // The left column whole, with the sound button (a transmitter's view has less).
        ShowAll({sPanel6, sPanel7, sPanel8, sbtSound});
        HideAll({sPanel9, sPanel10, sPanel17, lbSearch, btNext2, btSetupWizard2, btStopSearch, btReSearch,
                 lbSearchAdvice, lbPortAdvice, lbOnlyTX, lbLanguage, cbLanguage});
        NormalViewShown = true;
        break;
    case Screen::Transmitter:
        HideAll({btSetupWizard2, btNext2, btStopSearch, sPanel3, sPanel2, sPanel6, sPanel7, sPanel17, sbtSound,
                 sPanel9, sPanel10, lbSearch});
        ShowAll({sPanel1, sPanel4, sPanel5, sPanel8, lbOnlyTX});
        HideAll({PanelSetup, PanelStep, PanelUst, lbLanguage, cbLanguage});
        break;
    case Screen::Wizard:
        // The state bar and the status band stay; the wizard's two columns
        // come over the rest, its step cards chosen by the wizard.
        ShowAll({sPanel1, sPanel4});
        HideAll({sPanel3, sPanel2, sPanel5, PanelUst, btEndSetting});
        ShowAll({PanelStep, PanelSetup});
        PanelStep->raise();
        PanelSetup->raise();
        HideAll({btNext2, btSetupWizard2, btStopSearch, btReSearch, sPanel17, lbSearch, lbSearchAdvice, lbPortAdvice,
                 lbOnlyTX, lbLanguage, cbLanguage});
        break;
    case Screen::Alignment:
        // The page fills the wizard's work area; the text column beside it
        // keeps the buttons its way in left there.
        HideAll({sPanel17, btStopSearch, btSetupWizard2, btNext2});
        ShowAll({sPanel1, sPanel4});
        HideAll({sPanel3, sPanel2, sPanel5});
        ShowAll({PanelStep, PanelSetup});
        PanelUst->show();
        PanelUst->raise();
        HideAll({lbOnlyTX, lbLanguage, cbLanguage});
        break;
    }
}
