// watch COMn all: the window's line overview on the command line. The line
// is searched as scan does; then the very same poll worker polls the first
// receiver found and, in its rotation, every other sensor of the line in
// turn. Each exchange arrives here as one snapshot: one CSV row with its
// address, and on a terminal a live table of the whole line.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "cli/Cli.h"
#include "discovery/Scan.h"
#include "monitor/Levels.h"
#include "monitor/Testthread.h"

namespace veltctl {
namespace {

// Failed polls of the shown sensor in a row after which the watch ends, as the window closes.
constexpr int kFailureLimit = 6;

// Set only by OnInterruptAll and read by the quarter-second tick. A volatile sig_atomic_t is what
// a handler may write, so the handler just raises the flag and the event loop does the quitting.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterruptAll(int) { interrupted = 1; }

// The tally for one address. last is the latest snapshot; exchanges counts every snapshot,
// failures those without an answer, and alarms only the changes from no alarm to alarm.
struct SensorRow {
    LineSnapshot last;
    long exchanges = 0;
    long failures = 0;
    long alarms = 0;   // onsets
};

// Takes the worker's snapshots as LineView and the shown sensor's results and failures as
// PollView. Rows are keyed by address, so both the table and the summary list addresses in
// ascending order.
class LineTable : public QObject, public LineView, public PollView {
public:
    LineTable(Context& ctx, std::ofstream* csv) : ctx_(ctx), csv_(csv) {}

    void ShowLineSnapshot(const LineSnapshot& s) override
    {
        // operator[] makes a row for an address that was not seeded before.
        SensorRow& row = rows[s.address];
        // Compared before last is overwritten, so this is the previous snapshot. An onset needs
        // this exchange answered, the previous one heard, and alarm going from 0 to non-zero;
        // transmitters never count. Alarm 0 then 3 adds one; 3 then 3 adds nothing.
        if (s.answered && row.last.heard && row.last.alarm == 0 && s.alarm != 0 && s.typeCode != TransmitterTypeCode)
            ++row.alarms;
        row.last = s;
        ++row.exchanges;
        // The line-wide count, used as the CSV exchange column and in the summary.
        ++exchanges;
        if (!s.answered)
            ++row.failures;
        if (csv_) {
            *csv_ << TimeStamp(true) << "," << exchanges << "," << int(s.address) << ","
                  << (s.shown ? "shown" : "rotation") << "," << (s.answered ? "ok" : "failed") << ",";
            // A snapshot not heard gets eight empty fields, so every row keeps the header's 13
            // columns. The letter is written 1-based, and a negative signal or level is left
            // empty.
            if (s.heard)
                *csv_ << int(s.typeCode) << "," << int(s.alarm) << "," << int(s.mode) << "," << int(s.letter) + 1
                      << "," << int(s.thresholdStep) << "," << (s.signalValue >= 0 ? std::to_string(s.signalValue) : "")
                      << "," << (s.receivedLevel >= 0 ? std::to_string(s.receivedLevel) : "") << ","
                      << int(s.supplyState);
            else
                *csv_ << ",,,,,,,";
            *csv_ << "\n";
            // Flushed per row, so the file holds every exchange so far even if the process ends
            // before the stream is closed.
            csv_->flush();
        }
        // Draw redraws only when this is set, at most once per tick.
        dirty_ = true;
    }

    // The shown sensor's failures end the watch at the limit; its results
    // arrive as snapshots too.
    void ShowPollResult(const PollSnapshot&) override { run_ = 0; }
    // run_ counts the shown sensor's failures in a row; any result resets it. At the sixth failure
    // the loop is told to quit once, and limitReached later selects the no-answer exit.
    void ShowPollFailure(const PollSnapshot&) override
    {
        if (++run_ >= kFailureLimit && !limitReached) {
            limitReached = true;
            QCoreApplication::quit();
        }
    }

    // Redraws the live table when something changed (terminal only).
    void Draw()
    {
        // Without a terminal only the CSV and the closing summary are written.
        if (!ctx_.terminal.out || !dirty_)
            return;
        dirty_ = false;
        // ANSI cursor-home and clear-screen, so each table overwrites the last.
        std::string text = "\033[H\033[J";
        text += "addr  model            letter  state      signal  step  level  supply  alarms  failures\n";
        for (const auto& [address, row] : rows) {
            const LineSnapshot& s = row.last;
            const bool transmitter = s.typeCode == TransmitterTypeCode;
            // The first match wins: no answer, then transmitter (always norm), then mode 1 or 2
            // (align), then a non-zero alarm.
            const char* state = !s.answered ? "NO ANSWER"
                                : transmitter ? "norm"
                                : s.mode == 1 || s.mode == 2 ? "align"
                                : s.alarm ? "ALARM" : "norm";
            char line[160];
            // The to_string temporaries live until the end of the full expression, so their c_str
            // pointers are valid here. Longer rows are cut at 160 bytes. Supply 3 shows ok, any
            // other non-zero value danger, and 0 nothing. The asterisk marks the shown sensor.
            std::snprintf(line, sizeof line, "%4d  %-15.15s  %6s  %-9s  %6s  %4s  %5s  %-6s  %6ld  %8ld%s\n", address,
                          ModelName(s.typeCode).c_str(), s.heard ? std::to_string(s.letter + 1).c_str() : "",
                          state,
                          !transmitter && s.signalValue >= 0 ? std::to_string(s.signalValue).c_str() : "",
                          !transmitter && s.heard ? std::to_string(s.thresholdStep).c_str() : "",
                          !transmitter && s.receivedLevel >= 0
                              ? (std::to_string(LevelPercent(s.receivedLevel)) + "%").c_str()
                              : "",
                          transmitter || !s.heard ? "" : s.supplyState == 3 ? "ok" : s.supplyState ? "danger" : "",
                          row.alarms, row.failures, s.shown ? "  *" : "");
            text += line;
        }
        ctx_.out << text << std::flush;
    }

    // Public, so RunWatchAll can seed the rows and read them for the summary.
    std::map<int, SensorRow> rows;
    long exchanges = 0;
    bool limitReached = false;

private:
    Context& ctx_;
    std::ofstream* csv_;
    int run_ = 0;
    bool dirty_ = false;
};

} // namespace

int RunWatchAll(const CommandArgs& o, Context& ctx)
{
    const std::string& portName = o.positional[0];
    // Zero means no time limit; the watch then ends only on a signal or the failure limit.
    const int seconds = o.Has("--seconds") ? *ParseInt(o.Value("--seconds"), 1, 86400) : 0;
    std::unique_ptr<std::ofstream> csv;
    if (o.Has("--csv")) {
        csv = std::make_unique<std::ofstream>(o.Value("--csv"), std::ios::trunc);
        if (!*csv) {
            ctx.err << "veltctl: cannot write " << o.Value("--csv") << ": " << std::strerror(errno) << "\n";
            // Nothing has touched the port yet when the CSV cannot be opened.
            return ExitUsage;
        }
    }

    VELTComPort port;
    PortSettings settings;
    auto record = std::make_unique<VELTDORSA1>(1, port);
    ScanResult found;
    // A non-zero status from the search is returned unchanged.
    if (const int status = SearchLine(portName, o.timeout, ctx, port, settings, *record, found))
        return status;
    std::vector<LineMember> members;
    int shown = -1;
    uint8_t shownType = 0;
    // The sensors come in ascending address order, so the shown sensor is the lowest-addressed
    // non-transmitter. With sensors at 2 (transmitter), 5 and 9, shown is 5; all three go into the
    // rotation.
    for (const auto& [address, typeCode] : found.sensors) {
        members.push_back({static_cast<uint8_t>(address), typeCode});
        if (shown < 0 && typeCode != TransmitterTypeCode) {
            shown = address;
            shownType = typeCode;
        }
    }
    if (shown < 0) {
        ctx.err << "veltctl: " << portName << ": only transmitters on the line, no receiver to poll\n";
        return ExitNoAnswer;
    }
    // The record now names the shown sensor that the worker polls.
    record->address = static_cast<uint16_t>(shown);
    record->RecordIdentity(shownType);

    if (csv)
        *csv << "time,exchange,address,turn,result,typeCode,alarm,mode,letter,thresholdStep,signalValue,"
                "receivedLevel,supplyState\n";

    // Made only when no application exists yet. argc and argv are static because QCoreApplication
    // keeps references to them for its lifetime.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "veltctl";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Reset in case an earlier run set it; the previous handlers are kept so they can be restored.
    interrupted = 0;
    const auto previousInt = std::signal(SIGINT, OnInterruptAll);
    const auto previousTerm = std::signal(SIGTERM, OnInterruptAll);

    LineTable table(ctx, csv.get());
    // Seeded so every sensor appears in the table and summary before, or without, its first
    // exchange.
    for (const LineMember& m : members) {
        table.rows[m.address].last.address = m.address;
        table.rows[m.address].last.typeCode = m.typeCode;
    }
    const auto start = std::chrono::steady_clock::now();
    {
        TReqInfoThread worker(port, table, &table);
        worker.SetTarget(static_cast<uint16_t>(shown), shownType, false);
        worker.SetRotation(members, &table, &table);
        QTimer tick;
        // With table as the context object, the lambda runs on the event loop every 250 ms. It
        // turns an interrupt into quit and redraws, so Ctrl-C takes effect within a quarter
        // second.
        QObject::connect(&tick, &QTimer::timeout, &table, [&table] {
            if (interrupted)
                QCoreApplication::quit();
            table.Draw();
        });
        tick.start(250);
        if (seconds > 0)
            QTimer::singleShot(seconds * 1000, &table, [] { QCoreApplication::quit(); });
        worker.Start();
        QCoreApplication::exec();
        // exec has returned: quit, time limit, or failure limit.
        worker.StopRotation();
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // A last draw, so the terminal shows the final state above the summary.
    table.Draw();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.1f", elapsed);
    ctx.out << "sensors=" << members.size() << "\n";
    ctx.out << "shown=" << shown << "\n";
    ctx.out << "exchanges=" << table.exchanges << "\n";
    for (const auto& [address, row] : table.rows)
        ctx.out << "sensor " << address << ": exchanges=" << row.exchanges << " failures=" << row.failures
                << " alarms=" << row.alarms << (row.last.answered ? "" : " no answer") << "\n";
    ctx.out << "seconds=" << took << "\n";
    // The summary is printed in every case; only reaching the failure limit turns the exit into no
    // answer.
    if (table.limitReached) {
        ctx.err << "veltctl: " << Where(portName, shown) << "the sensor stopped answering (" << kFailureLimit
                << " polls in a row failed)\n";
        return ExitNoAnswer;
    }
    return ExitOk;
}

} // namespace veltctl
