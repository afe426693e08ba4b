// The line overview of the main window: its top-bar button and Ctrl+O, and
// the narrow view of the main window it is given (the line of the last
// search, the sensor shown, the worker's rotation and the sensor choice).
#include <QShortcut>
#include <QTimer>

#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/Overviewform.h"

namespace {

// Lets the overview window read the line through the main window: the address list, the shown
// record and the poll worker.
class MainOverviewHost : public OverviewHost {
public:
    explicit MainOverviewHost(TfrmMain* main) : main_(main) {}

    std::vector<LineMember> LineMembers() const override
    {
        // The address list holds one item per sensor found, "  N".
        bool listed[32] = {};
        // The two leading spaces are cut off before parsing. An item that does not parse, or lies
        // outside 0 to 31, is skipped; a duplicate only sets the same entry again.
        for (int i = 0; i < main_->cbAddress->count(); ++i) {
            bool ok = false;
            const int address = main_->cbAddress->itemText(i).mid(2).toInt(&ok);
            if (ok && address >= 0 && address < 32)
                listed[address] = true;
        }
        std::vector<LineMember> members;
        const VELTDORSA1* record = sensorRecord.get();
        // The members come out in rising address order. Only the shown sensor has a known type
        // code; the others go out with 0.
        for (int address = 0; address < 32; ++address)
            if (listed[address]) {
                const bool shown = record && sensorFound && record->address == address;
                members.push_back({static_cast<uint8_t>(address), shown ? record->typeCode : uint8_t{0}});
            }
        return members;
    }

    int ShownAddress() const override
    {
        // Gives -1 when no search has found a sensor.
        return sensorRecord && sensorFound ? static_cast<int>(sensorRecord->address) : -1;
    }

    long StartRotation(const std::vector<LineMember>& members, LineView* view, QObject* context) override
    {
        // The worker is gone once the window has closed; 0 then tells the overview that no
        // rotation started.
        if (!main_->pollWorker)
            return 0;
        return main_->pollWorker->SetRotation(members, view, context);
    }

    void StopRotation() override
    {
        if (main_->pollWorker)
            main_->pollWorker->StopRotation();
    }

    void ChooseSensor(int address) override
    {
        // Matches the exact item text, so address 7 looks for "  7". An address not in the list
        // does nothing.
        const int index = main_->cbAddress->findText(QStringLiteral("  ") + QString::number(address));
        if (index < 0)
            return;
        main_->cbAddress->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the handler a user's choice would reach is
        // called here by hand.
        main_->cbAddressChange(index);
    }

private:
    TfrmMain* main_;
};

} // namespace

TfrmOverview* TfrmMain::OverviewWindow()
{
    // Made once, on first use, and kept. Later language changes rewrite its texts.
    if (!frmOverview) {
        frmOverview = new TfrmOverview(std::make_unique<MainOverviewHost>(this), this);
        connect(&Events(), &FormEvents::languageChanged, frmOverview, [o = frmOverview] { o->ApplyTexts(); });
        AddViewerKeys(frmOverview);
    }
    return frmOverview;
}

void TfrmMain::CreateOverview()
{
    connect(sbtOverview, &QAbstractButton::clicked, this, [this] { sbtOverviewClick(); });
    // If the variable's comma list names overview, the window opens once the event loop runs. It
    // opens without taking the focus from the main window; the attribute is then cleared so that
    // later shows activate it.
    if (qEnvironmentVariable("VELTCONFIG_VIEWERS").split(',', Qt::SkipEmptyParts).contains(QStringLiteral("overview")))
        QTimer::singleShot(0, this, [this] {
            QWidget* overview = OverviewWindow();
            overview->setAttribute(Qt::WA_ShowWithoutActivating);
            overview->show();
            overview->setAttribute(Qt::WA_ShowWithoutActivating, false);
        });
}

void TfrmMain::sbtOverviewClick()
{
    CloseLanguagePanel();
    QWidget* overview = OverviewWindow();
    overview->show();
    overview->raise();
    overview->activateWindow();
}
