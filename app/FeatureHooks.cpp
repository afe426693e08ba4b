// The form's side of the features that are plain dialogs and functions: it
// hands them the values they need and shows what they return. The About box
// (ui/Aboutprogramm), the update check (ui/UpdateCheck), the search-kind
// question (discovery/Searchform), the port advice and port list
// (discovery/PortAdvice).
#include "app/Mainform.h"
#include "ui/Aboutprogramm.h"

void TfrmMain::sbtAboutProgrammClick()
{
    ShowAboutBox(this);
}

void TfrmMain::Image3Click()
{
    OpenMakerWebsite();
}
