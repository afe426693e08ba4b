// TfrmNewAddr: the modal dialog that chooses a new line address.
//
// 32 radio buttons in five columns; addresses the program knows to be taken
// are disabled. The dialog only chooses: it never touches the
// line. Its caller (SettingsChangesPart::ChangeAddressFromCard) reads Chosen() after it
// has closed with "OK", sends the change through the settings-write core and
// applies it. Window thread only.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "platform/Controls.h"

class TfrmNewAddr : public QDialog {
    Q_OBJECT
public:
    // occupied[N]: the address N is known to be taken.
    explicit TfrmNewAddr(QWidget* parent = nullptr, const std::array<bool, 32>& occupied = {});

    TsPanel* sPanel1 = nullptr;
    TsLabel* lbNewAddr = nullptr;              // the prompt
    std::array<TsRadioButton*, 32> rb{};       // rb[n] is rbN, caption "N"
    TsButton* btOK = nullptr;

    // rbN enabled exactly when occupied[N] is false.
    void FormCreate();
    // No number chosen yet.
    void ResetAddressChoice();
    void SetTexts(const QString& caption, const QString& prompt);

    void rbClick(int n);
    // Closes the dialog as accepted (also when no number was clicked).
    void btOKClick();
    // The number clicked since the dialog was opened; empty when none was.
    std::optional<int> Chosen() const { return chosen_; }

private:
    std::array<bool, 32> occupied_;
    std::optional<int> chosen_;
};
