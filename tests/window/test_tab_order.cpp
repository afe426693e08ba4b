// Work by keyboard: on every screen of the window and in the small dialogs,
// Tab from the first control reaches each visible, enabled control that
// takes the focus once per round, nothing hidden or disabled, in the order
// the screen reads: sections side by side left to right (the columns), and
// within a section top to bottom, then left to right.
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <set>

#include "LineFixture.h"
#include "adjust/Addressform.h"
#include "adjust/Literaform.h"
#include "adjust/Speedform.h"
#include "link/Dev.h"
#include "platform/Controls.h"
#include "sim/SimLine.h"

namespace {

const char* kManualStart = "[General]\nLanguage=0\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"
                           "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n[COM]\nNumber=3\n";

QString Name(const QWidget* w)
{
    return w ? w->objectName() + " (" + w->metaObject()->className() + ")" : QString("none");
}

std::string Names(const std::vector<QWidget*>& list)
{
    QStringList names;
    for (const QWidget* w : list)
        names << Name(w);
    return names.join(", ").toStdString();
}

// On screen: shown, and what the window shows at the control's centre is
// the control (or a part of it), not a page stacked over it.
bool OnScreen(QWidget* top, QWidget* w)
{
    if (!w->isVisible())
        return false;
    QWidget* at = top->childAt(w->mapTo(top, w->rect().center()));
    return at == w || w->isAncestorOf(at);
}

// The controls of a window that Tab should reach: on screen, enabled,
// taking the focus by Tab, and the window's own (not a drop-down list's). A
// radio button of an exclusive set counts as one stop with its set: the
// checked one (arrows move within the set).
std::set<QWidget*> TabStops(QWidget* top)
{
    std::set<QWidget*> stops;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->window() != top || !OnScreen(top, w) || !w->isEnabled() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        stops.insert(w);
    }
    return stops;
}

// The rectangle of w's ancestor (or w) that is a child of parent, in parent's coordinates.
QWidget* SectionIn(QWidget* parent, QWidget* w)
{
    while (w && w->parentWidget() != parent)
        w = w->parentWidget();
    return w;
}

// True when a reads before b on the screen. The two are compared by their
// sections: the children of the nearest parent they share that hold them.
// Sections that stand side by side (their heights overlap, their widths do
// not) read left to right; others top to bottom, then left to right.
bool ReadsBefore(QWidget* a, QWidget* b)
{
    QWidget* parent = a->parentWidget();
    while (parent && !parent->isAncestorOf(b))
        parent = parent->parentWidget();
    if (!parent)
        return false;
    const QRect ra = SectionIn(parent, a)->geometry();
    const QRect rb = SectionIn(parent, b)->geometry();
    const bool rowsOverlap = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    const bool columnsOverlap = ra.left() <= rb.right() && rb.left() <= ra.right();
    if (rowsOverlap && !columnsOverlap)
        return ra.left() < rb.left();
    if (ra.top() != rb.top())
        return ra.top() < rb.top();
    return ra.left() < rb.left();
}

// The focus after each Tab from the first stop on screen, until it comes
// back there (or after many more Tabs than there are controls).
std::vector<QWidget*> TabRound(QWidget* top, const std::set<QWidget*>& stops)
{
    std::vector<QWidget*> ordered(stops.begin(), stops.end());
    QWidget* first = *std::min_element(ordered.begin(), ordered.end(), ReadsBefore);
    top->activateWindow();
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == top; })) << Name(top).toStdString();
    first->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(WaitFor([&] { return first->hasFocus(); })) << Name(first).toStdString();
    std::vector<QWidget*> round{first};
    for (size_t i = 0; i < 3 * stops.size() + 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == first)
            break;
        round.push_back(now);
    }
    return round;
}

// The round of Tab on the window as it stands, checked: every stop once,
// nothing else, in reading order.
void ExpectTabRound(QWidget* top, const char* screen)
{
    SCOPED_TRACE(screen);
    const std::set<QWidget*> stops = TabStops(top);
    ASSERT_FALSE(stops.empty());
    const std::vector<QWidget*> round = TabRound(top, stops);
    SCOPED_TRACE("round: " + Names(round));
    std::set<QWidget*> seen;
    for (QWidget* w : round) {
        EXPECT_TRUE(seen.insert(w).second) << "reached twice: " << Name(w).toStdString();
        EXPECT_TRUE(stops.count(w)) << "reached but hidden, covered, disabled or not for Tab: " << Name(w).toStdString();
    }
    for (QWidget* w : stops)
        EXPECT_TRUE(seen.count(w)) << "never reached: " << Name(w).toStdString();
    for (size_t i = 0; i < round.size(); ++i)
        for (size_t j = i + 1; j < round.size(); ++j)
            EXPECT_FALSE(ReadsBefore(round[j], round[i]))
                << Name(round[j]).toStdString() << " reads before " << Name(round[i]).toStdString()
                << " but comes after it";
}

class TabOrder : public LineWindowFixture {
protected:
    void AddSensor(int address, int type)
    {
        veltsim::SimSensor s;
        s.address = address;
        s.typeCode = type;
        s.speedRange = 1;
        s.thresholdStep = 9;
        s.letter = 5;
        s.receivedLevel = 100;
        line.AddSensor(s);
    }

    // The automatic search over the line; the search screen stays.
    void FindAutomatically()
    {
        WriteSettings("[General]\nLanguage=0\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n");
        MakeWindow();
        window->show();
        window->TimerSearchTimer();
    }

    // The manual search at the address; the search screen stays.
    void FindManually(int address)
    {
        WriteSettings(kManualStart);
        MakeWindow();
        window->show();
        window->cbComPort->setEditText("COM3");
        window->edAddress->setText(QString::number(address));
        window->btStartClick();
    }

    // The tone switch of the alignment page is off here for want of a sound
    // output; switched on, as on a machine with one, it takes its place.
    void EnableToneSwitch()
    {
        ASSERT_TRUE(window->cbAlignTone->isVisible());
        window->cbAlignTone->setEnabled(true);
    }

    void Press(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << Name(button).toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(TabOrder, SearchScreenWorkingViewAndAdjustmentPage)
{
    AddSensor(1, 42);
    FindManually(1);
    ASSERT_TRUE(window->btNext3->isEnabled());
    ExpectTabRound(window.get(), "manual search, a sensor found");

    window->btNext2Click();
    ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
    ExpectTabRound(window.get(), "working view");

    Press(window->btARU);
    ASSERT_TRUE(WaitFor([&] { return window->wizard->AdjustmentPageShown(); }));
    EnableToneSwitch();
    ExpectTabRound(window.get(), "adjustment page");
}

// Two sensors: the lists of sensors take part, on the screen after the
// automatic search, in the working view and at the wizard's first step.
TEST_F(TabOrder, ListsOfSeveralSensors)
{
    AddSensor(0, 42);
    AddSensor(4, 42);
    FindAutomatically();
    ASSERT_TRUE(window->btNext2->isEnabled());
    ExpectTabRound(window.get(), "automatic search, two sensors found");

    window->btNext2Click();
    ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
    ASSERT_TRUE(window->cbAddress->isEnabled());
    ExpectTabRound(window.get(), "working view, two sensors");

    Press(window->btSetupWizard);
    ASSERT_EQ(window->wizard->WizardStep, 1);
    ExpectTabRound(window.get(), "wizard step 1, two sensors");
}

TEST_F(TabOrder, TransmitterView)
{
    AddSensor(1, TransmitterTypeCode);
    FindManually(1);
    ASSERT_TRUE(WaitFor([&] { return window->lbOnlyTX->isVisible(); }));
    ExpectTabRound(window.get(), "transmitter");
}

TEST_F(TabOrder, EveryWizardStep)
{
    AddSensor(1, 42);
    FindManually(1);
    Press(window->btSetupWizard3);
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(window->wizard->WizardStep, step);
        if (step == 4)
            EnableToneSwitch();
        ExpectTabRound(window.get(), "wizard step");
        if (step < 5)
            Press(window->btNextStep);
    }
}

TEST_F(TabOrder, SpeedLetterAndAddressDialogs)
{
    AddSensor(1, 42);
    FindManually(1);
    window->btNext2Click();
    ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
    const struct {
        const char* name;
        QAbstractButton* opens;
    } dialogs[] = {
        {"speed", window->btSpeed},
        {"letter", window->btLitera},
        {"address", window->btChangeAddr},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        AnswerNextDialog([&](QDialog* dialog) {
            ExpectTabRound(dialog, d.name);
            dialog->reject();
        });
        d.opens->click();
        EXPECT_EQ(dialogsSeen, &d - dialogs + 1);
    }
}

// Each control kind that takes the focus shows the focus ring, a frame of
// the ring's blue inside its rectangle, while focused and not otherwise,
// over the skin's own look.
TEST(FocusRing, EveryControlKindThatTakesTheFocusShowsIt)
{
    QWidget top;
    SetSkinSection(&top, "FORM");
    top.resize(400, 420);
    auto* combo = new TsComboBox(&top);
    combo->addItems({"  1", "  2"});
    auto* editable = new TsComboBox(&top);
    editable->setEditable(true);
    editable->setEditText("COM3");
    auto* box = new TPaintBox(&top);
    box->setFocusPolicy(Qt::StrongFocus);
    auto* button = new TsButton(&top);
    button->setText("Change");
    auto* check = new TsCheckBox(&top);
    check->setText("Tone");
    auto* radio = new TsRadioButton(&top);
    radio->setText("0.1 - 4 m/s");
    const struct {
        const char* kind;
        QWidget* control;
        QRect place;
    } kinds[] = {
        {"button", button, {10, 10, 120, 30}},
        {"speed button", new TsSpeedButton(&top), {140, 10, 46, 46}},
        {"edit", new TsEdit(&top), {10, 70, 120, 24}},
        {"list", combo, {140, 70, 100, 24}},
        {"list with an edit", editable, {250, 70, 140, 24}},
        {"check box", check, {10, 110, 200, 24}},
        {"radio button", radio, {10, 150, 180, 22}},
        {"track bar", new TsTrackBar(&top), {250, 110, 30, 200}},
        {"scale's click area", box, {10, 190, 100, 200}},
    };
    auto* elsewhere = new QWidget(&top);
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->setGeometry(300, 400, 10, 10);
    for (const auto& k : kinds)
        k.control->setGeometry(k.place);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &top; }));
    const QRgb ring = QColor(0, 90, 200).rgb();
    // Ring pixels on the control's top and left edges, 2 pixels in.
    auto ringPixels = [&](QWidget* w) {
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int x = 3; x < image.width() - 3; ++x)
            n += image.pixel(x, 2) == ring;
        for (int y = 3; y < image.height() - 3; ++y)
            n += image.pixel(2, y) == ring;
        return n;
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        k.control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return k.control->hasFocus(); }));
        const int edges = k.place.width() + k.place.height() - 12;
        EXPECT_GE(ringPixels(k.control), edges * 3 / 4);
        elsewhere->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return elsewhere->hasFocus(); }));
        EXPECT_EQ(ringPixels(k.control), 0);
    }
}

} // namespace
