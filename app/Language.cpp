// The form's texts and languages: ApplyLanguage, the language panel and the
// flag of the current language.
#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/Framelogform.h"
#include "monitor/Historyform.h"
#include "platform/Dialogs.h"
#include "platform/Glyph.h"
#include "platform/QtTexts.h"
#include "ui/Language.h"
#include "ui/TextTable.h"
#include "ui/Texts.h"

namespace {

// Controls whose caption is copied from another control after the table is applied.
const char* const kCaptionCopies[][2] = {
    {"btNext3", "btNext2"},           {"btSetupWizard3", "btSetupWizard2"},
    {"btSpeed", "btStepChangeAddr"},  {"btLitera", "btStepChangeAddr"},
    {"btStepLetter", "btStepChangeAddr"}, {"btStepSpeed", "btStepChangeAddr"},
    {"lbStepTres_new", "lbTres"},
};

} // namespace

void TfrmMain::ApplyLanguage(int language)
{
    // The text set is the column index used into every row's text array for this language.
    const int set = TextSetForLanguage(language);
    for (const auto* rows : {&MessageRows(), &ViewerRows(), &OverviewRows()})
        for (const auto& row : *rows)
            if (QString* message = MessageByKey(row.key))
                *message = QString::fromUtf8(row.text[set]);
    // The About box keeps the button's design-time hint as its title.
    msgAboutTitle = sbtAboutProgramm->property("designHint").toString();
    // The caption rows run after the message rows. A key equal to the form's class name sets the
    // window title, and any other key whose control cannot be found is skipped.
    for (const auto& row : CaptionRows()) {
        const QString text = QString::fromUtf8(row.text[set]);
        if (QString(row.key) == "TfrmMain")
            setWindowTitle(text);
        else if (auto* control = ControlNamed(row.key))
            SetCaption(control, text);
    }
    // The copies run after the caption table, so each target takes its source's new text. For
    // example, btSpeed, btLitera, btStepLetter and btStepSpeed all end up with btStepChangeAddr's
    // caption.
    for (const auto& copy : kCaptionCopies)
        SetCaption(ControlNamed(copy[0]), Caption(ControlNamed(copy[1])));
    SetCaption(lbAddr2, msgNumber);
    SetCaption(lbStepAddr2, msgNumber);
    SetCaption(sLabel2, msgStepSensitivity);
    // The record and frame texts are kept as std::string values. They are refreshed here on every
    // language change, or they would keep the previous language's texts.
    recordTexts().modelTransmitter = msgModelTransmitter.toStdString();
    recordTexts().firmwarePrefix = msgFirmwarePrefix.toStdString();

    frameTexts().identifyRequest = msgFrameIdentifyRequest.toStdString();
    frameTexts().infoRequest = msgFrameInfoRequest.toStdString();
    frameTexts().statusRequest = msgFrameStatusRequest.toStdString();
    frameTexts().levelRequest = msgFrameLevelRequest.toStdString();
    frameTexts().query = msgFrameQuery.toStdString();
    frameTexts().settingsWrite = msgFrameSettingsWrite.toStdString();
    frameTexts().lineSpeed = msgFrameLineSpeed.toStdString();
    frameTexts().allSensors = msgFrameAllSensors.toStdString();
    frameTexts().newAddress = msgFrameNewAddress.toStdString();
    frameTexts().resetAddress = msgFrameResetAddress.toStdString();
    frameTexts().lineCommand = msgFrameLineCommand.toStdString();
    frameTexts().command = msgFrameCommand.toStdString();
    frameTexts().address = msgFrameAddress.toStdString();
    frameTexts().notWritten = msgFrameNotWritten.toStdString();
    frameTexts().noReply = msgFrameNoReply.toStdString();
    frameTexts().lateReply = msgFrameLateReply.toStdString();
    frameTexts().shortReply = msgFrameShortReply.toStdString();
    frameTexts().bytesOf8 = msgFrameBytesOf8.toStdString();
    frameTexts().wrongCheck = msgFrameWrongCheck.toStdString();
    frameTexts().wrongLetter = msgFrameWrongLetter.toStdString();
    frameTexts().result = msgFrameResult.toStdString();
    frameTexts().identifyReply = msgFrameIdentifyReply.toStdString();
    frameTexts().infoReply = msgFrameInfoReply.toStdString();
    frameTexts().statusReply = msgFrameStatusReply.toStdString();
    frameTexts().queryReply = msgFrameQueryReply.toStdString();
    frameTexts().settingsReply = msgFrameSettingsReply.toStdString();
    frameTexts().lineReply = msgFrameLineReply.toStdString();
    frameTexts().reply = msgFrameReply.toStdString();
    // The tool windows, the alignment tone's switch and the wizard's step
    // texts follow by the signal; a tool window made later takes the texts then.
    emit Events().languageChanged(language);

    // These panels are set after the message rows so they show the new brand and version texts,
    // and the version text is chosen by updateAvailable.
    StatusBar1->SetPanelText(5, msgBrand);
    StatusBar1->SetPanelText(4, updateAvailable ? msgVersionNew : msgVersionCurrent);
    // Qt's own dialogs (the file dialogs of the history and the frame log).
    SetQtTextsLocale(QtLocaleOfTextSet(set));
    // The top bar's tooltips.
    sbtSound->setToolTip(msgTipSound);
    sbtLang->setToolTip(msgTipLanguage);
    sbtAboutProgramm->setToolTip(msgTipAbout);
    sbtFrameLog->setToolTip(msgTipFrameLog);
    sbtHistory->setToolTip(msgTipHistory);
    sbtOverview->setToolTip(msgOverviewTitle + QStringLiteral(" (Ctrl+O)"));
}

void TfrmMain::sbtLangClick()
{
    // The panel's actual visibility decides the toggle, so languagePanelOpen is resynced from it
    // on every click.
    languagePanelOpen = !sPanel13->isVisible();
    sPanel13->setVisible(languagePanelOpen);
    if (languagePanelOpen)
        sPanel13->raise();
}

void TfrmMain::CloseLanguagePanel()
{
    // Callers such as the sound button's click use this to close the panel only when it is open.
    if (!languagePanelOpen)
        return;
    sPanel13->hide();
    languagePanelOpen = false;
}

bool TfrmMain::LoadFlag(int number)
{
    const QString flag = FlagOfLanguage(number);
    // A language without a flag keeps the button's current picture and counts as success.
    if (flag.isEmpty())
        return true;
    QString error;
    if (!LoadGlyph(sbtLang, DataPath(flag), &error)) {
        messageBoxes().ShowError(this, error);
        return false;
    }
    return true;
}

void TfrmMain::SelectLanguage(int number, const QString& flagPath)
{
    QString error;
    if (!LoadGlyph(sbtLang, DataPath(flagPath), &error)) {
        // Nothing changes when the flag cannot be shown.
        messageBoxes().ShowError(this, error);
        return;
    }
    // Nothing below runs unless the flag could be shown. The texts are applied before ApplyLayout
    // so the layout measures the new captions, and languageLaidOut is emitted only after both have
    // run.
    languageNumber = number;
    languagePanelOpen = false;
    sPanel13->hide();
    ApplyLanguage(number);
    // With more than one sensor found, the label asks for a sensor number; otherwise it states
    // that one sensor is connected.
    SetCaption(lbAddress2, foundCount > 1 ? msgChooseSensorNumber : msgOneSensorConnected);
    if (sensorFound && foundCount <= 1)
        CentreSensorCountLabel();   // its width follows the new text
    settingsFile().WriteInteger("General", "Language", number);
    ApplyLayout(number);
    emit Events().languageLaidOut(number);
    RefreshSensorPanels();
}

void TfrmMain::cbLanguageChange(int index)
{
    // This is the first-launch path. The combo index is mapped to a language number, which is
    // stored before the texts and layout are applied.
    ShowScreen(Screen::Start);
    languageNumber = LanguageOfFirstLaunchItem(index);
    settingsFile().WriteInteger("General", "Language", languageNumber);
    ApplyLanguage(languageNumber);
    ApplyLayout(languageNumber);

    // The start continues: which search, then that search.
    ShowSearchKindDialog(true);
    // The search-kind dialog sets rememberSearchKind and manualSearch. The first is written as 0
    // when the kind is to be remembered, and as 1 otherwise.
    settingsFile().WriteInteger(QString::fromUtf8("Форма"), QString::fromUtf8("Тип"), rememberSearchKind ? 0 : 1);
    // A manual search is entered with the stored COM number, or 0 when none is stored. The other
    // branch stores 0 and starts the automatic search.
    if (manualSearch) {
        settingsFile().WriteInteger(QString::fromUtf8("Поиск"), QString::fromUtf8("Тип"), 1);
        EnterManualSearchState(settingsFile().ReadInteger("COM", "Number", 0));
    } else {
        settingsFile().WriteInteger(QString::fromUtf8("Поиск"), QString::fromUtf8("Тип"), 0);
        EnterAutomaticSearchState();
    }
    // Here languageLaidOut comes only after the search state has been entered, and the sensor
    // panels are then refreshed for the new texts.
    emit Events().languageLaidOut(languageNumber);
    RefreshSensorPanels();
}
