// Every window's title bar shows exactly its caption: the main window, the
// search-kind dialog, the About box and the message boxes, read back from the
// X server as a window manager reads them.
#include <QGuiApplication>
#include <QMessageBox>
#include <xcb/xcb.h>

#include "../platform/QtPrinters.h"
#include "WindowFixture.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The window's name as the X server holds it (_NET_WM_NAME). Asked on the
// program's own connection, so it comes after every title the program set.
QString TitleBar(QWidget* w)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return "(not on X)";
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(w->winId());
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 1024), nullptr);
    QString title;
    if (reply) {
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
        free(reply);
    }
    return title;
}

// Every shown window: its title bar carries its caption and nothing else.
void ExpectExactTitleBars()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            EXPECT_EQ(TitleBar(w), w->windowTitle()) << w->metaObject()->className();
        }
    }
}

class Titles : public WindowFixture {};

TEST_F(Titles, EveryWindowShowsExactlyItsCaption)
{
    // A normal start that asks for the search kind, in English.
    WriteSettings("[General]\nLanguage=0\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n"
                  "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n");
    QString shown;
    const auto readTitle = [&](QDialog* d) {
        shown = TitleBar(d);
        ExpectExactTitleBars();
        d->accept();
    };
    AnswerNextDialog(readTitle);
    MakeWindow();
    EXPECT_EQ(shown, "Choose the type of searching of the sensors connected");

    window->show();
    EXPECT_EQ(TitleBar(window.get()), "Config TORVAN-A Sensor_v.1.14");

    struct Case {
        const char* name;
        std::function<void()> open;
        QString title;
    };
    const Case cases[] = {
        {"About box", [&] { window->sbtAboutProgrammClick(); }, QString::fromUtf8("О программе")},
        {"message box", [&] { messageBoxes().ShowMessage(window.get(), msgConnectionFailed); },
         "Config Veltrana series"},
        {"error box", [&] { messageBoxes().ShowError(window.get(), msgCommError); }, "Config Veltrana series"},
    };
    SetMessageBoxes(nullptr);   // the real boxes, not the recording ones
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        AnswerNextDialog(readTitle);
        c.open();
        EXPECT_EQ(shown, c.title);
    }

    // A caption changed while the window is up is shown as it is, too.
    window->ApplyLanguage(2);
    EXPECT_EQ(TitleBar(window.get()), window->windowTitle());
    EXPECT_FALSE(window->windowTitle().isEmpty());
}

} // namespace
