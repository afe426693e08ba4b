// Program entry: the static start, the main window, the message loop.
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/Mainform.h"
#include "app/State.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Skin.h"

int main(int argc, char** argv)
{
    StaticStart();
    VeltApplication app(argc, argv);
    QApplication::setApplicationName("veltconfig");
    // The title of message boxes and the task bar entry; no window's title carries it.
    SetApplicationTitle("Config Veltrana series");
    ApplySkin(app);
    try {
        TfrmMain frmMain;
        frmMain.show();
        // For start-up measurements: say so and end as soon as the window is up.
        if (qEnvironmentVariableIsSet("VELTCONFIG_QUIT_WHEN_SHOWN")) {
            QTimer::singleShot(0, &app, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return app.exec();
    } catch (const std::exception& e) {
        messageBoxes().ShowError(nullptr, QString::fromUtf8(e.what()));
    } catch (...) {
        messageBoxes().ShowError(nullptr, QString());
    }
    return 1;
}
