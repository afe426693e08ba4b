// The window tests run inside one VeltApplication on the offscreen platform,
// skinned as the program is.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Skin.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VeltApplication app(argc, argv);
    SetApplicationTitle("Config Veltrana series");
    ApplySkin(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
