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

bool AddressChosen = false;
int ChosenAddress = 255;
bool AddressConfirmed = false;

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

TfrmNewAddr::TfrmNewAddr(TfrmMain* main) : QDialog(main), main_(main)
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
    AddressConfirmed = false;
    for (int n = 0; n < 32; ++n)
        rb[static_cast<size_t>(n)]->setEnabled(!occupied[n]);
}

void TfrmNewAddr::ResetAddressChoice()
{
    AddressChosen = false;
    ChosenAddress = 255;
}

void TfrmNewAddr::SetTexts(const QString& caption, const QString& prompt)
{
    setWindowTitle(caption);
    lbNewAddr->setText(prompt);
    CentrePrompt(this, lbNewAddr);
}

void TfrmNewAddr::rbClick(int n)
{
    AddressChosen = true;
    ChosenAddress = n;
}

void TfrmNewAddr::btOKClick()
{
    if (AddressChosen) {
        BusyCursor busy;
        VELTDORSA1& r = *sensorRecord;
        const int old = r.address;
        const int n = ChosenAddress;
        if (n > 0) {
            if (SetLineAddress(r, static_cast<uint8_t>(n))) {
                main_->ApplyNewAddress(old, n, true);
                AddressConfirmed = true;
            }
        } else if (n == 0) {
            // A sensor reset to 0 may answer no more at its old address: the
            // change counts whatever the sensor said.
            ResetLineAddress(r);
            main_->ApplyNewAddress(old, 0, false);
            AddressConfirmed = true;
        }
        AddressChosen = false;
    }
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

bool TfrmMain::RunAddressDialog()
{
    TfrmNewAddr dialog(this);
    dialog.SetTexts(msgLogicNumberPrefix, msgSelectNumber);
    dialog.ResetAddressChoice();
    dialog.exec();
    return AddressConfirmed;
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

void TfrmMain::btChangeAddrClick()
{
    const bool confirmed = RunAddressDialog();
    if (confirmed && ChosenAddress == 0)
        ReturnLineToWorkingSpeedPaused();
    if (confirmed) {
        sensorRecord->address = static_cast<uint16_t>(ChosenAddress);
        SetPollTarget();
        // The status bar names the sensor's number as the selection wrote it.
        StatusBar1->SetPanelText(3, msgLogicNumberPrefix + QString::number(ChosenAddress));
    }
}
