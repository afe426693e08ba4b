/*
 * Supplies the Qt-based default message boxes and desktop shell, and lets another implementation
 * take their place. messageBoxes() and shell() return the implementation set through
 * SetMessageBoxes or SetShell while that pointer is non-null. Otherwise they return a
 * function-local static default, built on first use. The setters only store the pointer, so the
 * caller must keep the object alive while it is set.
 */
#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    void ShowMessage(QWidget* parent, const QString& text) override { Show(QMessageBox::Information, parent, text); }
    void ShowError(QWidget* parent, const QString& text) override { Show(QMessageBox::Critical, parent, text); }
    bool AskYesNo(QWidget* parent, const QString& text, const QString& yes, const QString& no) override
    {
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
        // An empty caption keeps the box's own Yes or No text.
        if (!yes.isEmpty())
            box.button(QMessageBox::Yes)->setText(yes);
        if (!no.isEmpty())
            box.button(QMessageBox::No)->setText(no);
        box.setDefaultButton(QMessageBox::Yes);
        // With No as the escape button, Escape and the title bar's close button make exec return
        // No, so the call answers false.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

private:
    static void Show(QMessageBox::Icon icon, QWidget* parent, const QString& text)
    {
        QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, parent);
        box.exec();
    }
};

class DesktopShell final : public Shell {
public:
    void Open(const QString& target) override { QDesktopServices::openUrl(QUrl::fromUserInput(target)); }
    bool StartSelf() override
    {
        // The result says only whether the new process could be started, not how it runs
        // afterwards.
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, QDir::currentPath());
    }
};

// Null means the built-in default of the matching accessor is used.
MessageBoxes* currentBoxes = nullptr;
Shell* currentShell = nullptr;

MessageBoxes& DefaultBoxes()
{
    static QtMessageBoxes boxes;
    return boxes;
}

Shell& DefaultShell()
{
    static DesktopShell desktop;
    return desktop;
}

}  // namespace

MessageBoxes::~MessageBoxes() = default;
Shell::~Shell() = default;

MessageBoxes& messageBoxes()
{
    return currentBoxes ? *currentBoxes : DefaultBoxes();
}

void SetMessageBoxes(MessageBoxes* boxes)
{
    currentBoxes = boxes;
}

Shell& shell()
{
    return currentShell ? *currentShell : DefaultShell();
}

void SetShell(Shell* shell)
{
    currentShell = shell;
}
