/*
 * Builds the dialog that picks a logical number 0..31. Each of the thirty-two radio buttons stores
 * its number in chosen_ when clicked. Buttons for numbers marked occupied are disabled, and OK
 * accepts. The caller sets the texts, resets the choice, and reads Chosen() after exec.
 */
#include "adjust/Addressform.h"

#include "adjust/DialogParts.h"

using namespace adjust_detail;

TfrmNewAddr::TfrmNewAddr(QWidget* parent, const std::array<bool, 32>& occupied)
    : QDialog(parent), occupied_(occupied)
{
    sPanel1 = PrepareDialog(this, "frmNewAddr", 339, 245);
    setWindowTitle(QString::fromUtf8("Логический номер"));
    lbNewAddr = Add<TsLabel>(sPanel1, "lbNewAddr", 20, 10, 300, 18, QString::fromUtf8("Выберите логический номер"));
    // Five columns read top to bottom: 0..6, 7..13, 14..20, 21..27, 28..31.
    for (int n = 0; n < 32; ++n) {
        // For n = 15: column 15 / 7 = 2 and row 15 % 7 = 1, so the button sits at left 24 + 124 =
        // 148 and top 38 + 27 = 65.
        auto* button = Add<TsRadioButton>(sPanel1, "rb" + QString::number(n), 24 + (n / 7) * 62, 38 + (n % 7) * 27,
                                          50, 22, QString::number(n));
        rb[static_cast<size_t>(n)] = button;
        // n is captured by value, so each button reports its own number. Only a click sets
        // chosen_; the setChecked below does not.
        connect(button, &QAbstractButton::clicked, this, [this, n] { rbClick(n); });
    }
    rb[0]->setChecked(true);
    btOK = AddOkButton(sPanel1, 339 - 81 - 12, 245 - 53 - 12, 81, 53);
    connect(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });
    // Runs only after all 32 buttons exist, because it indexes every one of them.
    FormCreate();
}

void TfrmNewAddr::FormCreate()
{
    for (int n = 0; n < 32; ++n)
        rb[static_cast<size_t>(n)]->setEnabled(!occupied_[static_cast<size_t>(n)]);
}

void TfrmNewAddr::ResetAddressChoice()
{
    chosen_.reset();
}

void TfrmNewAddr::SetTexts(const QString& caption, const QString& prompt)
{
    setWindowTitle(caption);
    lbNewAddr->setText(prompt);
    CentrePrompt(this, lbNewAddr);
}

void TfrmNewAddr::rbClick(int n)
{
    chosen_ = n;
}

void TfrmNewAddr::btOKClick()
{
    accept();
}

