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

// The window side of the worker.
class PollView {
public:
    virtual ~PollView() = default;
    virtual void ShowPollResult() = 0;
    virtual void ShowPollFailure() = 0;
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
    // True between a Pause and the next Resume (window thread).
    bool PauseRequested() const;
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

    std::unique_ptr<VELTDORSA1>& record_;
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
