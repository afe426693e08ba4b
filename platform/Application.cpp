#include "platform/Application.h"

#include <exception>

#include "platform/Dialogs.h"

VeltApplication::VeltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VeltApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        messageBoxes().ShowError(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        messageBoxes().ShowError(activeWindow(), QString());
    }
    return true;
}

namespace {
QString& StoredTitle()
{
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString& title)
{
    StoredTitle() = title;
}

QString ApplicationTitle()
{
    return StoredTitle().isEmpty() ? QCoreApplication::applicationName() : StoredTitle();
}
