// The sensor lists of the working view and the wizard, and the addresses
// known to be taken, as an address change leaves them.
#include <QComboBox>
#include <algorithm>
#include <vector>

#include "app/Mainform.h"
#include "app/State.h"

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
