// VeltApplication: an exception escaping an event handler becomes an error
// box and the program goes on. And the default message boxes.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "tests/platform/FakeDialogs.h"
#include "tests/platform/QtPrinters.h"

namespace {

// Each call registers a fresh event type, so the three types differ from each other and from Qt's
// own types; Receiver tells the test's events apart only by these values.
const QEvent::Type kThrow = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kThrowForeign = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPlain = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the test's events and notes what its handler got done.
class Receiver : public QObject {
public:
    // Records, in order, each step a handler reached before it returned or threw; the tests
    // compare it with the steps they expect.
    QStringList done;

protected:
    // kThrow appends a step and then throws a std::runtime_error, kThrowForeign throws an int that
    // carries no text, and kPlain appends and reports the event as handled; any other event goes
    // on to QObject so Qt's own events still work.
    bool event(QEvent* e) override
    {
        if (e->type() == kThrow) {
            done.append("before throw");
            throw std::runtime_error("Порт COM3 занят");
        }
        if (e->type() == kThrowForeign)
            throw 42;
        if (e->type() == kPlain) {
            done.append("plain");
            return true;
        }
        return QObject::event(e);
    }
};

TEST(VeltApplication, IsTheApplicationOfTheseTests)
{
    // The cast gives nullptr unless main built a VeltApplication, so this check shows the
    // exception handling the other tests rely on is in place.
    ASSERT_NE(qobject_cast<VeltApplication*>(QCoreApplication::instance()), nullptr);
}

TEST(VeltApplication, ExceptionFromAnEventHandlerIsShownAndTheProgramGoesOn)
{
    struct Case {
        QEvent::Type type;
        QString shown;
    };
    // Two cases: a std::runtime_error whose what() text becomes the box text, and a thrown int,
    // for which the test expects an error box with an empty text.
    for (const Case& c : {Case{kThrow, QStringLiteral("Порт COM3 занят")}, Case{kThrowForeign, QString()}}) {
        // A fresh FakeDialogs in each pass, so the box count starts at zero every time.
        FakeDialogs fake;
        Receiver receiver;
        // Both events are posted before one processEvents call, so kPlain is delivered only if the
        // exception from the first event is caught and the loop goes on.
        QCoreApplication::postEvent(&receiver, new QEvent(c.type));
        QCoreApplication::postEvent(&receiver, new QEvent(kPlain));
        QCoreApplication::processEvents();
        ASSERT_EQ(fake.boxes.shown.size(), 1u);
        EXPECT_EQ(fake.boxes.shown[0].kind, RecordingMessageBoxes::Kind::Error);
        EXPECT_EQ(fake.boxes.shown[0].text, c.shown);
        // The rest of the throwing handler was skipped, the next event delivered.
        const QStringList expected = c.type == kThrow ? QStringList{"before throw", "plain"} : QStringList{"plain"};
        EXPECT_EQ(receiver.done, expected);
    }
}

TEST(VeltApplication, ExceptionFromASlotIsShownOverTheActiveWindow)
{
    FakeDialogs fake;
    QWidget window;
    window.show();
    // An active window is set so the test can check that the error box takes it as its parent.
    QApplication::setActiveWindow(&window);
    QPushButton button("Запись", &window);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (clicks == 1)
            throw std::runtime_error("Датчик не ответил");
    });
    // Two zero-delay timers queue two clicks into one processEvents; the first click throws from
    // the slot, and clicks == 2 shows that the second still ran.
    QTimer::singleShot(0, &button, &QPushButton::click);
    QTimer::singleShot(0, &button, &QPushButton::click);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(fake.boxes.Errors(), QStringList{"Датчик не ответил"});
    ASSERT_EQ(fake.boxes.shown.size(), 1u);
    EXPECT_EQ(fake.boxes.shown[0].parent, QApplication::activeWindow());
    EXPECT_EQ(fake.boxes.shown[0].parent, &window);
}

TEST(Dialogs, DefaultBoxesAreModalWithTheApplicationNameAsCaption)
{
    struct Case {
        bool error;
        QMessageBox::Icon icon;
    };
    // One pass for ShowMessage and one for ShowError, each with the icon its default box is
    // expected to carry.
    for (const Case c : {Case{false, QMessageBox::Information}, Case{true, QMessageBox::Critical}}) {
        SCOPED_TRACE(c.error ? "error" : "message");
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool modal = false;
        // Runs inside the box's own event loop, then closes it.
        QTimer::singleShot(0, [&] {
            // The box is found only if it is running modally; if it is not, the failure is
            // recorded and any open QMessageBox is accepted so the blocking call returns and the
            // test does not hang.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no modal message box";
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* other = qobject_cast<QMessageBox*>(w))
                        other->accept();
                return;
            }
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modal = box->isModal();
            box->accept();
        });
        // The call blocks in the box's own event loop until the timer lambda accepts the box, so
        // the captured values are filled in before the checks below.
        if (c.error)
            messageBoxes().ShowError(nullptr, "Нет связи");
        else
            messageBoxes().ShowMessage(nullptr, "Нет связи");
        EXPECT_EQ(title, ApplicationTitle());
        EXPECT_EQ(title, "veltconfig");
        EXPECT_EQ(text, QStringLiteral("Нет связи"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_TRUE(modal);
    }
}

TEST(Dialogs, FakesReplaceTheDefaultsUntilReset)
{
    // The defaults' addresses are taken before any fake is installed, to show that destroying
    // FakeDialogs brings back these same objects.
    MessageBoxes* const defaultBoxes = &messageBoxes();
    Shell* const defaultShell = &shell();
    {
        FakeDialogs fake;
        messageBoxes().ShowMessage(nullptr, "Готово");
        shell().Open("mailto:support@example.org");
        // Set after FakeDialogs is built and before StartSelf runs, showing that the fake answers
        // whatever startSelfResult holds at the time of the call.
        fake.shell.startSelfResult = false;
        EXPECT_FALSE(shell().StartSelf());
        EXPECT_EQ(fake.boxes.Messages(), QStringList{"Готово"});
        EXPECT_EQ(fake.shell.opened, QStringList{"mailto:support@example.org"});
        EXPECT_EQ(fake.shell.startSelfCalls, 1);
    }
    // The block has ended, so FakeDialogs' destructor has passed nullptr to both setters and the
    // accessors give the defaults again.
    EXPECT_EQ(&messageBoxes(), defaultBoxes);
    EXPECT_EQ(&shell(), defaultShell);
}

}  // namespace
