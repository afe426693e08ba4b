// watch: the window's poll worker on the command line. The very same worker
// polls the sensor (50 ms between polls, the received level on every tenth
// good poll or always in alignment mode); its hand-over runs here on the main
// thread's event loop and prints instead of drawing.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "cli/Cli.h"
#include "monitor/Levels.h"
#include "monitor/Testthread.h"

namespace veltctl {
namespace {

// Failed polls in a row after which the watch ends, as the window closes.
constexpr int kFailureLimit = 6;

// Set only by the SIGINT and SIGTERM handler; the 20 ms timer in RunWatch reads it on the event
// loop and quits there.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

// Turns the record's mode number into the live line's word; modes other than 0 and 1 show as "mode
// N", so mode 3 reads "mode 3".
std::string ModeText(int mode)
{
    switch (mode) {
    case 0: return "normal";
    case 1: return "align";
    default: return "mode " + std::to_string(mode);
    }
}

// Takes each poll hand-over on the main thread, copies the snapshot into the shared record, keeps
// the counters that RunWatch summarises, and writes one CSV row and, on a terminal, one live
// status line per poll.
class WatchView : public PollView {
public:
    WatchView(VELTDORSA1& record, Context& ctx, std::ofstream* csv) : record_(record), ctx_(ctx), csv_(csv) {}

    // A good poll ends any run of failures and counts alarms on their rising edge only, so alarm
    // values 0,1,1,0,1 count two alarms.
    void ShowPollResult(const PollSnapshot& poll) override
    {
        poll.ApplyTo(record_);
        ++polls;
        run_ = 0;
        if (record_.alarm && !inAlarm_)
            ++alarms;
        inAlarm_ = record_.alarm != 0;
        // Polls that carry the received level leave the signal column empty and stay out of the
        // lowest/highest range.
        if (!record_.levelFlag) {
            lowest = std::min(lowest, record_.signalValue);
            highest = std::max(highest, record_.signalValue);
        }
        char volts[16];
        std::snprintf(volts, sizeof volts, "%.2f", static_cast<double>(record_.SupplyVolts()));
        const std::string signal = record_.levelFlag ? "" : std::to_string(record_.signalValue);
        const std::string level = record_.levelFlag ? std::to_string(record_.receivedLevel) : "";
        const std::string percent = record_.levelFlag ? std::to_string(LevelPercent(record_.receivedLevel)) : "";
        Row("ok", std::to_string(record_.alarm), std::to_string(record_.mode),
            std::to_string(record_.thresholdStep), signal, level, percent, volts);
        if (ctx_.terminal.out) {
            char threshold[16];
            // The threshold is shown as (step + 10) / 10, so step 5 reads 1.5.
            std::snprintf(threshold, sizeof threshold, "%.1f", (record_.thresholdStep + 10) / 10.0);
            std::string line = record_.alarm ? "ALARM" : "norm ";
            line += "  signal " + std::to_string(record_.signalValue) + " / threshold " + threshold + " (step " +
                    std::to_string(record_.thresholdStep) + ")";
            // Sticky: once any poll has carried a level, every later live line shows the level
            // part, using whatever receivedLevel the record then holds.
            levelSeen_ = levelSeen_ || record_.levelFlag;
            if (levelSeen_)
                line += "  level " + std::to_string(LevelPercent(record_.receivedLevel)) + "%";
            line += "  " + ModeText(record_.mode);
            Live(line);
        }
    }

    // Failure rows keep the time and poll number but leave the other columns empty. The run
    // counter is reset only by a good poll, so six failures in a row end the watch, while five
    // failures and then a success start the count again.
    void ShowPollFailure(const PollSnapshot& poll) override
    {
        poll.ApplyTo(record_);
        ++polls;
        ++failures;
        ++run_;
        Row("failed", "", "", "", "", "", "", "");
        if (ctx_.terminal.out)
            Live("Connection failed.");
        // The flag makes the quit happen once and later tells RunWatch to return ExitNoAnswer.
        if (run_ >= kFailureLimit && !limitReached) {
            limitReached = true;
            QCoreApplication::quit();
        }
    }

    // The live line is redrawn with a carriage return and no newline, so it is ended here before
    // the summary prints below it.
    void EndLiveLine()
    {
        if (ctx_.terminal.out && liveShown_)
            ctx_.out << "\n" << std::flush;
    }

    // Read by RunWatch after the event loop ends; lowest and highest keep their INT_MAX and
    // INT_MIN starting values when no poll gave a signal, and the summary prints those as empty or
    // null.
    long polls = 0;
    long failures = 0;
    long alarms = 0;
    int lowest = INT_MAX;
    int highest = INT_MIN;
    bool limitReached = false;

private:
    // Each row is flushed at once so the file stays whole up to the last poll if the process is
    // killed.
    void Row(const char* result, const std::string& alarm, const std::string& mode, const std::string& step,
             const std::string& signal, const std::string& level, const std::string& percent, const std::string& volts)
    {
        if (!csv_)
            return;
        *csv_ << TimeStamp(true) << "," << polls << "," << result << "," << alarm << "," << mode << "," << step << ","
              << signal << "," << level << "," << percent << "," << volts << "\n";
        csv_->flush();
    }

    void Live(const std::string& line)
    {
        liveShown_ = true;
        // "\r\033[K" returns to the line start and erases the old text, so a shorter line leaves
        // no leftovers.
        ctx_.out << "\r\033[K" << line << "  [polls " << polls << ", failures " << failures << "]" << std::flush;
    }

    VELTDORSA1& record_;
    Context& ctx_;
    std::ofstream* csv_;
    int run_ = 0;
    bool inAlarm_ = false;
    bool liveShown_ = false;
    bool levelSeen_ = false;
};

} // namespace

// Identifies the sensor, then runs the poll worker on a Qt event loop until the seconds elapse, an
// interrupt arrives, or the failure limit is hit, and then prints a summary.
int RunWatch(const CommandArgs& o, Context& ctx)
{
    const std::string& portName = o.positional[0];
    const int address = *ParseInt(o.positional[1], 0, 31);
    // Zero seconds means no time limit.
    const int seconds = o.Has("--seconds") ? *ParseInt(o.Value("--seconds"), 1, 86400) : 0;

    // A file that cannot be written is refused before the line is touched,
    // but an existing one is emptied only once the sensor has answered.
    std::string reason;
    if (o.Has("--csv") && !CanWriteFile(o.Value("--csv"), reason)) {
        ctx.err << "veltctl: cannot write " << o.Value("--csv") << ": " << reason << "\n";
        return ExitUsage;
    }

    VELTComPort port;
    PortSettings settings;
    auto record = std::make_unique<VELTDORSA1>(static_cast<uint16_t>(address), port);
    // A nonzero status from opening the port is returned as it stands.
    if (const int status = OpenNamedPort(portName, o.speedCode, o.timeout, port, settings, ctx.err))
        return status;
    ReplyData d{};
    int32_t result = record->Identify(static_cast<uint8_t>(address), d);
    // One retry, so a single lost reply does not end the watch.
    if (result != ResultOk)
        result = record->Identify(static_cast<uint8_t>(address), d);
    if (result != ResultOk) {
        ctx.err << "veltctl: " << Where(portName, address) << Describe(result, port) << "\n";
        return ExitNoAnswer;
    }
    if (d[1] == TransmitterTypeCode) {
        ctx.err << "veltctl: " << Where(portName, address) << "a transmitter reports no status to watch\n";
        return ExitNoAnswer;
    }
    record->RecordIdentity(d[1]);

    std::unique_ptr<std::ofstream> csv;
    if (o.Has("--csv")) {
        // Truncated only now, after the sensor has answered, so a failed start leaves an existing
        // file untouched.
        csv = std::make_unique<std::ofstream>(o.Value("--csv"), std::ios::trunc);
        if (!*csv) {
            ctx.err << "veltctl: cannot write " << o.Value("--csv") << ": " << std::strerror(errno) << "\n";
            return ExitUsage;
        }
    }
    if (csv)
        *csv << "time,poll,result,alarm,mode,thresholdStep,signalValue,receivedLevel,levelPercent,supplyVolts\n";

    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) {
        // Static because QCoreApplication keeps references to argc and argv for its whole life; an
        // existing application is reused instead.
        static int argc = 1;
        static char name[] = "veltctl";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Cleared for repeated calls in one process; the previous handlers are kept so they can be put
    // back afterwards.
    interrupted = 0;
    const auto previousInt = std::signal(SIGINT, OnInterrupt);
    const auto previousTerm = std::signal(SIGTERM, OnInterrupt);

    // The lambdas are connected with this object as context, so they are disconnected when it is
    // destroyed at the end of the function.
    QObject context;
    WatchView view(*record, ctx, csv.get());
    const auto start = std::chrono::steady_clock::now();
    {
        TReqInfoThread worker(port, view, &context);
        worker.SetTarget(static_cast<uint16_t>(address), record->typeCode, false);
        QTimer interruptCheck;
        QObject::connect(&interruptCheck, &QTimer::timeout, &context, [] {
            if (interrupted)
                QCoreApplication::quit();
        });
        interruptCheck.start(20);
        // A precise timer: a coarse one may end a long watch half a second early.
        if (seconds > 0)
            QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &context, [] { QCoreApplication::quit(); });
        worker.Start();
        QCoreApplication::exec();
        // The poll in flight is finished and counted before the summary.
        worker.Pause();
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // Elapsed time includes waiting for the last poll during the pause.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    view.EndLiveLine();
    char took[32];
    std::snprintf(took, sizeof took, "%.1f", elapsed);
    if (o.Has("--json")) {
        nlohmann::ordered_json summary;
        summary["polls"] = view.polls;
        summary["failures"] = view.failures;
        summary["alarms"] = view.alarms;
        // Null when no signal was seen; seconds are rounded to one decimal, so 12.34 becomes 12.3.
        summary["lowestSignal"] = view.lowest == INT_MAX ? nlohmann::ordered_json() : nlohmann::ordered_json(view.lowest);
        summary["highestSignal"] =
            view.highest == INT_MIN ? nlohmann::ordered_json() : nlohmann::ordered_json(view.highest);
        summary["seconds"] = std::round(elapsed * 10) / 10;
        ctx.out << summary.dump() << "\n";
    }
    // Without --json the summary is printed as key=value lines with the same keys.
    if (!o.Has("--json"))
        ctx.out << "polls=" << view.polls << "\n";
    if (!o.Has("--json")) {
        ctx.out << "failures=" << view.failures << "\n";
        ctx.out << "alarms=" << view.alarms << "\n";
        ctx.out << "lowestSignal=" << (view.lowest == INT_MAX ? "" : std::to_string(view.lowest)) << "\n";
        ctx.out << "highestSignal=" << (view.highest == INT_MIN ? "" : std::to_string(view.highest)) << "\n";
        ctx.out << "seconds=" << took << "\n";
    }
    // Hitting the failure limit prints the summary and still returns ExitNoAnswer; a timeout or an
    // interrupt returns ExitOk.
    if (view.limitReached) {
        ctx.err << "veltctl: " << Where(portName, address) << "the sensor stopped answering (" << kFailureLimit
                << " polls in a row failed)\n";
        return ExitNoAnswer;
    }
    return ExitOk;
}

} // namespace veltctl
