// Program entry: the static start, the main window, the message loop.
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
    QApplication::setApplicationDisplayName("Config Veltrana series");
    QApplication::setApplicationName("veltconfig");
    ApplySkin(app);
    try {
        TfrmMain frmMain;
        frmMain.show();
        return app.exec();
    } catch (const std::exception& e) {
        messageBoxes().ShowError(nullptr, QString::fromUtf8(e.what()));
    } catch (...) {
        messageBoxes().ShowError(nullptr, QString());
    }
    return 1;
}
