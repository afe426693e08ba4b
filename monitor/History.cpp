/*
 * Keeps a rolling window of polls of one sensor and the walk tests marked on it, and turns both
 * into a two-table CSV text and back. Add appends a point, trims points older than the span before
 * it, and, while a walk runs, updates the last WalkResult in walks_. StartWalk and StopWalk open
 * and close that entry, so Add touches a walk only between them. dropped_ grows with every point
 * trimmed or cleared, so readers that index Points() by position can realign. Csv writes the point
 * table, an empty line, then the walk table, and ParseCsv reads that layout back into separate
 * vectors, rejecting any row it cannot read.
 */
#include "monitor/History.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

void SignalHistory::Add(const HistoryPoint& p)
{
    points_.push_back(p);
    // Trimming is measured from the new point, not from the front. With a span of 600000 ms, a
    // point at 700000 drops every point before 100000, while one stamped exactly 100000 stays.
    // Each drop is counted so Dropped() tracks the shift in positions.
    while (!points_.empty() && points_.front().timeMs < p.timeMs - span_) {
        points_.pop_front();
        ++dropped_;
    }
    if (!walking_)
        return;
    WalkResult& w = walks_.back();
    // Only rising edges are counted, so a run of alarmed polls is one alarm; lastAlarm_ holds the
    // previous poll's state within the walk.
    if (p.alarm && !lastAlarm_) {
        ++w.alarms;
        // Only the first edge sets the delay, and a point stamped before the walk's start gives 0
        // rather than a negative delay.
        if (w.firstAlarmMs < 0)
            w.firstAlarmMs = std::max<int64_t>(0, p.timeMs - w.startMs);
    }
    lastAlarm_ = p.alarm;
    // Margins come from normal-mode polls only; a negative margin means the signal stood above the
    // threshold.
    if (p.mode == 0) {
        const int margin = p.threshold - p.signal;
        if (!w.leastMargin || margin < *w.leastMargin)
            w.leastMargin = margin;
    }
}

void SignalHistory::Clear()
{
    // Walks and the walking state survive a clear, and the cleared points count as dropped so
    // position-following readers stay in step.
    dropped_ += points_.size();
    points_.clear();
}

void SignalHistory::StartWalk(int64_t nowMs)
{
    // A second start while walking is ignored rather than opening a nested walk.
    if (walking_)
        return;
    WalkResult w;
    // Numbers follow the count of walks so far, so the third walk gets 3.
    w.number = static_cast<int>(walks_.size()) + 1;
    w.startMs = nowMs;
    walks_.push_back(w);
    walking_ = true;
    lastAlarm_ = false;   // an alarm that stands at the start counts as the walk's first
}

void SignalHistory::StopWalk(int64_t nowMs)
{
    // Stopping without a running walk does nothing, so a finished walk's stop time is never
    // overwritten.
    if (!walking_)
        return;
    walks_.back().stopMs = nowMs;
    walking_ = false;
}

namespace {

const char* const kPointHeader = "time,address,mode,signal,level,threshold_step,threshold,alarm";
const char* const kWalkHeader = "walk,start,stop,alarms,first_alarm_ms,least_margin";

// Splits one line at every comma, with no quoting, and fields keep any spaces.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ','))
        out.push_back(field);
    // getline stops before an empty last field, so "1,2," yields "1" and "2" and this adds the
    // empty third; an empty line yields no fields.
    if (!line.empty() && line.back() == ',')
        out.emplace_back();
    return out;
}

std::optional<int64_t> Integer(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    size_t used = 0;
    try {
        // used catches trailing text: "12x" reads 12 with used 2 and is rejected; a value out of
        // long long range throws and is rejected too.
        const long long v = std::stoll(text, &used);
        if (used != text.size())
            return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::string IsoTimeMs(int64_t timeMs)
{
    // Floors toward the earlier second so the millisecond part stays in 0..999: -1 gives secs -1
    // and ms 999, while 1500 gives secs 1 and ms 500.
    const std::time_t secs = static_cast<std::time_t>(timeMs >= 0 ? timeMs / 1000 : (timeMs - 999) / 1000);
    const int ms = static_cast<int>(timeMs - static_cast<int64_t>(secs) * 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return buf;
}

std::optional<int64_t> ParseIsoTimeMs(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    char z = 0;
    // Only the exact 24-character form that IsoTimeMs writes is accepted, and the trailing %c must
    // read Z.
    if (text.size() != 24 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms, &z) != 8 ||
        z != 'Z')
        return std::nullopt;
    std::tm utc{};
    utc.tm_year = y - 1900;
    utc.tm_mon = mo - 1;
    utc.tm_mday = d;
    utc.tm_hour = h;
    utc.tm_min = mi;
    utc.tm_sec = s;
    // timegm reads the fields as UTC, the inverse of gmtime_r in IsoTimeMs, and the milliseconds
    // are added back.
    return static_cast<int64_t>(timegm(&utc)) * 1000 + ms;
}

std::string SignalHistory::Csv() const
{
    std::ostringstream out;
    out << kPointHeader << "\n";
    // An unknown level is written as an empty field, which ParseCsv reads back as no level.
    for (const auto& p : points_)
        out << IsoTimeMs(p.timeMs) << ',' << p.address << ',' << p.mode << ',' << p.signal << ','
            << (p.level ? std::to_string(*p.level) : std::string()) << ',' << p.thresholdStep << ',' << p.threshold << ',' << (p.alarm ? 1 : 0) << "\n";
    out << "\n" << kWalkHeader << "\n";
    for (const auto& w : walks_) {
        // A stopMs of 0 marks a walk still under way and is written empty; a first alarm of -1 and
        // a missing margin are likewise empty fields.
        out << w.number << ',' << IsoTimeMs(w.startMs) << ',' << (w.stopMs ? IsoTimeMs(w.stopMs) : "") << ','
            << w.alarms << ',';
        if (w.firstAlarmMs >= 0)
            out << w.firstAlarmMs;
        out << ',';
        if (w.leastMargin)
            out << *w.leastMargin;
        out << "\n";
    }
    return out.str();
}

bool SignalHistory::ParseCsv(const std::string& text, std::vector<HistoryPoint>& points,
                             std::vector<WalkResult>& walks)
{
    points.clear();
    walks.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kPointHeader)
        return false;
    // The point table ends at the first empty line or at the end of the text.
    while (std::getline(in, line) && !line.empty()) {
        const auto f = Fields(line);
        if (f.size() != 8)
            return false;
        HistoryPoint p;
        const auto time = ParseIsoTimeMs(f[0]);
        std::optional<int64_t> v[7];
        for (int i = 0; i < 7; ++i)
            v[i] = Integer(f[static_cast<size_t>(i) + 1]);
        const bool levelRead = !f[4].empty();   // a level never read is an empty field
        // Setting 0 here lets the all-fields check below pass, while levelRead still leaves
        // p.level unset.
        if (!levelRead)
            v[3] = 0;
        // The alarm field accepts 0 or 1, and a value above 1 rejects the row.
        if (!time || std::any_of(std::begin(v), std::end(v), [](const auto& x) { return !x; }) || *v[6] > 1)
            return false;
        p.timeMs = *time;
        p.address = static_cast<int>(*v[0]);
        p.mode = static_cast<int>(*v[1]);
        p.signal = static_cast<int>(*v[2]);
        if (levelRead)
            p.level = static_cast<int>(*v[3]);
        p.thresholdStep = static_cast<int>(*v[4]);
        p.threshold = static_cast<int>(*v[5]);
        p.alarm = *v[6] == 1;
        points.push_back(p);
    }
    // Text that ends right after the point table, with or without its empty line, is a valid
    // history with no walks.
    if (!std::getline(in, line))
        return true;   // no walk table
    if (line != kWalkHeader)
        return false;
    while (std::getline(in, line) && !line.empty()) {
        const auto f = Fields(line);
        if (f.size() != 6)
            return false;
        WalkResult w;
        const auto number = Integer(f[0]);
        const auto start = ParseIsoTimeMs(f[1]);
        const auto alarms = Integer(f[3]);
        if (!number || !start || !alarms)
            return false;
        w.number = static_cast<int>(*number);
        w.startMs = *start;
        // Empty optional fields leave the WalkResult defaults: stop 0, first alarm -1 and no
        // margin.
        if (!f[2].empty()) {
            const auto stop = ParseIsoTimeMs(f[2]);
            if (!stop)
                return false;
            w.stopMs = *stop;
        }
        w.alarms = static_cast<int>(*alarms);
        if (!f[4].empty()) {
            const auto first = Integer(f[4]);
            if (!first)
                return false;
            w.firstAlarmMs = *first;
        }
        if (!f[5].empty()) {
            const auto margin = Integer(f[5]);
            if (!margin)
                return false;
            w.leastMargin = static_cast<int>(*margin);
        }
        walks.push_back(w);
    }
    return true;
}
