// TfrmLitera: the modal dialog that chooses a frequency letter 1..8.
//
// Made anew for each use; the caller sets InitialLetter (a letter code 0..7)
// and the texts, calls PreselectLetter() and shows it modally, then reads
// Chosen(), the user's letter (1..8, not the code). The dialog never touches
// the line. Window thread only.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "platform/Controls.h"

class TfrmLitera : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLitera(QWidget* parent = nullptr);

    TsPanel* sPanel1 = nullptr;
    TsLabel* lbNewAddr = nullptr;              // the prompt
    std::array<TsRadioButton*, 8> rb{};        // rb[0] is rb1 ("1") ... rb[7] is rb8 ("8")
    TsButton* btOK = nullptr;

    // The letter code 0..7 to pre-select.
    int InitialLetter = 0;

    // Selects the button of InitialLetter + 1 and makes that letter the one
    // chosen; for a code outside 0..7 selects rb1, letter 1. Centres the prompt.
    void PreselectLetter();
    void SetTexts(const QString& caption, const QString& prompt);

    // rbClick(n): the radio button of letter n (1..8) was clicked.
    void rbClick(int letter);
    void btOKClick();
    // The letter chosen, 1..8.
    int Chosen() const { return chosen_; }

private:
    int chosen_ = 1;
};

// Makes the letter dialog, pre-selects the letter code and shows it modally
// over parent. The letter chosen (1..8) when it was closed with "OK" (or
// Enter); empty when it was cancelled (Escape, the title bar's close
// button): nothing is to be written.
std::optional<int> RunLetterDialog(QWidget* parent, const QString& caption, int initialLetterCode);
