// BusyCursor: the wait cursor over every window of the program while a
// handler holds the window thread in an exchange with the line (a write, an
// address change, a search). The platform hands the cursor to the window
// system at once; no events are processed here, so nothing else runs inside
// the handler. Guards may nest; the last one gone restores the cursor.
// Window thread only.
#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <utility>

class BusyCursor {
public:
    BusyCursor()
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Runs exchange under a BusyCursor and returns what it returns.
template <typename Exchange>
auto WhileBusy(Exchange&& exchange)
{
    BusyCursor busy;
    return std::forward<Exchange>(exchange)();
}
