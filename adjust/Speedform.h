// TfrmNewSpeed: the modal dialog that chooses a crossing-speed range.
//
// Made anew for each use; the caller sets InitialSpeed and the texts, calls
// PreselectSpeed() and shows it modally, then reads Chosen(). The dialog
// never touches the line. Window thread only.
#pragma once

#include <QDialog>
#include <optional>

#include "platform/Controls.h"

class TfrmNewSpeed : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewSpeed(QWidget* parent = nullptr);

    TsPanel* sPanel1 = nullptr;
    TsLabel* lbNewAddr = nullptr;   // the prompt
    TsRadioButton* rb1 = nullptr;   // 0.1 - 10 m/s (range 0)
    TsRadioButton* rb2 = nullptr;   // 0.1 - 4 m/s  (range 1)
    TsRadioButton* rb3 = nullptr;   // 0.1 - 1 m/s  (range 2)
    TsButton* btOK = nullptr;

    // The range to pre-select.
    int InitialSpeed = 0;

    // Selects the button of InitialSpeed (rb1 for a value outside 0..2), makes
    // its range the one chosen and centres the prompt.
    void PreselectSpeed();
    // Caption, prompt and the unit after the three ranges ("m/s"); an empty
    // unit leaves the radio captions as they were made.
    void SetTexts(const QString& caption, const QString& prompt, const QString& unit);

    void rb1Click();
    void rb2Click();
    void rb3Click();
    void btOKClick();
    // The range chosen, 0..2.
    int Chosen() const { return chosen_; }

private:
    int chosen_ = 0;
};

// Makes the speed dialog with the window's texts (unit as SetTexts takes
// it), pre-selects initialSpeed and shows it modally over parent. The range
// chosen when it was closed with "OK" (or Enter); empty when it was
// cancelled (Escape, the title bar's close button): nothing is to be written.
std::optional<int> RunSpeedDialog(QWidget* parent, const QString& caption, const QString& unit, int initialSpeed);
