// Languages, the About box, the hover look, maximising and an exception in a
// handler, through the real main window.
#include <QTest>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "WindowFixture.h"
#include "platform/QtTexts.h"
#include "platform/Skin.h"
#include "ui/Aboutprogramm.h"
#include "ui/Language.h"
#include "ui/Maker.h"

namespace {

// Built once with the default arguments. Every test here starts the window from these settings,
// and a later check reads Settings.ini expecting language 0 after a failed switch.
const QByteArray kManualStart = ManualStartSettings();

class Languages : public WindowFixture {
protected:
    void SetUp() override
    {
        // Base setup runs first. The data files are copied before StartWindow so they are in place
        // when the window starts. The flag test below deletes the image folder to make a switch
        // fail.
        WindowFixture::SetUp();
        CopyDataFiles();
        StartWindow(kManualStart);
    }
};

TEST_F(Languages, EachButtonSwitchesEveryText)
{
    struct Case {
        TsSpeedButton* TfrmMain::*button;
        int number;
        QString norm, connectionFailed, start, stopSearch, versionCurrent, transmitter;
    };
    // Cases run 2, 3, 4 and then 0, so the loop also checks switching back to English from another
    // language. An empty stopSearch means that case leaves the Stop search caption unchecked.
    const Case cases[] = {
        {&TfrmMain::sbtDeutsch, 2, "Norm", "Keine Verbindung", "Finden", "", "Letzte Version", "Sender"},
        {&TfrmMain::sbtFrance, 3, "Norme", "Absence de connection", "Trouver", "",
         QString::fromUtf8("La dernière version du logiciel est installée"), "Emetteur"},
        {&TfrmMain::sbtCzech, 4, QString::fromUtf8("V pořádku"), "Chyba komunikace", "Hledat", "",
         QString::fromUtf8("Je nainstalována nejnovější verze programu."), QString::fromUtf8("Vysílač")},
        {&TfrmMain::sbtEnglish, 0, "Norm", "Connection failed.", "Connect", "Stop search",
         "The latest version of the program is installed.", "Transmitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The panel is opened before every flag click. The assertion stops the case if it did not
        // open, since the flag button would then not be reachable the same way.
        QTest::mouseClick(window->sbtLang, Qt::LeftButton);
        ASSERT_TRUE(window->sPanel13->isVisible());
        QTest::mouseClick((*window).*c.button, Qt::LeftButton);
        EXPECT_FALSE(window->sPanel13->isVisible());
        EXPECT_FALSE(window->languagePanelOpen);
        EXPECT_EQ(languageNumber, c.number);
        EXPECT_EQ(msgNorm, c.norm);
        EXPECT_EQ(msgConnectionFailed, c.connectionFailed);
        EXPECT_EQ(msgModelTransmitter, c.transmitter);
        // Both the global msg texts and the record texts must follow the switch. A switch that
        // updated only one of them would fail here.
        EXPECT_EQ(QString::fromStdString(recordTexts().modelTransmitter), c.transmitter);
        EXPECT_EQ(window->btStart->text(), c.start);
        if (!c.stopSearch.isEmpty()) {
            EXPECT_EQ(window->btStopSearch->text(), c.stopSearch);
        }
        // Copied captions follow their source.
        EXPECT_EQ(window->btNext3->text(), window->btNext2->text());
        EXPECT_EQ(window->btLitera->text(), window->btStepChangeAddr->text());
        EXPECT_EQ(Caption(window->lbStepTres_new), Caption(window->lbTres));
        EXPECT_EQ(window->lbAddr2->text(), msgNumber);
        EXPECT_EQ(window->sLabel2->text(), msgStepSensitivity);
        EXPECT_EQ(window->windowTitle(), "Config TORVAN-A Sensor_v.1.14");
        EXPECT_EQ(window->StatusBar1->PanelText(4), c.versionCurrent);
        EXPECT_EQ(window->StatusBar1->PanelText(5), "Halvorn");
        EXPECT_EQ(Caption(window->lbAddress2), msgOneSensorConnected);
        EXPECT_FALSE(window->sbtLang->icon().isNull());
        // The choice is written to Settings.ini at once. The default of -1 can match no case
        // number, so a missing key fails every case.
        IniFile ini("Settings.ini");
        EXPECT_EQ(ini.ReadInteger("General", "Language", -1), c.number);
    }
}

TEST_F(Languages, LanguagePanelOpensClosesAndClosesOnClickAway)
{
    QTest::mouseClick(window->sbtLang, Qt::LeftButton);
    EXPECT_TRUE(window->sPanel13->isVisible());
    // A second click on the same button closes the panel again, so the button toggles it.
    QTest::mouseClick(window->sbtLang, Qt::LeftButton);
    EXPECT_FALSE(window->sPanel13->isVisible());

    // Clicks away are tried on the sensor screen. QPoint(5, 5) puts each click just inside the
    // widget's corner.
    window->btNext2Click();   // the sensor screen
    for (QWidget* away : {static_cast<QWidget*>(window->sPanel3), static_cast<QWidget*>(window->sPanel12),
                          static_cast<QWidget*>(window->lbState)}) {
        QTest::mouseClick(window->sbtLang, Qt::LeftButton);
        // ASSERT ends the loop if the panel did not open. Otherwise the closed-panel checks after
        // the click away would pass without testing anything.
        ASSERT_TRUE(window->languagePanelOpen);
        QTest::mouseClick(away, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(window->sPanel13->isVisible()) << away->objectName().toStdString();
        EXPECT_FALSE(window->languagePanelOpen);
    }
}

TEST_F(Languages, SwitchInTheWizardRefreshesStepTexts)
{
    // The step is set directly rather than by navigating. The placeholder caption shows whether
    // the switch rebuilt it, as prefix + number + ": " + step text; in German it reads "Schritt 4:
    // ...".
    window->wizard->WizardStep = 4;
    window->lbStep->setText("untouched");
    QTest::mouseClick(window->sbtLang, Qt::LeftButton);
    QTest::mouseClick(window->sbtDeutsch, Qt::LeftButton);
    EXPECT_EQ(Caption(window->lbStep), msgStepPrefix + "4: " + msgStepAlignment);
    EXPECT_EQ(Caption(window->lbHint), msgHintAlignment + msgHintBackNext);
    EXPECT_FALSE(window->lbHint->text().contains('\r'));   // shown without carriage returns
    EXPECT_TRUE(window->lbStep->text().startsWith("Schritt 4: "));

    // Stored texts keep their line ends; labels show the breaks only.
    window->ApplyLanguage(0);
    // Caption keeps the stored CR LF, while the label's shown text has the carriage return
    // removed.
    EXPECT_EQ(Caption(window->lbSpeed), "Crossing\r\nspeed");
    EXPECT_EQ(window->lbSpeed->text(), "Crossing\nspeed");

    // At step 0 the switch leaves lbStep alone, so the placeholder survives the change to language
    // 3.
    window->wizard->WizardStep = 0;
    SetCaption(window->lbStep, "untouched");
    window->ApplyLanguage(3);
    EXPECT_EQ(Caption(window->lbStep), "untouched");

    // A newer version keeps its note through a switch, in the new language.
    window->updateAvailable = true;
    // With updateAvailable set, panel 4 shows msgVersionNew in the new language, and panel 3's
    // text is not touched by the switch.
    window->StatusBar1->SetPanelText(3, "Logic number 5");
    window->ApplyLanguage(2);
    EXPECT_EQ(window->StatusBar1->PanelText(4), msgVersionNew);
    EXPECT_EQ(window->StatusBar1->PanelText(3), "Logic number 5");
}

// The top bar's tooltips, the "Adjustment" page and Qt's own dialog texts
// follow the language shown; the About box keeps its design-time title.
TEST_F(Languages, TooltipsAdjustmentPageAndQtDialogsFollowTheLanguage)
{
    struct Case {
        int number;
        QString sound, frameLog;
        // False for 2, 3 and 4, whose cases expect Qt's dialog texts translated.
        bool qtEnglish;   // Qt's own texts in English
    };
    const Case cases[] = {
        {2, "Alarmton", "Telegrammprotokoll (Strg+L)", false},
        {3, "Son d'alarme", "Journal des trames (Ctrl+L)", false},
        {4, "Zvuk poplachu", QString::fromUtf8("Záznam rámců (Ctrl+L)"), false},
        {0, "Alarm sound", "Frame log (Ctrl+L)", true},
    };
    // The "Adjustment" page as btARU leaves it: only its Next button below.
    window->btNext2Click();
    // The page is set up by hand to match the state btARU leaves. The assertion confirms the
    // wizard sees it as the Adjustment page before the loop relies on that.
    window->ShowAlignmentPage();
    HideAll({window->btBack, window->btNextStep, window->btExit});
    window->btEndSetting->show();
    window->wizard->WizardStep = 4;
    ASSERT_TRUE(window->wizard->AdjustmentPageShown());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The English case comes last, so the loop ends with language 0.
        window->SelectLanguage(c.number, FlagOfLanguage(c.number));
        ASSERT_EQ(languageNumber, c.number);
        EXPECT_EQ(window->sbtSound->toolTip(), c.sound);
        EXPECT_EQ(window->sbtFrameLog->toolTip(), c.frameLog);
        EXPECT_EQ(window->sbtHistory->toolTip(), msgTipHistory);
        EXPECT_EQ(window->sbtLang->toolTip(), msgTipLanguage);
        EXPECT_EQ(window->sbtAboutProgramm->toolTip(), msgTipAbout);
        EXPECT_TRUE(window->sbtOverview->toolTip().startsWith(msgOverviewTitle));
        EXPECT_FALSE(window->sbtOverview->toolTip().contains(QString::fromUtf8("Обзор")));
        // The same expected title in every case: it does not change with the language.
        EXPECT_EQ(msgAboutTitle, QString::fromUtf8("О программе"));
        EXPECT_EQ(Caption(window->lbStep), msgStepAlignment);
        // With only End setting visible, the hint ends in msgHintNext, not msgHintBackNext as on
        // the wizard step at 283.
        EXPECT_EQ(Caption(window->lbHint), msgHintAlignment + msgHintNext);
        // The step label is centred. For a 400 px panel and a 120 px label, x is (400 - 120) / 2 =
        // 140.
        EXPECT_EQ(window->lbStep->x(), (window->PanelStep->width() - window->lbStep->width()) / 2);
        // A text of Qt's file dialog, translated by Qt's catalogue of that
        // language while a file dialog is open, and only then.
        {
            const QtTextsScope qtTexts;
            EXPECT_EQ(qtTexts.Translated(), !c.qtEnglish);
            const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
            EXPECT_EQ(lookIn == "Look in:", c.qtEnglish) << lookIn.toStdString();
        }
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    }
}

TEST_F(Languages, AMissingFlagChangesNothing)
{
    // With the image folder gone, the French flag cannot load. The switch must show one error
    // naming the file and leave the language, the texts and Settings.ini at 0.
    QDir("image").removeRecursively();
    const QString before = msgNorm;
    QTest::mouseClick(window->sbtLang, Qt::LeftButton);
    QTest::mouseClick(window->sbtFrance, Qt::LeftButton);
    ASSERT_EQ(fake.boxes.Errors().size(), 1);
    EXPECT_TRUE(fake.boxes.Errors()[0].contains("28flag_france.bmp")) << fake.boxes.Errors()[0].toStdString();
    EXPECT_EQ(languageNumber, 0);
    EXPECT_EQ(msgNorm, before);
    EXPECT_EQ(IniFile("Settings.ini").ReadInteger("General", "Language", -1), 0);
}

TEST_F(Languages, OtherLanguageNumbersUseTheDomesticEnglishSet)
{
    // Numbers outside 0, 2, 3 and 4, including negative ones, all get the set with the program
    // name checked at 372.
    for (int number : {1, 5, 6, 7, 11, 12, -3}) {
        window->ApplyLanguage(number);
        EXPECT_EQ(msgNorm, "Norm") << number;
        EXPECT_TRUE(msgAboutProgramName.contains("VELTRANA-M")) << number;
    }
    // Language 0 gives a different program name, which shows the fallback set is not the
    // language-0 set.
    window->ApplyLanguage(0);
    EXPECT_EQ(msgAboutProgramName, "Config TORVAN-M Sensor");
}

TEST_F(Languages, AboutBoxTextsPerSetAndLinks)
{
    // An empty programName or website means only the global msg text is compared for that
    // language.
    struct Case { int language; QString programName; QString contains; QString website; };
    const Case cases[] = {
        {0, "Config TORVAN-M Sensor", "Halvorn", "Website"},
        {1, "Config VELTRANA-M", "OOO Melvary", "Website"},
        {2, "", "OOO Melvary", ""},
        {3, "", "OOO Melvary", ""},
        {4, "", "OOO Melvary", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->ApplyLanguage(c.language);
        // The handler is registered before the click at 418 opens the box. An ASSERT inside the
        // lambda returns only from the lambda.
        AnswerNextDialog([&](QDialog* d) {
            auto* about = qobject_cast<TfrmAbout*>(d);
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->windowTitle(), QString::fromUtf8("О программе"));
            EXPECT_EQ(about->lbVersion->text(), "v 1.05 (beta)");
            EXPECT_EQ(about->lbPO->text(), msgAboutProgramName);
            if (!c.programName.isEmpty()) {
                EXPECT_EQ(about->lbPO->text(), c.programName);
            }
            EXPECT_TRUE(about->lbDescription->text().contains(c.contains));
            EXPECT_TRUE(about->lbDescription->text().contains(c.language == 0 ? "TORVAN-M" : "VELTRANA-M"));
            EXPECT_EQ(about->lbSite->text(), msgAboutWebsite);
            if (!c.website.isEmpty()) {
                EXPECT_EQ(about->lbSite->text(), c.website);
            }
            EXPECT_EQ(about->lbPhone->text(), msgAboutPhone);
            EXPECT_EQ(about->lbError->text(), msgAboutReportError);
            EXPECT_EQ(about->lbPO->x(), (about->sPanel1->width() - about->lbPO->width()) / 2);
            // Links: site, mail twice; the phone and the logo do nothing.
            QTest::mouseClick(about->lbSite2, Qt::LeftButton);
            // The email link and the error label each open mail, so the expected list holds the
            // mail link twice. The phone and the logo add nothing.
            QTest::mouseClick(about->lbEmail2, Qt::LeftButton);
            QTest::mouseClick(about->lbError, Qt::LeftButton);
            QTest::mouseClick(about->lbPhone2, Qt::LeftButton);
            QTest::mouseClick(about->imLogo, Qt::LeftButton);
            // OK closes the dialog, letting the click at 418 return.
            QTest::mouseClick(about->btAboutOK, Qt::LeftButton);
        });
        // Cleared each round so the list holds only this case's openings.
        fake.shell.opened.clear();
        QTest::mouseClick(window->sbtAboutProgramm, Qt::LeftButton);
        const QString mail = QString("mailto:") + maker::Email;
        EXPECT_EQ(fake.shell.opened, (QStringList{maker::Website, mail, mail}));
    }
    fake.shell.opened.clear();
    window->btNext2Click();
    // Image3 on the sensor screen opens the website as well.
    QTest::mouseClick(window->Image3, Qt::LeftButton);
    EXPECT_EQ(fake.shell.opened, QStringList{maker::Website});
}

TEST_F(Languages, HoverLookComesAndGoes)
{
    TsButton* button = window->btStart;
    const QString caption = button->text();
    // Normal and hover looks use different skin sections. Leaving restores the normal one, and the
    // caption and enabled state stay unchanged.
    EXPECT_EQ(SkinSection(button), "SCROLLSLIDERH");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(SkinSection(button), "UPDOWNBTN");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(SkinSection(button), "SCROLLSLIDERH");
    EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(Languages, MaximisingSetsTheFlagAndAsksForTheSlidersAgain)
{
    // Called before each size change. SliderSynced then reads false only if the resize asked for
    // the sliders again.
    window->threshold->FollowSensorStep(0);
    window->showMaximized();
    // The wait lets the maximise and its resize events be processed before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(window->maximised);
    EXPECT_FALSE(window->threshold->SliderSynced());
    // A maximised window takes the screen's size, not the design size. The status bar stretches to
    // the window's width.
    EXPECT_NE(window->size(), QSize(DesignClientWidth, DesignClientHeight));   // the screen's size
    EXPECT_EQ(window->StatusBar1->width(), window->width());
    window->threshold->FollowSensorStep(0);
    window->showNormal();
    QTest::qWait(50);
    EXPECT_FALSE(window->maximised);
    EXPECT_FALSE(window->threshold->SliderSynced());
    EXPECT_EQ(window->size(), QSize(DesignClientWidth, DesignClientHeight));
}

TEST_F(Languages, AnExceptionInAHandlerIsShownAndTheWindowGoesOn)
{
    // The slot throws from a click handler. The error box must show exactly the exception's
    // message.
    QObject::connect(window->btStart, &QAbstractButton::clicked, window.get(),
                     [] { throw std::runtime_error("port vanished"); });
    {
#if defined(__SANITIZE_ADDRESS__)
        // Qt's event dispatch is not built for an exception passing through
        // it and leaves one of its strings behind: Qt's leak, not ours.
        __lsan::ScopedDisabler unwindingThroughQt;
#endif
        // The click sits in its own block so the leak-check disabler covers only the throwing
        // click.
        QTest::mouseClick(window->btStart, Qt::LeftButton);
    }
    EXPECT_EQ(fake.boxes.Errors(), QStringList{"port vanished"});
    // The window still handles its events.
    QTest::mouseClick(window->sbtLang, Qt::LeftButton);
    // The panel opening after the exception shows the window still handles events.
    EXPECT_TRUE(window->sPanel13->isVisible());
}

} // namespace
