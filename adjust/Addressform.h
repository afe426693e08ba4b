// TfrmNewAddr: the modal dialog that gives the sensor a new line address.
//
// 32 radio buttons in five columns; addresses the program knows to be taken
// (occupied[]) are disabled. "OK" sends the change to the sensor (through
// the settings-write core) and, when it is taken, applies the new address
// to the main window's figures and lists (TfrmMain::ApplyNewAddress). The
// caller reads AddressConfirmed and ChosenAddress after the dialog has closed
// and changes the record's address itself. Window thread only.
#pragma once

#include <QDialog>
#include <array>

#include "platform/Controls.h"

class TfrmMain;

// The user has clicked a number since the dialog was opened.
extern bool AddressChosen;
// The number clicked; 255 = none.
extern int ChosenAddress;
// The dialog has applied a new address (set by btOKClick).
extern bool AddressConfirmed;

class TfrmNewAddr : public QDialog {
    Q_OBJECT
public:
    // main: the window whose figures and lists a confirmed change updates.
    explicit TfrmNewAddr(TfrmMain* main);

    TsPanel* sPanel1 = nullptr;
    TsLabel* lbNewAddr = nullptr;              // the prompt
    std::array<TsRadioButton*, 32> rb{};       // rb[n] is rbN, caption "N"
    TsButton* btOK = nullptr;

    // AddressConfirmed = false; rbN enabled exactly when occupied[N] is false.
    void FormCreate();
    // AddressChosen = false, ChosenAddress = 255.
    void ResetAddressChoice();
    void SetTexts(const QString& caption, const QString& prompt);

    void rbClick(int n);
    // Nothing chosen: only closes. 1..31: LineSetAddress once; applied (with
    // the wizard's figure) only when the sensor answers. 0: LineResetAddress,
    // once more on failure, applied whatever the sensor answered (without the
    // wizard's figure). Then AddressChosen = false and the dialog closes.
    void btOKClick();

private:
    TfrmMain* main_;
};
