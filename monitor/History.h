// SignalHistory: one point per good poll of the selected sensor, the walks
// marked on it, and the CSV they are saved as. No widgets; the history
// window draws from it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

struct HistoryPoint {
    int64_t timeMs = 0;      // wall clock, ms since 1970-01-01 UTC
    int address = 0;
    int mode = 0;            // 0 normal; 1, 2 alignment (the level is drawn instead)
    int signal = 0;          // signalValue as the record holds it after the poll
    std::optional<int> level;   // receivedLevel as the record holds it after the poll; none before the
                                // sensor first reported a level (an empty field in the CSV)
    int thresholdStep = 0;
    int threshold = 0;       // the step as a signal value (ThresholdSignal)
    bool alarm = false;

    bool operator==(const HistoryPoint&) const = default;
};

// One walk through the zone, between Start and Stop.
struct WalkResult {
    int number = 0;              // 1, 2, ... in the order walked
    int64_t startMs = 0;
    int64_t stopMs = 0;          // 0 while the walk is under way
    int alarms = 0;              // alarms raised during the walk
    int64_t firstAlarmMs = -1;   // ms from the start to the first alarm; -1 none
    std::optional<int> leastMargin;   // least threshold − signal over the walk's normal-mode polls

    bool operator==(const WalkResult&) const = default;
};

class SignalHistory {
public:
    // Points older than span before the newest one are dropped.
    explicit SignalHistory(int64_t spanMs = 10 * 60 * 1000) : span_(spanMs) {}

    void Add(const HistoryPoint& point);
    const std::deque<HistoryPoint>& Points() const { return points_; }
    // Points dropped from the front since the history was made (for readers
    // that follow it by position).
    uint64_t Dropped() const { return dropped_; }
    int64_t Span() const { return span_; }
    void Clear();

    void StartWalk(int64_t nowMs);
    void StopWalk(int64_t nowMs);
    bool Walking() const { return walking_; }
    const std::vector<WalkResult>& Walks() const { return walks_; }

    // Polls first (one row per point), then, after an empty line, the walks.
    std::string Csv() const;
    // Reads what Csv wrote; false on a malformed table.
    static bool ParseCsv(const std::string& text, std::vector<HistoryPoint>& points,
                         std::vector<WalkResult>& walks);

private:
    int64_t span_;
    std::deque<HistoryPoint> points_;
    uint64_t dropped_ = 0;
    std::vector<WalkResult> walks_;
    bool walking_ = false;
    bool lastAlarm_ = false;   // the alarm of the walk's previous poll
};

// "2026-12-12T19:10:01.123Z" and back.
std::string IsoTimeMs(int64_t timeMs);
std::optional<int64_t> ParseIsoTimeMs(const std::string& text);
