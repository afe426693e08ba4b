#include "monitor/Testthread.h"

#include <QMetaObject>
#include <chrono>
#include <pthread.h>

TReqInfoThread::TReqInfoThread(std::unique_ptr<VELTDORSA1>& record, PollView& view, QObject* context)
    : record_(record), view_(view), context_(context)
{
}

TReqInfoThread::~TReqInfoThread()
{
    terminated_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pauseRequested_ = false;
        closing_ = true;
        // The window is going away: a hand-over still waiting is dropped.
        if (handOver_) {
            handOver_ = nullptr;
            handOverDone_ = true;
        }
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();   // the current exchange finishes first
}

void TReqInfoThread::Start()
{
    if (started_.exchange(true))
        return;
    thread_ = std::thread([this] { Execute(); });
}

void TReqInfoThread::Pause()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pauseRequested_ = true;
    }
    wake_.notify_all();
    if (!started_)
        return;
    while (!finished_) {
        RunPendingHandOver();
        std::unique_lock<std::mutex> lock(mutex_);
        if (parked_)
            return;
        wake_.wait_for(lock, std::chrono::milliseconds(2), [this] { return parked_ || handOver_ != nullptr; });
        if (parked_)
            return;
    }
}

void TReqInfoThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pauseRequested_ = false;
    }
    wake_.notify_all();
}

void TReqInfoThread::Execute()
{
    pthread_setname_np(pthread_self(), "ReadWriteInfo");
    while (!terminated_) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return terminated_.load(); });
            if (pauseRequested_ && !terminated_) {
                parked_ = true;
                wake_.notify_all();
                wake_.wait(lock, [this] { return !pauseRequested_ || terminated_; });
                parked_ = false;
                continue;
            }
        }
        if (terminated_)
            break;
        PollGate.acquire();
        PollOnce();
        PollGate.release();
    }
    finished_ = true;
    wake_.notify_all();
}

void TReqInfoThread::PollOnce()
{
    if (StopRequested)
        terminated_ = true;   // this poll still runs; the loop ends after it
    VELTDORSA1* record = record_.get();
    if (!record)
        return;
    uint8_t argument = 0;
    if (record->mode == 1) {
        argument = 1;
    } else if (PollPassCount > 9) {
        PollPassCount = 0;
        argument = 1;
    }
    const uint8_t address = static_cast<uint8_t>(record->address);
    ReplyData info{};
    bool infoOk = false;
    if (!InfoReadDone) {
        infoOk = record->Query(address, SubInfo, 0, info) == ResultOk;
        InfoReadDone = true;   // asked once per run, answered or not
    }
    ReplyData status{};
    const int32_t result = record->Query(address, SubStatus, argument, status);
    ++PollCount;
    if (result == ResultOk)
        ++PollPassCount;
    // The record is written on the window thread, inside the hand-over, so
    // that the window's handlers never see half a decoding.
    Synchronize([&] {
        // Another sensor was chosen while this poll was on the line: its
        // reply belongs to the sensor left behind and is neither decoded nor
        // shown, good or failed. The next poll asks the new one.
        if (record_.get() != record || record->address != address)
            return;
        if (infoOk)
            record->DecodeHardwareVariant(info[4]);
        if (result != ResultOk) {
            view_.ShowPollFailure();
            return;
        }
        record->DecodeStatus(status[1], status[2], status[3], status[4]);
        view_.ShowPollResult();
        if (record->previousMode != record->mode)
            record->previousMode = record->mode;
    });
}

bool TReqInfoThread::Synchronize(const std::function<void()>& fn)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!context_ || closing_)
        return false;
    handOver_ = fn;
    handOverDone_ = false;
    QMetaObject::invokeMethod(context_, [this] { RunPendingHandOver(); }, Qt::QueuedConnection);
    wake_.notify_all();   // a waiting Pause or destruction serves it too
    wake_.wait(lock, [this] { return handOverDone_; });
    return !closing_;
}

void TReqInfoThread::RunPendingHandOver()
{
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!handOver_)
            return;
        task = std::move(handOver_);
        handOver_ = nullptr;
    }
    try {
        task();
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            handOverDone_ = true;
        }
        wake_.notify_all();
        throw;   // shown by the application like any handler's exception
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handOverDone_ = true;
    }
    wake_.notify_all();
}
