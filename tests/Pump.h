// Serving the window thread's events while a test waits for the poll worker.
#pragma once

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Runs step() until done() holds; false when it never did. ms is how long it
// takes on a quiet machine; the bound only ends a wait for something that
// never comes, so it never falls below a minute, which no busy machine reaches.
inline bool WaitUntil(const std::function<bool()>& done, int ms, const std::function<void()>& step)
{
    const int bound = std::max(ms, 60000);
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > bound)
            return false;
        step();
    }
    return true;
}

// Runs the window thread's events (the worker's hand-overs among them) until
// done() holds, as WaitUntil.
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    return WaitUntil(done, ms, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    });
}
