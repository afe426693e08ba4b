/*
 * Builds the letter dialog: eight radio buttons for letters 1..8, each storing its letter in
 * chosen_ when clicked, and an OK button that accepts. RunLetterDialog makes the dialog on the
 * stack, sets its texts, and turns the 0-based letter code into a preselection. It returns the
 * letter through ChoiceOf, which is empty when the dialog is cancelled.
 */
#include "adjust/Literaform.h"

#include "adjust/DialogParts.h"
#include "ui/Texts.h"

using namespace adjust_detail;

TfrmLitera::TfrmLitera(QWidget* parent) : QDialog(parent)
{
    sPanel1 = PrepareDialog(this, "frmLitera", 254, 170);
    setWindowTitle("frmLitera");
    lbNewAddr = Add<TsLabel>(sPanel1, "lbNewAddr", 20, 16, 214, 18, QString::fromUtf8("Выберите литеру"));
    // Two rows of four: 1..4 above, 5..8 below.
    for (int i = 0; i < 8; ++i) {
        const int letter = i + 1;
        // For i = 5 (letter 6): column 5 % 4 = 1 and row 5 / 4 = 1, so the button sits at left 84
        // and top 82.
        rb[static_cast<size_t>(i)] = Add<TsRadioButton>(sPanel1, "rb" + QString::number(letter), 34 + (i % 4) * 50,
                                                        50 + (i / 4) * 32, 44, 22, QString::number(letter));
        connect(rb[static_cast<size_t>(i)], &QAbstractButton::clicked, this, [this, letter] { rbClick(letter); });
    }
    rb[0]->setChecked(true);
    btOK = AddOkButton(sPanel1, 86, 122, 81, 33);
    connect(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });
}

void TfrmLitera::SetTexts(const QString& caption, const QString& prompt)
{
    setWindowTitle(caption);
    lbNewAddr->setText(prompt);
}

void TfrmLitera::PreselectLetter()
{
    // Code 3 checks rb[3], captioned "4", and stores letter 4. InitialLetter is 0-based, while
    // chosen_ holds the 1-based letter.
    if (InitialLetter >= 0 && InitialLetter <= 7) {
        rb[static_cast<size_t>(InitialLetter)]->setChecked(true);
        chosen_ = InitialLetter + 1;
    } else {
        // The choice follows the button shown selected.
        rb[0]->setChecked(true);
        chosen_ = 1;
    }
    // Runs after SetTexts has put in the final prompt, so adjustSize measures the text that is
    // shown.
    CentrePrompt(this, lbNewAddr);
}

void TfrmLitera::rbClick(int letter) { chosen_ = letter; }
void TfrmLitera::btOKClick() { accept(); }

std::optional<int> RunLetterDialog(QWidget* parent, const QString& caption, int initialLetterCode)
{
    TfrmLitera dialog(parent);
    dialog.SetTexts(caption, msgSelectLetter);
    // Must be set before PreselectLetter, which reads it.
    dialog.InitialLetter = initialLetterCode;
    dialog.PreselectLetter();
    return ChoiceOf(dialog);
}

