// The window tests run inside one VeltApplication on the offscreen platform,
// skinned as the program is.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryFile>

#include "platform/Application.h"
#include "platform/Modules.h"
#include "platform/Skin.h"

int main(int argc, char** argv)
{
    // An offscreen screen of 1600 x 900, so that a maximised window is wider
    // and taller than the design.
    QTemporaryFile screens(QDir::tempPath() + "/velt-screens-XXXXXX.json");
    if (screens.open()) {
        screens.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1600, "height": 900,)"
                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    VeltApplication app(argc, argv);
    SetApplicationTitle("Config Veltrana series");
    ApplySkin(app);
    SetModuleFolders({QStringLiteral(VELT_MODULE_DIR)});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
