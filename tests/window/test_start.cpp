// Program start through the real main window: what the settings file selects,
// what is shown and what is written; the first-launch choice; the search-kind
// dialog; entering the working view; closing.
#include <QSignalSpy>
#include <QTest>

#include "WindowFixture.h"
#include "discovery/Searchform.h"

namespace {

// Returns an answer for the next dialog that ticks the manual or the automatic radio button and
// presses OK; the cast is asserted, so the answer fails at once if the dialog that opens is not
// the search-kind dialog.
std::function<void(QDialog*)> ChooseKind(bool manual)
{
    return [manual](QDialog* d) {
        auto* dialog = qobject_cast<TfrmSearch*>(d);
        ASSERT_NE(dialog, nullptr);
        (manual ? dialog->rbManual : dialog->rbAuto)->setChecked(true);
        QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    };
}

// Adds nothing to WindowFixture; each test builds its window with MakeWindow after setting up the
// settings file and any dialog answer, and reads back what was written.
class Start : public WindowFixture {};

// Each case compares the whole settings file after start byte for byte, so key order, spacing
// around the equals sign and leading zeros all show whether a key was left alone or written again.
TEST_F(Start, SettingsFileSelectsTheStart)
{
    struct Case {
        const char* name;
        QByteArray settings;            // empty: no file
        bool dialogShown;
        bool answerManual;
        bool manualPanel;               // sPanel17 shown, else the automatic search timer runs
        QByteArray expected;            // the file afterwards
    };
    // In the repeat-search case the repeat key read as 1 skips the dialog and comes back as 0,
    // while the other keys keep " = 01", so only the repeat key was written.
    const Case cases[] = {
        {"defaults in an empty file", "", true, false, false,
         "[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
         "[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"},
        {"repeat search: no dialog, automatic, search kind untouched",
         "[General]\nLanguage=2\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf = 01\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf = 01\n[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n",
         false, false, false,
         "[General]\nLanguage=2\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf = 01\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf = 01\n[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"},
        // Values written as "00" and "01" show whether a key was written again ("0", "1").
        {"dialog off, manual: manual panel, form kind written again, search kind not",
         "[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf = 00\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf = 01\n",
         false, false, true,
         "[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf = 0\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf = 01\n[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"},
        {"dialog answered manual", "[General]\nLanguage=0\n", true, true, true,
         "[General]\nLanguage=0\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"},
        {"a damaged file reads as defaults and keeps its lines",
         "\x01\x02garbage\n[General]\nLanguage=abc\nno equals sign\n; comment\n", true, false, false,
         "\x01\x02garbage\n[General]\nLanguage=abc\nno equals sign\n; comment\n"
         "[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n"
         "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's window is dropped before StaticStart, so each case starts fresh;
        // dialogsSeen is zeroed because it counts over the whole test.
        window.reset();
        StaticStart();
        dialogsSeen = 0;
        WriteSettings(c.settings);
        // The answer is queued before MakeWindow because the dialog opens while the window is
        // built; dialogsSeen is then expected to be exactly 1.
        if (c.dialogShown)
            AnswerNextDialog(ChooseKind(c.answerManual));
        MakeWindow();
        EXPECT_EQ(dialogsSeen, c.dialogShown ? 1 : 0);
        EXPECT_EQ(window->sPanel17->isVisibleTo(window.get()), c.manualPanel);
        // The manual panel and the automatic search timer exclude each other: with the panel
        // shown, the timer must be stopped, and the reverse.
        EXPECT_EQ(window->TimerSearch->isActive(), !c.manualPanel);
        EXPECT_EQ(manualSearch, c.manualPanel);
        // In none of these cases is the first-launch language list left visible.
        EXPECT_FALSE(window->cbLanguage->isVisibleTo(window.get()));
        EXPECT_EQ(ReadSettings(), c.expected);
        EXPECT_EQ(window->StatusBar1->PanelText(5), msgBrand);
        // Without this check both sides could be empty and the equality above would prove nothing.
        EXPECT_FALSE(msgBrand.isEmpty());   // the stored language was applied
    }
}

// With no settings file, no dialog opens and only the language prompt, its list, the status bar
// and three buttons are shown as direct children with a width above zero.
TEST_F(Start, WithoutSettingsOnlyTheLanguageIsAsked)
{
    MakeWindow();
    EXPECT_EQ(dialogsSeen, 0);
    QStringList shown;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(window.get()) && child->width() > 0)
            shown << child->objectName();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"StatusBar1", "btNext2", "btSetupWizard2", "btStopSearch", "cbLanguage",
                                  "lbLanguage"}));
    // The three buttons are visible but disabled until a language is chosen.
    for (auto* button : {window->btNext2, window->btSetupWizard2, window->btStopSearch})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(window->lbLanguage->text(), "It is the first launch of the program. Please choose the language");
    EXPECT_EQ(window->cbLanguage->count(), 11);
    // Index -1 means no language is preselected among the 11 items.
    EXPECT_EQ(window->cbLanguage->currentIndex(), -1);
    // Centred, the prompt above the list.
    const QRect list = window->cbLanguage->geometry();
    // One pixel of slack allows for rounding when the widths are odd.
    EXPECT_LE(std::abs(list.center().x() - window->width() / 2), 1);
    // QRect::bottom is top plus height minus 1, so adding 1 gives the first row under the label,
    // and 12 more gives the list's top.
    EXPECT_EQ(window->lbLanguage->geometry().bottom() + 1 + 12, list.top());
    EXPECT_FALSE(window->TimerSearch->isActive());
    // An empty msgNorm shows that no language's texts have been loaded yet.
    EXPECT_TRUE(msgNorm.isEmpty());   // no texts applied yet
    // Closing here leaves a file with only the repeat-search key.
    EXPECT_EQ(ReadSettings(), "[ReSearch]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n");
}

// List items and stored language numbers differ: item 0 stores 1 and item 5 stores 0, as the cases
// trace.
TEST_F(Start, FirstLaunchChoiceStoresTheLanguageAndStartsTheChosenSearch)
{
    struct Case { int item; int language; bool manual; QString norm; QString start; };
    const Case cases[] = {
        {0, 1, false, "Norm", "Connect"},               // Русский: English, domestic
        {5, 0, true, "Norm", "Connect"},                // Português: English, export
        {6, 6, false, "Norm", "Connect"},               // Español
        {4, 4, true, QString::fromUtf8("V pořádku"), "Hledat"},
        {2, 2, false, "Norm", "Finden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        window.reset();
        QFile::remove("Settings.ini");
        StaticStart();
        MakeWindow();
        // The answer is queued after the window exists and before the language change, because
        // choosing the language is what opens the search-kind dialog.
        AnswerNextDialog(ChooseKind(c.manual));
        window->cbLanguage->setCurrentIndex(c.item);
        // Both the index and the change handler are driven, as a user's pick would do.
        window->cbLanguageChange(c.item);
        EXPECT_EQ(languageNumber, c.language);
        EXPECT_EQ(msgNorm, c.norm);
        EXPECT_EQ(window->btStart->text(), c.start);
        EXPECT_FALSE(window->lbLanguage->isVisibleTo(window.get()));
        EXPECT_FALSE(window->cbLanguage->isVisibleTo(window.get()));
        EXPECT_EQ(window->sPanel17->isVisibleTo(window.get()), c.manual);
        EXPECT_EQ(window->TimerSearch->isActive(), !c.manual);
        IniFile ini("Settings.ini");
        EXPECT_EQ(ini.ReadInteger("General", "Language", -1), c.language);
        EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("Поиск"), QString::fromUtf8("Тип"), -1), c.manual ? 1 : 0);
        // After a first launch the form key is always 1, whatever search kind was answered.
        EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("Форма"), QString::fromUtf8("Тип"), -1), 1);
    }
}

// The saved file asks for manual search; OK, closing the dialog and Escape must all take the radio
// button checked at that moment.
TEST_F(Start, SearchKindDialogOpensOnTheSavedKindAndClosingConfirms)
{
    const char* manualSaved = "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n";
    struct Case {
        const char* name;
        std::function<void(QDialog*)> answer;
        bool manual;
    };
    const Case cases[] = {
        {"OK at once keeps manual",
         [](QDialog* d) {
             auto* dialog = qobject_cast<TfrmSearch*>(d);
             EXPECT_TRUE(dialog->rbManual->isChecked());
             EXPECT_FALSE(dialog->cbShowForm->isVisible());
             EXPECT_EQ(dialog->windowTitle(), "Choose the type of searching of the sensors connected");
             EXPECT_EQ(dialog->btOK->text(), "Next");
             QTest::mouseClick(dialog->btOK, Qt::LeftButton);
         },
         true},
        {"closing after choosing auto starts the automatic search",
         [](QDialog* d) {
             qobject_cast<TfrmSearch*>(d)->rbAuto->setChecked(true);
             d->close();
         },
         false},
        {"escape confirms as well",
         [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        StaticStart();
        WriteSettings(manualSaved);
        AnswerNextDialog(c.answer);
        MakeWindow();
        EXPECT_EQ(manualSearch, c.manual);
        // None of the answers ticks the remember box, so rememberSearchKind stays false in every
        // case.
        EXPECT_FALSE(rememberSearchKind);
        EXPECT_EQ(window->sPanel17->isVisibleTo(window.get()), c.manual);
        IniFile ini("Settings.ini");
        // The saved file had no form key; confirming the dialog in any of the three ways writes it
        // as 1.
        EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("Форма"), QString::fromUtf8("Тип"), -1), 1);
    }
}

TEST_F(Start, SearchKindDialogLayouts)
{
    // Language 0 gives the English texts that SetTexts sets, and the window is cleared before the
    // dialog is built on its own.
    languageNumber = 0;
    window = nullptr;
    TfrmSearch dialog;
    dialog.SetTexts();
    dialog.LayOut(false);
    // Gives the y that lies gap pixels under a widget's bottom edge: for a widget at y 80 with
    // height 20 and a gap of 15, that is 115.
    const auto below = [](QWidget* above, int gap) { return above->y() + above->height() + gap; };
    EXPECT_EQ(dialog.btOK->x(), (dialog.width() - dialog.btOK->width()) / 2);
    EXPECT_EQ(dialog.lbSearchForm->y(), 80);
    EXPECT_EQ(dialog.lbSearchHint->y(), below(dialog.lbSearchForm, 15));
    EXPECT_EQ(dialog.rbAuto->x(), dialog.lbSearchHint->x() + 30);
    EXPECT_EQ(dialog.btOK->y(), below(dialog.rbManual, 60));
    // In this layout the check box shares its bottom edge with OK.
    EXPECT_EQ(dialog.cbShowForm->geometry().bottom(), dialog.btOK->geometry().bottom());

    // With true, the check box takes a row above the hint, the radio buttons lose their 30-pixel
    // indent, the title moves up from 80 to 40 and OK sits 40 below the hint.
    dialog.LayOut(true);
    EXPECT_EQ(dialog.lbSearchForm->y(), 40);
    EXPECT_EQ(dialog.rbAuto->x(), dialog.lbSearchHint->x());
    EXPECT_EQ(dialog.rbManual->y(), below(dialog.rbAuto, 20));
    EXPECT_EQ(dialog.lbSearchHint->y(), below(dialog.cbShowForm, 20));
    EXPECT_EQ(dialog.btOK->y(), below(dialog.lbSearchHint, 40));
}

TEST_F(Start, WorkingViewAndClosing)
{
    // As the third case of SettingsFileSelectsTheStart shows, form kind 0 with search kind 1 skips
    // the dialog and opens the manual search panel.
    WriteSettings("[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
                  "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n");
    MakeWindow();
    // The window is shown because the checks below use isVisible, which is false for any child of
    // a hidden window.
    window->show();
    ASSERT_TRUE(window->sPanel17->isVisible());
    EXPECT_FALSE(window->btNext3->isEnabled());   // no sensor found yet
    // The handler is called directly and enters the working view although no sensor has been
    // found.
    window->btNext2Click();
    for (QWidget* w : {static_cast<QWidget*>(window->sPanel1), static_cast<QWidget*>(window->sPanel2),
                       static_cast<QWidget*>(window->sPanel3), static_cast<QWidget*>(window->sPanel4),
                       static_cast<QWidget*>(window->sPanel5)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(window->sPanel9), static_cast<QWidget*>(window->sPanel10),
                       static_cast<QWidget*>(window->sPanel17), static_cast<QWidget*>(window->btStopSearch),
                       static_cast<QWidget*>(window->btNext2)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // MainViewEntered records that the working view was entered.
    EXPECT_TRUE(window->MainViewEntered);

    // The close button is made visible first so the mouse click reaches it as a user's would; the
    // window is expected to be hidden afterwards.
    window->sbtClose->show();
    QTest::mouseClick(window->sbtClose, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
