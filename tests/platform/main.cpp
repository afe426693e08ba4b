// The platform tests run inside one VeltApplication on the offscreen platform.
#include <gtest/gtest.h>

#include "platform/Application.h"

namespace {

QtMessageHandler qtDefault = nullptr;

// The offscreen platform says for every shown window that it cannot pass on
// size hints; that is noise in the test log.
void Quieter(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QLatin1String("propagateSizeHints")))
        qtDefault(type, context, text);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtDefault = qInstallMessageHandler(Quieter);
    VeltApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("veltconfig"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
