// The start sequence, the main window's states and the end of the program.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <exception>

#include "app/Mainform.h"
#include "monitor/AlignToneFollower.h"
#include "app/State.h"
#include "discovery/PortAdvice.h"
#include "monitor/Overviewform.h"
#include "platform/Dialogs.h"
#include "ui/Language.h"
#include "ui/Texts.h"
#include "wizard/WizardPart.h"

std::unique_ptr<VELTDORSA1> sensorRecord;

namespace {
const QString kSearchSection = QString::fromUtf8("Поиск");
const QString kFormSection = QString::fromUtf8("Форма");
const QString kTypeKey = QString::fromUtf8("Тип");
} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent, Qt::Window)
{
    Compose();
    pollWorker = std::make_unique<TReqInfoThread>(comPort, *this, this);
    ConnectHandlers();
    CreateViewers();
    CreateAlignTone();
    ArrangeTabOrder();
    // Centred on the screen, so that the dialogs of the start centre on it too.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    AlignControls();
    for (bool& a : answered)
        a = false;
    // FormCreate is a handler like any other: what it throws is shown and
    // the window stays.
    try {
        FormCreate();
    } catch (const std::exception& e) {
        messageBoxes().ShowError(this, QString::fromUtf8(e.what()));
    } catch (...) {
        messageBoxes().ShowError(this, QString());
    }
}

TfrmMain::~TfrmMain()
{
    // The controls outlive this part of the window: while Qt takes them down
    // they still signal (a combo box closes its list), and a handler must not
    // run on a window that is half gone.
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
        if (wizard)
            QObject::disconnect(child, nullptr, wizard, nullptr);
    }
    pollWorker.reset();
    // The line overview reaches back into this window through its host: it
    // goes while this part of the window is still whole.
    delete frmOverview;
    frmOverview = nullptr;
    if (sensorRecord && sensorRecord->panels == this)
        sensorRecord->panels = nullptr;
}

void TfrmMain::ConnectHandlers()
{
    connect(sbtLang, &QAbstractButton::clicked, this, [this] { sbtLangClick(); });
    const struct {
        TsSpeedButton* button;
        int number;
    } languages[] = {{sbtEnglish, 0}, {sbtDeutsch, 2}, {sbtFrance, 3}, {sbtCzech, 4}};
    for (const auto& l : languages) {
        const int number = l.number;
        connect(l.button, &QAbstractButton::clicked, this,
                [this, number] { SelectLanguage(number, FlagOfLanguage(number)); });
    }
    connect(cbLanguage, qOverload<int>(&QComboBox::activated), this, [this](int index) { cbLanguageChange(index); });

    // Clicks on the sensor screen close the language panel.
    for (auto* panel : {sPanel3, sPanel12, sPanel14, sPanel15})
        connect(panel, &TsPanel::clicked, this, [this] { CloseLanguagePanel(); });
    connect(lbState, &TsLabel::clicked, this, [this] { CloseLanguagePanel(); });
    connect(sbtSound, &QAbstractButton::clicked, this, [this] { sbtSoundClick(); });
    connect(shUst[0], &TShape::mouseDown, this, [this] { CloseLanguagePanel(); });

    connect(sbtAboutProgramm, &QAbstractButton::clicked, this, [this] { sbtAboutProgrammClick(); });
    connect(Image3, &TImage::clicked, this, [this] { Image3Click(); });
    connect(sbtClose, &QAbstractButton::clicked, this, [this] { sbtCloseClick(); });
    connect(btExit, &QAbstractButton::clicked, this, [this] { btExitClick(); });
    connect(btNext2, &QAbstractButton::clicked, this, [this] { btNext2Click(); });
    connect(btNext3, &QAbstractButton::clicked, this, [this] { btNext2Click(); });
    connect(TimerSearch, &QTimer::timeout, this, [this] { TimerSearchTimer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4Timer(); });
    connect(StatusBar1, &TStatusBar::clicked, this, [this] { StatusBar1Click(); });
    connect(TimerUpgrade, &QTimer::timeout, this, [this] { TimerUpgradeTimer(); });

    // Searches.
    connect(btStart, &QAbstractButton::clicked, this, [this] { btStartClick(); });
    connect(cbComPort, &QComboBox::editTextChanged, this, [this] { cbComPortChange(); });
    connect(cbComPort, &TsComboBox::droppingDown, this, [this] { cbComPortDropDown(); });
    connect(edAddress, &QLineEdit::textChanged, this, [this] { edAddressChange(); });
    connect(btStopSearch, &QAbstractButton::clicked, this, [this] { btStopSearchClick(); });
    connect(btReSearch, &QAbstractButton::clicked, this, [this] { btReSearchClick(); });
    connect(cbAddress, qOverload<int>(&QComboBox::activated), this, [this](int i) { cbAddressChange(i); });
    // When the list of sensors closes, the focus leaves it for the letter figure.
    stLetter->setFocusPolicy(Qt::ClickFocus);
    connect(cbAddress, &TsComboBox::closedUp, this, [this] { stLetter->setFocus(); });
    connect(btARU, &QAbstractButton::clicked, this, [this] { btARUClick(); });
    // The threshold scale, the settings cards and the setup wizard connect their own.
    ConnectAdjustHandlers();
}

void TfrmMain::FormCreate()
{
    for (bool& o : occupied)
        o = false;
    WatchPortNotices(this);
    bool showDialog = true;
    IniFile& ini = settingsFile();
    if (ini.Exists()) {
        manualSearch = ini.ReadInteger(kSearchSection, kTypeKey, 0) != 0;
        showDialog = ini.ReadInteger(kFormSection, kTypeKey, 1) != 0;
        languageNumber = ini.ReadInteger("General", "Language", 1);
        reSearchStart = ini.ReadInteger("ReSearch", kTypeKey, 0) != 0;
        const int savedComNumber = ini.ReadInteger("COM", "Number", 0);
        ApplyLanguage(languageNumber);
        ApplyLayout(languageNumber);
        if (reSearchStart) {
            showDialog = false;
            manualSearch = false;
        }
        if (showDialog)
            ShowSearchKindDialog(false);
        if (!reSearchStart) {
            ini.WriteInteger(kFormSection, kTypeKey, (!rememberSearchKind && showDialog) ? 1 : 0);
            if (showDialog)
                ini.WriteInteger(kSearchSection, kTypeKey, manualSearch ? 1 : 0);
        }
        if (manualSearch)
            EnterManualSearchState(savedComNumber);
        else
            EnterAutomaticSearchState();
    } else {
        // First launch: only the language is asked, the rest follows the choice.
        cbLanguage->clear();
        cbLanguage->addItems(FirstLaunchLanguageItems());
        cbLanguage->setCurrentIndex(-1);
        lbLanguage->setText("It is the first launch of the program. Please choose the language");
        lbLanguage->adjustSize();
        ShowScreen(Screen::LanguageChoice);
        const int top = (height() - (cbLanguage->height() + lbLanguage->height() + 32)) / 2;
        cbLanguage->move((width() - cbLanguage->width()) / 2, top);
        lbLanguage->move((width() - lbLanguage->width()) / 2, top - 12 - lbLanguage->height());
    }

    sensorRecord = std::make_unique<VELTDORSA1>(1, comPort);
    sensorRecord->panels = this;
    cbAddress->clearFocus();
    cbStepAddress->clearFocus();
    StatusBar1->SetPanelText(5, msgBrand);
    ini.WriteInteger("ReSearch", kTypeKey, 0);
    CheckForUpdate();

    // The level bars form a staircase: each one 4 taller than the control before it.
    const auto children = PanelUst->children();
    for (QObject* child : children)
        if (child->objectName().startsWith("shUst"))
            static_cast<QWidget*>(child)->resize(static_cast<QWidget*>(child)->width(), 10);
    bool first = true;
    for (int i = 0; i < children.size(); ++i) {
        auto* bar = qobject_cast<QWidget*>(children[i]);
        if (!bar || !bar->objectName().startsWith("shUst"))
            continue;
        if (!first && i > 0) {
            if (auto* before = qobject_cast<QWidget*>(children[i - 1]))
                bar->resize(bar->width(), before->height() + 4);
        }
        first = false;
    }

    // The threshold markers on both gauges, their captions 18 above them.
    Image2->move(Image2->x(), ThresholdLineTop(cZone1));
    lbTreshold->move(lbTreshold->x(), Image2->y() - 18 - lbTreshold->height());
    imTresStep->move(imTresStep->x(), ThresholdLineTop(cStepZone1));
    lbStepTres_new->move(lbStepTres_new->x(), imTresStep->y() - 18 - lbStepTres_new->height());
}

void TfrmMain::EnterManualSearchState(int savedComNumber)
{
    manualSearch = true;
    ShowScreen(Screen::ManualSearch);
    PrepareManualSearchPanel(savedComNumber);
}

void TfrmMain::EnterAutomaticSearchState()
{
    ShowScreen(Screen::AutomaticSearch);
    TimerSearch->start();
}

void TfrmMain::btNext2Click()
{
    ShowScreen(Screen::Working);
    MainViewEntered = true;
    AlignControls();
    ApplyLayout(languageNumber);
}

void TfrmMain::sbtCloseClick()
{
    close();
}

void TfrmMain::btExitClick()
{
    // In a running wizard the button is its way out to the normal view.
    if (wizard->StepShown()) {
        wizard->LeaveWizard();
        return;
    }
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A sensor this program put into alignment mode does not guard its zone:
    // the user decides whether it goes back to normal mode first.
    wizard->OfferNormalModeOnClose();
    StopAlignTone();
    // FormClose: the poll worker finishes its poll and ends. An automatic
    // search that let this close in ends at its next address.
    closeRequested = true;
    pollWorker.reset();
    event->accept();
}
