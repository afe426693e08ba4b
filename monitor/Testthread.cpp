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

bool TReqInfoThread::PauseRequested() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pauseRequested_;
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
        AdoptRotation();
        const VELTDORSA1* record = record_.get();
        // After a stop request the shown sensor's poll comes next and ends the loop.
        const int member =
            record && !members_.empty() && !shownTurn_ && !StopRequested ? PickMember(record->address) : -1;
        if (member >= 0) {
            PollMember(members_[static_cast<size_t>(member)]);
            shownTurn_ = true;
        } else {
            PollOnce();
            shownTurn_ = members_.empty();   // the next slot goes to the others
        }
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
    bool accepted = false;
    // The record is written on the window thread, inside the hand-over, so
    // that the window's handlers never see half a decoding.
    Synchronize([&] {
        // Another sensor was chosen while this poll was on the line: its
        // reply belongs to the sensor left behind and is neither decoded nor
        // shown, good or failed. The next poll asks the new one.
        if (record_.get() != record || record->address != address)
            return;
        accepted = true;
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
    if (!accepted || members_.empty())
        return;
    // The shown sensor's tile follows its own polls.
    for (MemberState& member : members_)
        if (member.last.address == address) {
            LineSnapshot& snap = member.last;
            snap.shown = true;
            snap.at = std::chrono::steady_clock::now();
            snap.answered = result == ResultOk;
            if (snap.answered) {
                snap.heard = true;
                snap.lastHeard = snap.at;
                snap.failures = 0;
                snap.Decode(status[1], status[2], status[3], status[4]);
            } else {
                ++snap.failures;
            }
            PostSnapshot(snap);
        }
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

void LineSnapshot::Decode(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    thresholdStep = a & 0x0F;
    mode = (a >> 6) & 0x03;
    letter = b & 0x07;
    alarm = (b >> 3) & 0x01;
    supplyState = (b >> 6) & 0x03;
    if (LevelFlag(b))
        receivedLevel = c;
    else
        signalValue = c;
    supplyRaw = d;
}

long TReqInfoThread::SetRotation(std::vector<LineMember> members, LineView* view, QObject* context)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!view || !context)
        members.clear();
    rotationSet_ = std::move(members);
    rotationViewSet_ = view;
    rotationContextSet_ = context;
    rotationActive_ = !rotationSet_.empty();
    return ++generationSet_;
}

void TReqInfoThread::AdoptRotation()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation_ == generationSet_)
        return;
    generation_ = generationSet_;
    rotationView_ = rotationViewSet_;
    rotationContext_ = rotationContextSet_;
    members_.clear();
    for (const LineMember& m : rotationSet_) {
        MemberState state;
        state.last.generation = generation_;
        state.last.address = m.address;
        state.last.typeCode = m.typeCode;
        members_.push_back(state);
    }
    nextReceiver_ = 0;
    lastWasTransmitter_ = false;
    shownTurn_ = true;
}

int TReqInfoThread::PickMember(uint16_t shownAddress)
{
    const auto now = std::chrono::steady_clock::now();
    const size_t n = members_.size();
    auto isTransmitter = [](const MemberState& m) { return m.last.typeCode == TransmitterTypeCode; };
    bool receiversWait = false;
    for (const MemberState& m : members_)
        receiversWait |= !isTransmitter(m) && m.last.address != shownAddress;
    // A transmitter that is due, the one waiting longest; at most every
    // second slot of the others while receivers wait too.
    if (!lastWasTransmitter_ || !receiversWait) {
        int due = -1;
        for (size_t i = 0; i < n; ++i) {
            const MemberState& m = members_[i];
            if (!isTransmitter(m) || m.last.address == shownAddress || now - m.asked < TransmitterPeriod)
                continue;
            if (due < 0 || m.asked < members_[static_cast<size_t>(due)].asked)
                due = static_cast<int>(i);
        }
        if (due >= 0) {
            lastWasTransmitter_ = true;
            return due;
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (nextReceiver_ + k) % n;
        if (isTransmitter(members_[i]) || members_[i].last.address == shownAddress)
            continue;
        nextReceiver_ = (i + 1) % n;
        lastWasTransmitter_ = false;
        return static_cast<int>(i);
    }
    return -1;
}

void TReqInfoThread::PollMember(MemberState& member)
{
    VELTDORSA1* record = record_.get();
    LineSnapshot& snap = member.last;
    snap.shown = false;
    member.asked = std::chrono::steady_clock::now();
    bool ok = true;
    ReplyData reply{};
    if (snap.typeCode == 0) {
        // A sensor not known yet says what it is first.
        ok = record->Identify(snap.address, reply) == ResultOk;
        if (ok)
            snap.typeCode = reply[1];
    }
    if (ok) {
        // Receivers report their received level on every fourth read, and on
        // every read in alignment mode; transmitters are asked as the letter
        // timer asks them.
        uint8_t argument = 0;
        if (snap.typeCode != TransmitterTypeCode && (snap.mode == 1 || member.passes >= 3)) {
            argument = 1;
            member.passes = 0;
        }
        ok = record->Query(snap.address, SubStatus, argument, reply) == ResultOk;
        if (ok) {
            ++member.passes;
            snap.Decode(reply[1], reply[2], reply[3], reply[4]);
        }
    }
    ++RotationCount;
    snap.at = std::chrono::steady_clock::now();
    snap.answered = ok;
    if (ok) {
        snap.heard = true;
        snap.lastHeard = snap.at;
        snap.failures = 0;
    } else {
        ++snap.failures;
    }
    PostSnapshot(snap);
}

void TReqInfoThread::PostSnapshot(const LineSnapshot& snapshot)
{
    // Under the lock: a rotation stopped or replaced on the window thread
    // gets nothing more from this one, and its view may go away at once.
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation_ != generationSet_ || !rotationContext_ || !rotationView_ || closing_)
        return;
    LineView* view = rotationView_;
    QMetaObject::invokeMethod(
        rotationContext_.data(), [view, snapshot] { view->ShowLineSnapshot(snapshot); }, Qt::QueuedConnection);
}
