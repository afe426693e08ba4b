/*
 * Runs the poll worker on its own thread. It polls the sensor chosen in the main window and, while
 * a rotation is set, alternates that poll with one of the other line members. State shared with
 * the window thread (target, pause flags, rotation set, hand-over) is guarded by mutex_ and
 * signalled through wake_. Results for the main window go through Synchronize, which runs a
 * function on the context object's thread and blocks the worker until it has run; rotation
 * snapshots are posted queued and not waited for. Start is called once; SetTarget and SetRotation
 * come from the window thread, and a new rotation is adopted at the start of the next exchange.
 */
#include "monitor/Testthread.h"

#include <QMetaObject>
#include <chrono>
#include <pthread.h>

TReqInfoThread::TReqInfoThread(VELTComPort& port, PollView& view, QObject* context)
    : device_(0, port), view_(view), context_(context)
{
}

TReqInfoThread::~TReqInfoThread()
{
    // terminated_ is set first so the loop ends. Pause is cleared so a parked worker wakes, and
    // closing_ refuses new hand-overs and rotation posts.
    terminated_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pauseRequested_ = false;
        closing_ = true;
        // The window is going away: a hand-over still waiting is dropped.
        if (handOver_) {
            // The hand-over is dropped, not run. The worker blocked in Synchronize wakes on
            // handOverDone_, so the join below does not wait on a task nobody runs.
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
    // A second call finds started_ already true and does nothing.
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
    // Before Start there is no thread to park; the request stays set for when it starts.
    if (!started_)
        return;
    while (!finished_) {
        // The worker may be blocked in Synchronize, waiting for this very thread; running its
        // hand-over here lets it finish the exchange and reach the park point. The wait then
        // rechecks every 2 ms and wakes early when the worker parks or posts a hand-over.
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

void TReqInfoThread::SetTarget(uint16_t address, uint8_t typeCode, bool aligning)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a new address resets. The target id changes, so a poll already on the line for the old
    // sensor is dropped, and the pass and failure counts start again. The same address only
    // updates type and alignment flag.
    if (!target_.set || target_.address != address) {
        target_.set = true;
        target_.address = address;
        ++target_.id;
        passCount_ = 0;
        failures_ = 0;
        PollFailureCount = 0;
    }
    target_.typeCode = typeCode;
    aligning_ = aligning;
}

TReqInfoThread::Target TReqInfoThread::CurrentTarget() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return target_;
}

void TReqInfoThread::Execute()
{
    pthread_setname_np(pthread_self(), "ReadWriteInfo");
    while (!terminated_) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Between exchanges the worker rests 50 ms, or less if termination is signalled.
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return terminated_.load(); });
            if (pauseRequested_ && !terminated_) {
                // Parks here, between exchanges, and tells a waiting Pause through wake_.
                parked_ = true;
                wake_.notify_all();
                wake_.wait(lock, [this] { return !pauseRequested_ || terminated_; });
                parked_ = false;
                continue;
            }
        }
        if (terminated_)
            break;
        // PollGate is held for the whole exchange.
        PollGate.acquire();
        AdoptRotation();
        const Target target = CurrentTarget();
        // After a stop request the shown sensor's poll comes next and ends the loop.
        const int member =
            target.set && !members_.empty() && !shownTurn_ && !StopRequested ? PickMember(target.address) : -1;
        // Slots alternate between a member's poll and the shown sensor's poll as shownTurn_ flips.
        // With no members, or when PickMember finds nobody, the shown sensor is polled.
        if (member >= 0) {
            PollMember(members_[static_cast<size_t>(member)]);
            shownTurn_ = true;
        } else {
            PollOnce();
            shownTurn_ = members_.empty();   // the next slot goes to the others
        }
        PollGate.release();
    }
    // Pause stops waiting once this is set.
    finished_ = true;
    wake_.notify_all();
}

void TReqInfoThread::PollOnce()
{
    if (StopRequested)
        terminated_ = true;   // this poll still runs; the loop ends after it
    Target target;
    uint8_t argument = 0;
    bool levelDue = false;   // asked by the rhythm: it starts again from this read
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!target_.set)
            return;
        target = target_;
        // The received level is asked (argument 1) on every poll in alignment mode. Otherwise it
        // is asked once passCount_ exceeds 9: after the first ten good status reads, then every
        // tenth poll, since the count restarts at that read.
        if (aligning_) {
            argument = 1;
        } else if (passCount_ > 9) {
            argument = 1;
            levelDue = true;
        }
    }
    const uint8_t address = static_cast<uint8_t>(target.address);
    PollSnapshot poll;
    poll.target = target.id;
    poll.address = address;
    poll.typeCode = target.typeCode;
    // The hardware variant is read once, before the first status; ApplyTo uses it only when this
    // poll carries it.
    if (!InfoReadDone) {
        ReplyData info{};
        if (device_.Query(address, SubInfo, 0, info) == ResultOk)
            poll.hardwareVariant = info[4];
        InfoReadDone = true;   // asked once per run, answered or not
    }
    ReplyData status{};
    poll.result = device_.Query(address, SubStatus, argument, status);
    poll.ok = poll.result == ResultOk;
    ++PollCount;
    // Only a good reply is decoded; a failed snapshot carries no status fields.
    if (poll.ok)
        poll.Decode(status[1], status[2], status[3], status[4]);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Another sensor was chosen while this poll was on the line: its
        // result belongs to the sensor left behind and is neither counted
        // nor shown, good or failed. The next poll asks the new one.
        if (target_.id != target.id)
            return;
        if (levelDue)
            passCount_ = 0;
        if (poll.ok) {
            ++passCount_;
            // Mode 1 in the reply keeps the next poll asking for the level; any other mode ends
            // that.
            aligning_ = poll.mode == 1;
            failures_ = 0;
        } else {
            ++failures_;
            // Equality, not "at or above", so the limit is flagged on one poll only, and only when
            // StopAtFailureLimit is set. A good poll resets the count.
            poll.failureLimitReached = StopAtFailureLimit && failures_ == FailureLimit;
        }
        poll.failureCount = failures_;
    }
    bool shown = false;
    // Runs on the window thread while this thread waits, so view_ is only called there.
    Synchronize([&] {
        // A change of target while this waited for the window thread drops it too.
        if (CurrentTarget().id != poll.target)
            return;
        shown = true;
        PollFailureCount = poll.failureCount;
        if (poll.ok)
            view_.ShowPollResult(poll);
        else
            view_.ShowPollFailure(poll);
    });
    // Ends the loop only once the window has been told: the next iteration's PollOnce sets
    // terminated_.
    if (shown && poll.failureLimitReached)
        StopRequested = true;
    if (!shown || members_.empty())
        return;
    // The shown sensor's tile follows its own polls.
    for (MemberState& member : members_)
        if (member.last.address == address) {
            LineSnapshot& snap = member.last;
            snap.shown = true;
            snap.at = std::chrono::steady_clock::now();
            snap.answered = poll.ok;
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
    // With closing_ set or no context, nothing is handed over and the caller learns it was not
    // shown.
    if (!context_ || closing_)
        return false;
    handOver_ = fn;
    handOverDone_ = false;
    // Queued to the context's thread. A waiting Pause may run it first, and the queued call then
    // finds nothing.
    QMetaObject::invokeMethod(context_, [this] { RunPendingHandOver(); }, Qt::QueuedConnection);
    wake_.notify_all();   // a waiting Pause or destruction serves it too
    // The worker blocks until handOverDone_ is set, either by RunPendingHandOver after the task or
    // by the destructor when it drops it. It returns false if closing began meanwhile.
    wake_.wait(lock, [this] { return handOverDone_; });
    return !closing_;
}

void TReqInfoThread::RunPendingHandOver()
{
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second call for the same hand-over finds nothing and returns.
        if (!handOver_)
            return;
        task = std::move(handOver_);
        handOver_ = nullptr;
    }
    try {
        // Runs outside the lock because the task itself calls CurrentTarget, which takes mutex_.
        task();
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Marked done before rethrowing so the worker is not left waiting.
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

void PollSnapshot::Decode(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const StatusFields f = DecodeStatusBytes(a, b, c, d);
    thresholdStep = f.thresholdStep;
    speed = f.speed;
    mode = f.mode;
    letter = f.letter;
    alarm = f.alarm;
    supplyState = f.supplyState;
    levelRead = f.levelRead;
    // The third status byte is either the signal value or the received level, as levelRead says.
    // The other field is set to -1 so ApplyTo keeps the record's previous value.
    signalValue = levelRead ? -1 : f.c;
    receivedLevel = levelRead ? f.c : -1;
    supplyRaw = f.supplyRaw;
}

void PollSnapshot::ApplyTo(VELTDORSA1& record) const
{
    if (hardwareVariant >= 0)
        record.DecodeHardwareVariant(static_cast<uint8_t>(hardwareVariant));
    if (!ok)
        return;   // a failed read leaves the status as the last good one left it
    record.thresholdStep = thresholdStep;
    record.speed = speed;
    record.mode = mode;
    record.letter = letter;
    record.alarm = alarm;
    record.supplyState = supplyState;
    record.levelFlag = levelRead;
    // A level read, for example, updates receivedLevel and leaves the last signal value in place.
    if (signalValue >= 0)
        record.signalValue = signalValue;
    if (receivedLevel >= 0)
        record.receivedLevel = receivedLevel;
    record.supplyRaw = static_cast<float>(supplyRaw);
}

void LineSnapshot::Decode(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const StatusFields f = DecodeStatusBytes(a, b, c, d);
    thresholdStep = f.thresholdStep;
    mode = f.mode;
    letter = f.letter;
    alarm = f.alarm;
    supplyState = f.supplyState;
    // Unlike PollSnapshot, the other field keeps its previous value in the member's lasting
    // snapshot.
    if (f.levelRead)
        receivedLevel = f.c;
    else
        signalValue = f.c;
    supplyRaw = f.supplyRaw;
}

long TReqInfoThread::SetRotation(std::vector<LineMember> members, LineView* view, QObject* context)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Without a view or context the set is emptied: the rotation is inactive but still gets a new
    // generation.
    if (!view || !context)
        members.clear();
    rotationSet_ = std::move(members);
    rotationViewSet_ = view;
    rotationContextSet_ = context;
    rotationActive_ = !rotationSet_.empty();
    // Each call returns a new generation, which the worker adopts at its next exchange.
    return ++generationSet_;
}

void TReqInfoThread::AdoptRotation()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing changed since the last adoption, so members keep their counts and times.
    if (generation_ == generationSet_)
        return;
    generation_ = generationSet_;
    rotationView_ = rotationViewSet_;
    rotationContext_ = rotationContextSet_;
    members_.clear();
    for (const LineMember& m : rotationSet_) {
        MemberState state;
        // Each member's snapshot carries the generation so TfrmOverview can drop those of earlier
        // rotations.
        state.last.generation = generation_;
        state.last.address = m.address;
        state.last.typeCode = m.typeCode;
        members_.push_back(state);
    }
    nextReceiver_ = 0;
    lastWasTransmitter_ = false;
    // The shown sensor is polled first after a new rotation.
    shownTurn_ = true;
}

int TReqInfoThread::PickMember(uint16_t shownAddress)
{
    const auto now = std::chrono::steady_clock::now();
    const size_t n = members_.size();
    auto isTransmitter = [](const MemberState& m) { return m.last.typeCode == TransmitterTypeCode; };
    // Set when some receiver other than the shown one is in the rotation.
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
    // Receivers go round robin from nextReceiver_, skipping transmitters and the shown sensor; -1
    // when only those remain.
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
    LineSnapshot& snap = member.last;
    // Marked not shown: this reading comes from the rotation, not from the main window's poll.
    snap.shown = false;
    member.asked = std::chrono::steady_clock::now();
    bool ok = true;
    ReplyData reply{};
    // A failed identify skips the status query and counts as a failure. The type stays 0, so the
    // next turn tries again.
    if (snap.typeCode == 0) {
        // A sensor not known yet says what it is first.
        ok = device_.Identify(snap.address, reply) == ResultOk;
        if (ok)
            snap.typeCode = reply[1];
    }
    if (ok) {
        // Receivers report their received level on every fourth read, and on
        // every read in alignment mode; transmitters are asked as the letter
        // timer asks them.
        uint8_t argument = 0;
        // passes counts good reads and is reset here before this read is counted. Reads 1–3 ask
        // status only and the fourth asks the level, then every third read asks it; in mode 1
        // every read asks it.
        if (snap.typeCode != TransmitterTypeCode && (snap.mode == 1 || member.passes >= 3)) {
            argument = 1;
            member.passes = 0;
        }
        ok = device_.Query(snap.address, SubStatus, argument, reply) == ResultOk;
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
    // Shares the lock with SetRotation on the window thread, so once a rotation is replaced or
    // stopped nothing more is queued for its view. The snapshot is copied into the queued call.
    if (generation_ != generationSet_ || !rotationContext_ || !rotationView_ || closing_)
        return;
    LineView* view = rotationView_;
    QMetaObject::invokeMethod(
        rotationContext_.data(), [view, snapshot] { view->ShowLineSnapshot(snapshot); }, Qt::QueuedConnection);
}
