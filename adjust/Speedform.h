// TfrmNewSpeed: the modal dialog that chooses a crossing-speed range.
//
// Made anew for each use; the caller sets InitialSpeed and the texts, calls
// PreselectSpeed() and shows it modally. ChosenSpeed keeps the range chosen
// after the dialog has closed. Window thread only.
#pragma once

#include <QDialog>

#include "platform/Controls.h"

// The range chosen in the speed dialog, 0..2; kept from one dialog to the next.
extern int ChosenSpeed;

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

    // Selects the button of InitialSpeed (rb1 for a value outside 0..2), sets
    // ChosenSpeed to its range and centres the prompt.
    void PreselectSpeed();
    // Caption, prompt and the unit after the three ranges ("m/s").
    void SetTexts(const QString& caption, const QString& prompt, const QString& unit);

    void rb1Click();
    void rb2Click();
    void rb3Click();
    void btOKClick();
};

// Makes the speed dialog with the window's texts, pre-selects initialSpeed
// and shows it modally over parent. True when it was closed with "OK" (or
// Enter): the range chosen is ChosenSpeed. False when it was cancelled
// (Escape, the title bar's close button): nothing is to be written.
bool RunSpeedDialog(QWidget* parent, const QString& caption, const QString& unit, int initialSpeed);
