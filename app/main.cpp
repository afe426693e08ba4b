// Program entry: the static start, the main window, the message loop.
//
//   veltconfig                  works in the current directory
//   veltconfig --user-folder    works in the user's folder (the menu entry)
//   veltconfig --check-install  says where its files are found, and ends
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/Install.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Skin.h"

int main(int argc, char** argv)
{
    bool userFolder = false;
    bool checkInstall = false;
    for (int i = 1; i < argc; ++i) {
        userFolder = userFolder || std::strcmp(argv[i], "--user-folder") == 0;
        checkInstall = checkInstall || std::strcmp(argv[i], "--check-install") == 0;
    }
    QString folderError;
    const bool inFolder = !userFolder || EnterUserFolder(&folderError);
    StaticStart();
    VeltApplication app(argc, argv);
    QApplication::setApplicationName("veltconfig");
    // The title of message boxes and the task bar entry; no window's title carries it.
    SetApplicationTitle("Config Veltrana series");
    if (checkInstall)
        return inFolder ? RunInstallCheck(stdout) : 1;
    if (!inFolder) {
        messageBoxes().ShowError(nullptr, folderError);
        return 1;
    }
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
