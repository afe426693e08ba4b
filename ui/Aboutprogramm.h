// TfrmAbout: names the program and its maker, with links to the maker.
#pragma once

#include <QDialog>

#include "platform/Controls.h"

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Fills the texts of the current language and centres the rows.
    void FillAndArrange();

    TsPanel* sPanel1 = nullptr;
    TsLabel* lbPO = nullptr;
    TsLabel* lbVersion = nullptr;
    TsLabel* lbDescription = nullptr;
    TsBevel* sBevel1 = nullptr;
    TImage* imLogo = nullptr;
    TsLabel* lbSite = nullptr;
    TsLabel* lbSite2 = nullptr;
    TsLabel* lbEmail = nullptr;
    TsLabel* lbEmail2 = nullptr;
    TsLabel* lbPhone = nullptr;
    TsLabel* lbPhone2 = nullptr;
    TsLabel* lbError = nullptr;
    TsBevel* sBevel2 = nullptr;
    TsButton* btAboutOK = nullptr;

    void lbSite2Click();
    void lbEmail2Click();
    void lbErrorClick();
    void btAboutOKClick();
};

// The About box over parent, in the current language, until it is closed.
void ShowAboutBox(QWidget* parent);
// The maker's website in the user's browser (the logo in the top bar).
void OpenMakerWebsite();
