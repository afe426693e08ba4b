// The form's side of the features that are plain dialogs and functions: it
// hands them the values they need and shows what they return. The About box
// (ui/Aboutprogramm), the update check (ui/UpdateCheck), the search-kind
// question (discovery/Searchform), the port advice and port list
// (discovery/PortAdvice).
#include "app/Mainform.h"
#include "app/State.h"
#include "discovery/PortAdvice.h"
#include "discovery/Searchform.h"
#include "platform/Dialogs.h"
#include "ui/Aboutprogramm.h"
#include "ui/Texts.h"
#include "ui/UpdateCheck.h"

void TfrmMain::sbtAboutProgrammClick()
{
    ShowAboutBox(this);
}

void TfrmMain::Image3Click()
{
    OpenMakerWebsite();
}

void TfrmMain::CheckForUpdate()
{
    const UpdateNews news = CheckForUpdateNews();
    downloadPage = news.downloadPage;
    updateAvailable = news.available;
    if (updateAvailable) {
        StatusBar1->SetPanelText(4, msgVersionNew);
        StatusBar1->setCursor(Qt::PointingHandCursor);
    } else {
        StatusBar1->SetPanelText(4, msgVersionCurrent);
    }
}

void TfrmMain::StatusBar1Click()
{
    if (!updateAvailable)
        return;
    shell().Open(downloadPage);
    TimerUpgrade->start();
}

void TfrmMain::TimerUpgradeTimer()
{
    TimerUpgrade->stop();
    TerminateApplication();
}

bool TfrmMain::ShowSearchKindDialog(bool afterLanguageChoice)
{
    TfrmSearch dialog(this, {manualSearch, rememberSearchKind});
    dialog.SetTexts();
    dialog.LayOut(afterLanguageChoice);
    dialog.exec();
    manualSearch = dialog.Chosen().manual;
    rememberSearchKind = dialog.Chosen().remember;
    return manualSearch;
}

void TfrmMain::cbComPortDropDown()
{
    RefreshPortList(cbComPort);
}

void WatchPortNotices(TfrmMain* window)
{
    WatchPortNotices(window, [window] {
        ShowPortAdvice(manualSearch ? window->lbPortAdvice : window->lbSearchAdvice, QString());
    });
}
