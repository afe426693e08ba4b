#include "platform/Application.h"

#include <QWidget>
#include <exception>

#include "platform/Dialogs.h"
#include "platform/Skin.h"

VeltApplication::VeltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VeltApplication::notify(QObject* receiver, QEvent* event)
{
    // Widgets are styled when they are first shown, not when their window is:
    // the main window holds every screen at once, and styling the hidden ones
    // would take most of the start.
    if (receiver->isWidgetType() && (event->type() == QEvent::Polish || event->type() == QEvent::Show)) {
        auto* widget = static_cast<QWidget*>(receiver);
        if (event->type() == QEvent::Polish && !widget->isWindow() && !widget->isVisibleTo(widget->window())) {
            SettleSkinFont(widget);   // its size may be asked before then
            return true;              // not shown with its window: styled at its first Show
        }
        if (event->type() == QEvent::Show && !widget->testAttribute(Qt::WA_WState_Polished)) {
            QEvent polish(QEvent::Polish);
            QApplication::notify(widget, &polish);
        }
    }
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
