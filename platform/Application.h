// The program's application object: an exception that escapes an event
// handler is shown in an error box and the program goes on.
#pragma once

#include <QApplication>

class VeltApplication : public QApplication {
    Q_OBJECT
public:
    VeltApplication(int& argc, char** argv);

    // Delivers the event; an exception from its handler (std::exception or
    // anything else) is reported through messageBoxes().ShowError with the
    // active window as parent and what() as text (empty for a foreign
    // exception). The rest of that handler is skipped and the event counts
    // as handled. A widget that stays hidden when its window is shown is
    // styled (polished) when it is first shown itself.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The application's title, the caption of its message boxes. It is kept here
// rather than as Qt's application display name, which the desktop platforms
// add to every window's title ("О программе — Config Veltrana series"): so
// each title bar shows exactly its window's own caption. Without a title set,
// the application name.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
