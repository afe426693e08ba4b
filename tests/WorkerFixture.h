// The poll worker without a window: a view that counts what the worker hands
// over, a loop that serves the hand-over while a test waits for a condition,
// and the worker's record on a simulated line.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

#include "SimFixture.h"
#include "monitor/Testthread.h"

// Counts the good and the failed polls handed to it. With worker set it ends
// that worker after six failures, as the window does at the failure limit.
struct CountingView : PollView {
    void ShowPollResult() override { ++good; }
    void ShowPollFailure() override
    {
        ++failed;
        ++failedInRow;
        if (failedInRow > 5 && worker)
            worker->StopRequested = true;
    }
    int good = 0, failed = 0, failedInRow = 0;
    TReqInfoThread* worker = nullptr;
};

// Runs the window thread's events until done() holds; false when it did not
// within ms milliseconds.
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

class WorkerLineFixture : public SimLineFixture {
protected:
    // Opens the channel at 19200 baud with the working time-out (a busy
    // machine delays no answer into a failure) and makes the worker's record
    // of the sensor shown.
    void OpenSlot(int shownAddress)
    {
        OpenChannel(4, 300);
        slot = std::make_unique<VELTDORSA1>(shownAddress, port);
    }

    std::unique_ptr<VELTDORSA1> slot;
    CountingView view;
    QObject context;
};
