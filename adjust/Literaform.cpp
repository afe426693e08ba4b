#include "adjust/Literaform.h"

#include "adjust/DialogParts.h"
#include "adjust/SettingsWrite.h"
#include "app/Mainform.h"
#include "platform/BusyCursor.h"
#include "ui/Texts.h"

using namespace adjust_detail;

int ChosenLetter = 0;

TfrmLitera::TfrmLitera(QWidget* parent) : QDialog(parent)
{
    sPanel1 = PrepareDialog(this, "frmLitera", 254, 170);
    setWindowTitle("frmLitera");
    lbNewAddr = Add<TsLabel>(sPanel1, "lbNewAddr", 20, 16, 214, 18, QString::fromUtf8("Выберите литеру"));
    // Two rows of four: 1..4 above, 5..8 below.
    for (int i = 0; i < 8; ++i) {
        const int letter = i + 1;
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
    if (InitialLetter >= 0 && InitialLetter <= 7) {
        rb[static_cast<size_t>(InitialLetter)]->setChecked(true);
        ChosenLetter = InitialLetter + 1;
    } else {
        rb[0]->setChecked(true);
        // ChosenLetter stays, unless it names no letter at all (before the
        // first dialog): then it follows the button shown selected.
        if (ChosenLetter < 1 || ChosenLetter > 8)
            ChosenLetter = 1;
    }
    CentrePrompt(this, lbNewAddr);
}

void TfrmLitera::rbClick(int letter) { ChosenLetter = letter; }
void TfrmLitera::btOKClick() { accept(); }

bool RunLetterDialog(QWidget* parent, const QString& caption, int initialLetterCode)
{
    TfrmLitera dialog(parent);
    dialog.SetTexts(caption, msgSelectLetter);
    dialog.InitialLetter = initialLetterCode;
    dialog.PreselectLetter();
    return dialog.exec() == QDialog::Accepted;
}

void TfrmMain::btLiteraClick()
{
    VELTDORSA1& r = *sensorRecord;
    if (!CanWriteSettings(r.typeCode)) {
        ReportWrite(WriteOutcome::NoLetterByte);
        return;
    }
    if (!RunLetterDialog(this, Caption(lbLetter).simplified(), r.letter))
        return;
    // A transmitter's reply is taken as it comes; a receiver's letter counts
    // when the sensor echoes the letter byte.
    if (ReportWrite(WhileBusy([&] { return WriteLetter(r, ChosenLetter - 1); })))
        SetCaption(stLetter, QString::number(r.letter + 1));
}

void TfrmMain::Timer_LetterTimer()
{
    VELTDORSA1& r = *sensorRecord;
    ReplyData out{};
    if (r.Query(static_cast<uint8_t>(r.address.load()), SubStatus, 0, out) != ResultOk)
        return;   // tried again at the next tick
    r.letter = out[2] & 0x07;
    SetCaption(stLetter, QString::number(r.letter + 1));
}
