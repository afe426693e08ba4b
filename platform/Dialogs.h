// Message boxes and the desktop shell behind small interfaces, so that the
// window's code can be driven by tests without anybody clicking.
#pragma once

#include <QString>

class QWidget;

class MessageBoxes {
public:
    virtual ~MessageBoxes();
    // Modal information box; caption = the application's title (ApplicationTitle).
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Modal error box; same caption.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // Modal question with a Yes and a No button, Yes the default (Enter);
    // yes and no are their captions in the language shown (empty: "Yes",
    // "No"). True when the user answered Yes; Escape or the title bar's close
    // button answer No. Same caption.
    virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& yes = {},
                          const QString& no = {}) = 0;
};

// The implementation in use: QMessageBox unless another one was set.
MessageBoxes& messageBoxes();
// Not owned; nullptr restores the QMessageBox implementation.
void SetMessageBoxes(MessageBoxes* boxes);

class Shell {
public:
    virtual ~Shell();
    // A web or mailto link, by the desktop's default handler; the result is
    // not reported.
    virtual void Open(const QString& target) = 0;
    // Starts this program's own executable again as a new detached process,
    // without arguments, in the current working directory.
    virtual bool StartSelf() = 0;
};

// The implementation in use: QDesktopServices / QProcess unless another one was set.
Shell& shell();
// Not owned; nullptr restores the desktop implementation.
void SetShell(Shell* shell);
