// TReqInfoThread: the poll worker. It asks the selected sensor for its
// status every 50 ms on its own thread, decodes the reply into the sensor
// record and hands the indication to the window thread, synchronously.
//
// Thread contract
// ---------------
// * Start, Pause, Resume and destruction are called from the window thread.
// * The worker touches no control. ShowPollResult and ShowPollFailure run on
//   the window thread while the worker waits in its hand-over.
// * A poll's result is handed over only for the sensor it was asked of: when
//   the record's address changed while the poll was on the line, the result
//   is dropped undecoded and nothing is shown or counted for it.
// * Exchanges on the line are made through the record, under the channel's
//   exchange lock; the worker never holds that lock while it waits for the
//   window thread, so the window thread may exchange frames at any time.
// * Pause returns when the worker stands between two polls, never inside an
//   exchange; it serves the worker's hand-over while it waits, so it cannot
//   deadlock. Destruction lets the current exchange finish and drops a
//   hand-over to the window that is going away.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "link/Dev.h"

// The window side of the worker.
class PollView {
public:
    virtual ~PollView() = default;
    virtual void ShowPollResult() = 0;
    virtual void ShowPollFailure() = 0;
};

class TReqInfoThread {
public:
    // Created suspended; record is the program's sensor record slot, read
    // at every poll; context is an object living on the window thread.
    TReqInfoThread(std::unique_ptr<VELTDORSA1>& record, PollView& view, QObject* context);
    ~TReqInfoThread();
    TReqInfoThread(const TReqInfoThread&) = delete;
    TReqInfoThread& operator=(const TReqInfoThread&) = delete;

    // Starts the worker; later calls do nothing.
    void Start();
    bool Started() const { return started_; }
    // Stops the worker between two polls and returns once it stands there.
    void Pause();
    void Resume();
    bool Finished() const { return finished_; }

    // Set by ShowPollFailure at the failure limit: the worker ends after its current poll.
    std::atomic<bool> StopRequested{false};

    // Held by the worker for the whole of each poll, hand-over included.
    std::counting_semaphore<2> PollGate{1};
    // Failed polls since the last good one (window thread only).
    int PollFailureCount = 0;
    // Good status reads since the received level was last asked for (worker only).
    int PollPassCount = 0;
    std::atomic<bool> InfoReadDone{false};
    // Status requests sent so far (for the benchmark and diagnostics).
    std::atomic<long> PollCount{0};

private:
    void Execute();
    void PollOnce();
    // Runs fn on the window thread and waits until it ran; false when the
    // worker is ending and the hand-over was dropped.
    bool Synchronize(const std::function<void()>& fn);
    // Runs a pending hand-over, if any (window thread).
    void RunPendingHandOver();

    std::unique_ptr<VELTDORSA1>& record_;
    PollView& view_;
    QPointer<QObject> context_;

    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};

    std::mutex mutex_;
    std::condition_variable wake_;
    bool pauseRequested_ = false;
    bool closing_ = false;
    bool parked_ = false;
    std::function<void()> handOver_;
    bool handOverDone_ = false;
};
