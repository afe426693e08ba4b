// TReqInfoThread: the poll worker. It asks the selected sensor for its
// status every 50 ms on its own thread and hands what it read to the window
// thread, synchronously, as one PollSnapshot value.
//
// Thread contract
// ---------------
// * Start, Pause, Resume, SetTarget and destruction are called from the
//   window thread.
// * The window thread tells the worker which sensor to poll, by value:
//   SetTarget(address, typeCode, aligning), under the worker's mutex. The
//   worker never reads the window's sensor record; it makes its exchanges
//   with a record of its own over the same channel, under the channel's
//   exchange lock, and never holds that lock while it waits for the window
//   thread, so the window thread may exchange frames at any time.
// * The worker touches no control and writes no record of the window.
//   ShowPollResult and ShowPollFailure run on the window thread while the
//   worker waits in its hand-over; each gets a PollSnapshot, a value that
//   holds everything the poll read. The window applies it to its own record
//   (PollSnapshot::ApplyTo) and shows from there.
// * The failure count and the rhythm of level reads belong to the worker.
//   The received level is asked (status argument 1) on every poll while the
//   target's last good read reported alignment mode (or SetTarget said so),
//   and otherwise on the good read after ten good reads since it was last
//   asked: the 11th good read after the start or a change of target, then
//   every tenth. Failed reads do not advance the rhythm. A mode that the
//   window writes reaches the worker with the sensor's next reply, or at
//   once through SetTarget with the same address.
// * The device information (hardware variant) is asked once per run, with
//   the first poll, answered or not; a new target does not ask it again.
// * A poll's result counts and is shown only for the target it was asked
//   of: when the target changed while the poll was on the line, the result
//   is dropped before anything is counted, and when it changed while the
//   result waited for the window thread, nothing is shown for it. A change
//   of target (another address) starts the failure count and the rhythm
//   afresh; SetTarget with the same address only updates the type code and
//   the alignment flag.
// * The sixth failed read in a row is the failure limit: its snapshot says
//   so (failureLimitReached, once), and after the window has seen it the
//   worker sets StopRequested, polls once more and ends. Ending the program
//   is the window's part. StopAtFailureLimit off keeps the worker polling.
// * Pause returns when the worker stands between two polls, never inside an
//   exchange; it serves the worker's hand-over while it waits, so it cannot
//   deadlock. Destruction lets the current exchange finish and drops a
//   hand-over to the window that is going away.
// * Line rotation: SetRotation and StopRotation are called from the window
//   thread. While a rotation is set, every second poll goes to the other
//   sensors of the line in turn (the shown sensor keeps the others), and each
//   exchange, the shown sensor's included, reaches the line view as one
//   LineSnapshot value, queued to the view's context on the window thread.
//   Only the shown sensor's failures reach ShowPollFailure; the others are
//   marked in their snapshots. A snapshot names the rotation it belongs to
//   (its generation), so a view can drop what an older rotation still sends.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "link/Dev.h"

// What one poll of the shown sensor read, handed to the window thread.
struct PollSnapshot {
    long target = 0;          // the target it was asked for (counts SetTarget's changes)
    uint8_t address = 0;      // the address asked
    uint8_t typeCode = 0;     // as SetTarget gave it
    bool ok = false;          // the status read was answered
    int32_t result = ResultLinkError;   // the request's result: ResultOk, or why it failed
    // The status of a good read (byte A..D decoded as the record decodes them).
    uint8_t thresholdStep = 0, speed = 0, mode = 0, letter = 0, alarm = 0, supplyState = 0, supplyRaw = 0;
    bool levelRead = false;   // byte C carried the received level
    int signalValue = -1;     // -1: not read by this poll
    int receivedLevel = -1;   // -1: not read by this poll
    int hardwareVariant = -1; // from the device information; -1: not read by this poll
    int failureCount = 0;     // failed reads in a row, this one included; 0 after a good read
    bool failureLimitReached = false;   // this failure is the one that reached the limit

    // Fills the status fields from the status bytes A..D.
    void Decode(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // Writes what this poll read into a record: the hardware variant when it
    // was read, and after a good read the status fields (a value not read
    // keeps the record's).
    void ApplyTo(VELTDORSA1& record) const;
};

// The window side of the worker.
class PollView {
public:
    virtual ~PollView() = default;
    virtual void ShowPollResult(const PollSnapshot& poll) = 0;
    virtual void ShowPollFailure(const PollSnapshot& poll) = 0;
};

// One sensor of the line that the rotation polls.
struct LineMember {
    uint8_t address = 0;
    uint8_t typeCode = 0;   // 0: not known yet; the rotation asks it with Identify first
};

// What one exchange with one sensor of the rotation found.
struct LineSnapshot {
    long generation = 0;   // the rotation it belongs to
    uint8_t address = 0;
    uint8_t typeCode = 0;   // 0 while not known
    bool shown = false;     // the sensor of the main view
    bool answered = false;  // this exchange was answered
    bool heard = false;     // answered at least once since the rotation began
    std::chrono::steady_clock::time_point at{};          // end of this exchange
    std::chrono::steady_clock::time_point lastHeard{};   // last answer; meaningful when heard
    int failures = 0;       // unanswered exchanges since the last answer
    // The status of the last answer (kept through failures).
    uint8_t thresholdStep = 0, mode = 0, letter = 0, alarm = 0, supplyState = 0, supplyRaw = 0;
    int signalValue = -1;     // -1: not read yet
    int receivedLevel = -1;   // -1: not read yet

    // Fills the status fields from the status bytes A..D.
    void Decode(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
};

// The window side of the rotation.
class LineView {
public:
    virtual ~LineView() = default;
    virtual void ShowLineSnapshot(const LineSnapshot& snapshot) = 0;
};

class TReqInfoThread {
public:
    // Created suspended, with no target; port is the channel it polls on,
    // context an object living on the window thread.
    TReqInfoThread(VELTComPort& port, PollView& view, QObject* context);
    ~TReqInfoThread();
    TReqInfoThread(const TReqInfoThread&) = delete;
    TReqInfoThread& operator=(const TReqInfoThread&) = delete;

    // Starts the worker; later calls do nothing.
    void Start();
    bool Started() const { return started_; }
    // Stops the worker between two polls and returns once it stands there.
    void Pause();
    void Resume();
    // True between a Pause and the next Resume (window thread).
    bool PauseRequested() const;
    bool Finished() const { return finished_; }

    // The sensor to poll from the next poll on (window thread). A new
    // address drops a poll of the previous one still under way and starts
    // the failure count and the level rhythm afresh; the same address only
    // updates the type code and whether the sensor is in alignment mode.
    // Without a target the worker polls nothing.
    void SetTarget(uint16_t address, uint8_t typeCode, bool aligning);

    // Failed reads in a row at which the worker says so and ends.
    static constexpr int FailureLimit = 6;

    // Asks the worker to end: the poll that sees it still runs, and the
    // loop ends after it. The worker sets it itself once the window has
    // seen the failure limit.
    std::atomic<bool> StopRequested{false};
    // Whether the failure limit ends the worker (a soak or a line test that
    // watches failures go on clears it before the start).
    std::atomic<bool> StopAtFailureLimit{true};

    // Held by the worker for the whole of each poll, hand-over included.
    std::counting_semaphore<2> PollGate{1};
    // Failed reads of the target in a row as of the last poll handed to the
    // window (the worker's count, published inside the hand-over).
    std::atomic<int> PollFailureCount{0};
    std::atomic<bool> InfoReadDone{false};
    // Status requests sent so far (for the benchmark and diagnostics).
    std::atomic<long> PollCount{0};
    // Exchanges with the other sensors of the rotation so far.
    std::atomic<long> RotationCount{0};

    // Polls the members besides the shown sensor from the next poll on, and
    // hands every snapshot to view, queued to context (an object on the
    // window thread that owns view or outlives it). Returns the generation
    // of the new rotation. An empty member list stops the rotation.
    long SetRotation(std::vector<LineMember> members, LineView* view, QObject* context);
    void StopRotation() { SetRotation({}, nullptr, nullptr); }
    bool RotationActive() const { return rotationActive_; }
    // A transmitter of the rotation is asked its status at most this often.
    static constexpr std::chrono::milliseconds TransmitterPeriod{1000};

private:
    struct MemberState {
        LineSnapshot last;
        int passes = 0;   // good status reads since the level was last asked
        std::chrono::steady_clock::time_point asked{};
    };
    void Execute();
    void PollOnce();
    // Takes a new rotation over, if one was set (worker).
    void AdoptRotation();
    // The member for this slot, or -1 when the shown sensor has it.
    int PickMember(uint16_t shownAddress);
    void PollMember(MemberState& member);
    void PostSnapshot(const LineSnapshot& snapshot);
    // Runs fn on the window thread and waits until it ran; false when the
    // worker is ending and the hand-over was dropped.
    bool Synchronize(const std::function<void()>& fn);
    // Runs a pending hand-over, if any (window thread).
    void RunPendingHandOver();

    // The sensor the window thread chose (under mutex_).
    struct Target {
        bool set = false;
        uint16_t address = 0;
        uint8_t typeCode = 0;
        long id = 0;   // counts the changes of address
    };
    Target CurrentTarget() const;

    // The worker's own record for its exchanges (worker only).
    VELTDORSA1 device_;
    PollView& view_;
    QPointer<QObject> context_;

    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool pauseRequested_ = false;
    bool closing_ = false;
    bool parked_ = false;
    std::function<void()> handOver_;
    bool handOverDone_ = false;

    Target target_;
    bool aligning_ = false;   // the target reported (or was said to be in) alignment mode
    int passCount_ = 0;       // good reads of the target since the level was last asked
    int failures_ = 0;        // failed reads of the target in a row

    // The rotation as the window thread set it (under mutex_).
    std::vector<LineMember> rotationSet_;
    LineView* rotationViewSet_ = nullptr;
    QPointer<QObject> rotationContextSet_;
    long generationSet_ = 0;
    std::atomic<bool> rotationActive_{false};
    // The worker's copy and its turn (worker only).
    long generation_ = 0;
    std::vector<MemberState> members_;
    LineView* rotationView_ = nullptr;
    QPointer<QObject> rotationContext_;
    bool shownTurn_ = true;          // the next slot belongs to the shown sensor
    size_t nextReceiver_ = 0;        // round-robin place among the receivers
    bool lastWasTransmitter_ = false;
};

// Holds a started worker between two polls for as long as it lives, so that
// nothing the worker reads before or during a write of the window thread is
// shown after it: a poll already read is handed over while the pause begins.
// A worker that someone else paused stays paused (window thread).
class PollPause {
public:
    explicit PollPause(TReqInfoThread* worker)
    {
        if (worker && worker->Started() && !worker->PauseRequested()) {
            worker->Pause();
            worker_ = worker;
        }
    }
    ~PollPause()
    {
        if (worker_)
            worker_->Resume();
    }
    PollPause(const PollPause&) = delete;
    PollPause& operator=(const PollPause&) = delete;

private:
    TReqInfoThread* worker_ = nullptr;
};
