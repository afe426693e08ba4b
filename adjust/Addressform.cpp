#include "adjust/Addressform.h"

#include <QThread>
#include <algorithm>
#include <vector>

#include "adjust/DialogParts.h"
#include "adjust/SettingsWrite.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "platform/BusyCursor.h"
#include "ui/Texts.h"

using namespace adjust_detail;

namespace {

// List items are two blanks followed by the address in decimal.
QString AddressItem(int address) { return "  " + QString::number(address); }

// Deletes every item of old and appends the one of n.
void ReplaceItem(QComboBox* list, int oldAddress, int n)
{
    const QString old = AddressItem(oldAddress);
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->itemText(i) == old)
            list->removeItem(i);
    list->addItem(AddressItem(n));
}

// Selects the item of n (the last one when several are equal).
void SelectItem(QComboBox* list, int n)
{
    const QString item = AddressItem(n);
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->itemText(i) == item) {
            list->setCurrentIndex(i);
            return;
        }
}

} // namespace

TfrmNewAddr::TfrmNewAddr(QWidget* parent) : QDialog(parent)
{
    sPanel1 = PrepareDialog(this, "frmNewAddr", 339, 245);
    setWindowTitle(QString::fromUtf8("Логический номер"));
    lbNewAddr = Add<TsLabel>(sPanel1, "lbNewAddr", 20, 10, 300, 18, QString::fromUtf8("Выберите логический номер"));
    // Five columns read top to bottom: 0..6, 7..13, 14..20, 21..27, 28..31.
    for (int n = 0; n < 32; ++n) {
        auto* button = Add<TsRadioButton>(sPanel1, "rb" + QString::number(n), 24 + (n / 7) * 62, 38 + (n % 7) * 27,
                                          50, 22, QString::number(n));
        rb[static_cast<size_t>(n)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, n] { rbClick(n); });
    }
    rb[0]->setChecked(true);
    btOK = AddOkButton(sPanel1, 339 - 81 - 12, 245 - 53 - 12, 81, 53);
    connect(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });
    FormCreate();
}

void TfrmNewAddr::FormCreate()
{
    for (int n = 0; n < 32; ++n)
        rb[static_cast<size_t>(n)]->setEnabled(!occupied[n]);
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

void TfrmMain::ApplyNewAddress(int oldAddress, int n, bool withWizardFigure)
{
    bool shown = false;
    const int shownAddress = Caption(stAddr).trimmed().toInt(&shown);
    if (shown && shownAddress >= 0 && shownAddress < 32)
        occupied[shownAddress] = false;
    if (n >= 0 && n < 32)
        occupied[n] = true;
    SetCaption(stAddr, QString::number(n));
    if (withWizardFigure)
        edStepAddr->setText(QString::number(n));
    ReplaceItem(cbAddress, oldAddress, n);
    ReplaceItem(cbStepAddress, oldAddress, n);
    if (!manualSearch)
        SortAddressList();
    SelectItem(cbAddress, n);
    SelectItem(cbStepAddress, n);
}

void TfrmMain::SortAddressList()
{
    std::vector<int> numbers;
    for (int i = 0; i < cbAddress->count() && numbers.size() < 32; ++i)
        numbers.push_back(cbAddress->itemText(i).mid(2).toInt());
    std::sort(numbers.begin(), numbers.end());
    cbAddress->clear();
    for (int n : numbers)
        cbAddress->addItem(AddressItem(n));
}

std::optional<int> TfrmMain::RunAddressDialog()
{
    TfrmNewAddr dialog(this);
    dialog.SetTexts(msgLogicNumberPrefix, msgSelectNumber);
    dialog.ResetAddressChoice();
    // Escape, the close button, or "OK" without a number: nothing is sent.
    return ChoiceOf(dialog);
}

bool TfrmMain::WriteNewAddress(int n)
{
    BusyCursor busy;
    VELTDORSA1& r = *sensorRecord;
    const int old = r.address;
    if (n > 0) {
        // Applied, with the wizard's figure, only when the sensor answers.
        if (!SetLineAddress(r, static_cast<uint8_t>(n)))
            return false;
        ApplyNewAddress(old, n, true);
        return true;
    }
    // A sensor reset to 0 may answer no more at its old address: the change
    // counts whatever the sensor said.
    ResetLineAddress(r);
    ApplyNewAddress(old, 0, false);
    return true;
}

void TfrmMain::ReturnLineToWorkingSpeedPaused()
{
    BusyCursor busy;
    LineReturnHooks hooks;
    // The worker stops between two polls, never inside an exchange.
    hooks.pause = [this] { pollWorker->Pause(); };
    hooks.resume = [this] { pollWorker->Resume(); };
    // Short waits hold the window thread, as the other handlers' do.
    hooks.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    ReturnLineToWorkingSpeed(comPort, portSettings, *sensorRecord, hooks);
}

void TfrmMain::ChangeAddressFromCard(CardView view)
{
    const std::optional<int> chosen = RunAddressDialog();
    if (!chosen || !WriteNewAddress(*chosen))
        return;
    const int n = *chosen;
    if (n == 0) {
        ReturnLineToWorkingSpeedPaused();
        if (view == CardView::Wizard) {
            // A sensor reset to 0 may be back at the probing speed: the line
            // was brought to the working speed as after any reset, so that
            // the sensor and every other one on the line go on answering;
            // the sensor now shown in the list is read again.
            QThread::msleep(100);
            SelectSensor();
        }
    }
    sensorRecord->address = static_cast<uint16_t>(n);
    SetPollTarget();
    if (view == CardView::Normal) {
        // The status bar names the sensor's number as the selection wrote it.
        StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(n));
    } else {
        // The card shows the number the sensor now has, 0 included.
        SetCaption(edStepAddr, QString::number(n));
    }
}

void TfrmMain::btChangeAddrClick()
{
    ChangeAddressFromCard(CardView::Normal);
}
