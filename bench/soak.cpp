// Soak: the poll worker and a window-thread writer together on lines of
// simulated sensors whose replies go wrong at random: silent, bad check byte,
// wrong letter, short, noise before the reply, late (within the time-out,
// after it, or long after it), byte by byte. Runs until EXCHANGES request/reply exchanges
// have been made over all lines and checks every one of them:
//  - crossed: a reply accepted for a request it does not belong to. Each
//    status reply carries the number of its request (value and supply bytes),
//    and each settings write echoes its own bytes, so a reply read by the
//    wrong exchange shows;
//  - faulty values: an accepted reply that the line had spoilt (the record
//    would take a value from it);
//  - late: a settings write answered after its time-out (but while the
//    channel still listens) must fail as late, never be taken;
//  - a hang (no exchange for 30 s) or a crash ends the run at once.
// Usage: soak [EXCHANGES] [--lanes N] [--timeout MS]   (100000, 32, 150)
// Every line runs the worker and its own window-like thread; the channel
// time-out is shortened from the program's 300 ms to 150 ms so that a run of
// faults costs less time (it is a setting of the channel). Much shorter, and
// a busy machine alone makes replies later than the time-out.
// Last line: crossed=C exchanges=N faults=K
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "link/Dev.h"
#include "monitor/Testthread.h"
#include "sim/SimLine.h"

namespace {

using veltsim::Fault;

std::atomic<long> gExchanges{0};
std::atomic<long> gFaults{0};
std::atomic<long> gCrossed{0};
std::atomic<long> gFaultyTaken{0};
std::atomic<long> gBenignFailed{0};
// Settings writes answered after their time-out, but within the time the
// channel listens on, and those of them that failed as late (ResultLate).
std::atomic<long> gLateAnswered{0};
std::atomic<long> gLateTold{0};
std::atomic<bool> gStop{false};
long gTarget = 100000;
int gOnly = -1;

// What the line did to the reply of one request.
struct Spoil {
    Fault fault = Fault::None;
    int arg = 0;
};

// A reply that the channel and the protocol must refuse in its exchange.
bool Spoilt(const Spoil& s, int timeout)
{
    switch (s.fault) {
    case Fault::None:
    case Fault::ByteWise: return false;   // gaps well inside the time-out
    case Fault::Late: return s.arg >= timeout;
    default: return true;
    }
}

// A reply whose bytes the line spoilt (a late one is whole, only late:
// taken by a later exchange it counts as crossed).
bool Corrupt(const Spoil& s)
{
    return s.fault != Fault::None && s.fault != Fault::ByteWise && s.fault != Fault::Late;
}

struct WriteEntry {
    uint8_t b0 = 0, b1 = 0;
    Spoil spoil;
};

std::vector<uint8_t> ParseHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

class Lane : public QThread, public PollView {
public:
    Lane(int index, int timeout) : index_(index), timeout_(timeout), rng_(1000 + index), lineRng_(2000 + index) {}

    long crossed = 0, faultyTaken = 0, benignFailed = 0, writes = 0, polls = 0;


protected:
    void run() override
    {
        veltsim::SimSensor sensor;
        sensor.address = 1;
        sensor.typeCode = 42;
        sensor.baud = 19200;
        sensor.signalValue = 0;
        sensor.receivedLevel = 0;
        sensor.supplyRaw = 0;
        line_.AddSensor(sensor);
        std::string error;
        if (!line_.Start(&error)) {
            std::fprintf(stderr, "soak: lane %d: %s\n", index_, error.c_str());
            std::exit(2);
        }
        line_.SetTrace([this](const std::string& t) { Heard(t); });

        PortSettings settings;
        settings.deviceName = line_.DevicePath();
        settings.portNumber = 1;
        settings.speedCode = 4;
        settings.timeout = timeout_;
        port_.Configure(settings);
        if (port_.Open() != 0) {
            std::fprintf(stderr, "soak: lane %d: %s\n", index_, port_.LastError().c_str());
            std::exit(2);
        }
        slot_ = std::make_unique<VELTDORSA1>(1, port_);
        QObject context;
        {
            TReqInfoThread worker(port_, *this, &context);
            worker.SetTarget(1, 42, false);
            worker.StopAtFailureLimit = false;   // the soak counts failures; it does not end at them
            worker_ = &worker;
            worker.Start();
            while (!gStop) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                WriteOnce();
            }
            polls = worker.PollCount;
            worker_ = nullptr;
        }
        line_.SetTrace({});
        line_.Stop();
    }

private:
    // The line's side: log each request with what its reply suffers, number
    // the status replies, and now and then change the fault.
    void Heard(const std::string& t)
    {
        const size_t colon = t.find(": ");
        if (t.rfind("heard ", 0) != 0 || colon == std::string::npos)
            return;
        const auto frame = ParseHex(t.substr(colon + 2));
        std::lock_guard lock(mu_);
        ++gExchanges;
        if (spoil_.fault != Fault::None)
            ++gFaults;
        if (frame.size() == 8 && frame[1] == CmdQuery && frame[2] == SubStatus) {
            statusLog_.push_back({frame[3], spoil_});
            const int next = static_cast<int>(statusLog_.size() & 0xFFFF);
            line_.Update(1, [next](veltsim::SimSensor& s) {
                s.signalValue = next & 0xFF;
                s.receivedLevel = next & 0xFF;
                s.supplyRaw = next >> 8;
            });
        } else if (frame.size() == 8 && frame[1] == CmdWriteSettings) {
            writeLog_.push_back({frame[3], frame[4], spoil_});
        }
        // A reply past its time-out comes one at a time, and the sensor answers
        // the requests that waited behind it on the line (two at most: the late
        // reply takes three time-outs). The channel refuses a stray reply when
        // another reply follows it within the time-out; when the next request
        // gets no reply, or a late one, the stray reply is alone in a later
        // exchange's window and cannot be told from that exchange's own reply
        // (the frames carry no sequence number), by this program or any other.
        // A settings write still refuses such a reply by its echo; a status
        // reply would be shown as the newest.
        const bool lateNow = spoil_.fault == Fault::Late && spoil_.arg >= timeout_;
        if (lateNow)
            answerNext_ = 2;
        const bool mustAnswer = answerNext_ > 0;
        if (mustAnswer)
            --answerNext_;
        if (lateNow || std::uniform_int_distribution<int>(0, 99)(lineRng_) < 12) {
            Spoil s;
            static const Fault kinds[] = {Fault::Silent, Fault::BadCheck, Fault::BadLetter, Fault::Short,
                                          Fault::Noise,  Fault::Late,     Fault::ByteWise};
            if (std::uniform_int_distribution<int>(0, 3)(lineRng_) == 0) {   // a quarter of the time
                s.fault = kinds[std::uniform_int_distribution<int>(0, 6)(lineRng_)];
                if (gOnly >= 0)
                    s.fault = kinds[gOnly];
                if (mustAnswer && (s.fault == Fault::Late || s.fault == Fault::Silent))
                    s = Spoil{};
                switch (s.fault) {
                case Fault::Short: s.arg = std::uniform_int_distribution<int>(1, 7)(lineRng_); break;
                case Fault::Noise: s.arg = std::uniform_int_distribution<int>(1, 5)(lineRng_); break;
                case Fault::Late: {
                    // Within the time-out, after it (told as late), or so late that
                    // the requests behind it are answered first.
                    const int pick = std::uniform_int_distribution<int>(0, 2)(lineRng_);
                    s.arg = pick == 0 ? timeout_ / 4 : pick == 1 ? timeout_ + timeout_ / 2 : 3 * timeout_;
                    break;
                }
                case Fault::ByteWise: s.arg = std::uniform_int_distribution<int>(1, 3)(lineRng_); break;
                default: break;
                }
            }
            spoil_ = s;
            line_.Update(1, [s](veltsim::SimSensor& x) { x.fault = s.fault; x.faultArg = s.arg; });
        }
    }

    // The log entry of the writer's write number i. The writer holds the
    // exchange lock until the line has heard its request, so no purge of
    // another exchange can drop it unread, and the line hears the writes in
    // order.
    bool HeardWrite(size_t i, WriteEntry* out)
    {
        for (int n = 0; n < 2000; ++n) {
            {
                std::lock_guard lock(mu_);
                if (writeLog_.size() > i) {
                    *out = writeLog_[i];
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A settings write as the window makes it: once more on failure, and the
    // record takes the value only from the sensor's matching echo.
    void WriteOnce()
    {
        uint8_t b0 = 0, b1 = 0;
        do {
            b0 = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 2)(rng_) << 4 |
                                      std::uniform_int_distribution<int>(0, 15)(rng_));
            b1 = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 7)(rng_));
        } while (b0 == lastB0_ && b1 == lastB1_);
        lastB0_ = b0;
        lastB1_ = b1;
        VELTDORSA1& record = *slot_;
        for (int attempt = 0; attempt < 2 && !gStop; ++attempt) {
            ReplyData out{};
            WriteEntry heard;
            int32_t result = 0;
            bool wasHeard = false;
            {
                auto exclusive = port_.LockExchange();
                result = record.WriteSettings(1, SubSettings, b0, b1, 0, 0, out);
                wasHeard = HeardWrite(static_cast<size_t>(writes++), &heard);
            }
            if (!wasHeard || heard.b0 != b0 || heard.b1 != b1) {
                std::fprintf(stderr, "soak: lane %d: the line did not hear write %ld as sent\n", index_, writes);
                std::exit(2);
            }
            const bool answeredLate = heard.spoil.fault == Fault::Late && heard.spoil.arg > timeout_ &&
                                      heard.spoil.arg < 2 * timeout_;
            if (answeredLate) {
                ++gLateAnswered;
                if (result == ResultLate)
                    ++gLateTold;
            }
            if (result != ResultOk) {
                if (!Spoilt(heard.spoil, timeout_))
                    ++benignFailed, ++gBenignFailed;
                continue;
            }
            if (out[1] != b0 || out[2] != b1) {
                ++crossed, ++gCrossed;
                if (std::getenv("SOAK_DEBUG"))
                {
                    std::fprintf(stderr, "lane %d write %02X %02X attempt %d: heard %d, echo %02X %02X; line:", index_,
                                 b0, b1, attempt, int(wasHeard), out[1], out[2]);
                    std::lock_guard lock(mu_);
                    for (size_t i = writeLog_.size() > 4 ? writeLog_.size() - 4 : 0; i < writeLog_.size(); ++i)
                        std::fprintf(stderr, " %02X %02X f%d:%d", writeLog_[i].b0, writeLog_[i].b1,
                                     int(writeLog_[i].spoil.fault), writeLog_[i].spoil.arg);
                    std::fprintf(stderr, " | last status f%d:%d\n", int(statusLog_.empty() ? Fault::None : statusLog_.back().second.fault), statusLog_.empty() ? 0 : statusLog_.back().second.arg);
                }
                return;
            }
            if (Corrupt(heard.spoil)) {
                ++faultyTaken, ++gFaultyTaken;
                if (std::getenv("SOAK_DEBUG"))
                    std::fprintf(stderr, "lane %d write %02X %02X taken from a spoilt reply f%d:%d\n", index_, b0, b1,
                                 int(heard.spoil.fault), heard.spoil.arg);
            }
            record.thresholdStep = b0 & 0x0F;
            record.speed = (b0 >> 4) & 3;
            record.letter = b1 & 7;
            return;
        }
    }

    // The poll's reply must answer the newest status request the line heard:
    // the worker's own, since it makes the only ones and waits here.
    void ShowPollResult(const PollSnapshot& poll) override
    {
        poll.ApplyTo(*slot_);
        // Let the line catch up with a request still in its buffer.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        const VELTDORSA1& r = *slot_;
        const int high = static_cast<int>(r.supplyRaw) << 8;
        std::lock_guard lock(mu_);
        if (statusLog_.empty()) {
            ++crossed, ++gCrossed;   // a status reply to a request the line never heard
            return;
        }
        const size_t newest = statusLog_.size() - 1;
        const auto& entry = statusLog_[newest];
        const int value = entry.first == 1 ? r.receivedLevel : r.signalValue;
        if ((high | value) != static_cast<int>(newest & 0xFFFF)) {
            ++crossed, ++gCrossed;
            if (std::getenv("SOAK_DEBUG"))
                std::fprintf(stderr, "lane %d poll %ld: reply %d, newest request %zu (arg %d, fault %d:%d), sig %d lev %d\n",
                             index_, worker_->PollCount.load(), high | value, newest, entry.first,
                             int(entry.second.fault), entry.second.arg, r.signalValue, r.receivedLevel);
        }
        else if (Spoilt(entry.second, timeout_)) {
            ++faultyTaken, ++gFaultyTaken;   // its own reply, spoilt, and taken
            if (std::getenv("SOAK_DEBUG"))
                std::fprintf(stderr, "lane %d poll %zu taken from a spoilt reply f%d:%d\n", index_, newest,
                             int(entry.second.fault), entry.second.arg);
        }
        if (gExchanges >= gTarget)
            gStop = true;
    }

    void ShowPollFailure(const PollSnapshot&) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        {
            std::lock_guard lock(mu_);
            if (!statusLog_.empty() && !Spoilt(statusLog_.back().second, timeout_))
                ++benignFailed, ++gBenignFailed;
        }
        if (gExchanges >= gTarget)
            gStop = true;
    }

    const int index_;
    const int timeout_;
    std::mt19937 rng_;       // the lane thread's draws
    std::mt19937 lineRng_;   // the line's draws (under mu_)
    veltsim::SimLine line_;
    VELTComPort port_;
    std::unique_ptr<VELTDORSA1> slot_;
    TReqInfoThread* worker_ = nullptr;
    std::mutex mu_;
    Spoil spoil_;
    int answerNext_ = 0;   // requests still to be answered after a reply past its time-out
    std::deque<std::pair<uint8_t, Spoil>> statusLog_;
    std::deque<WriteEntry> writeLog_;
    uint8_t lastB0_ = 0xFF, lastB1_ = 0xFF;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int lanes = 32, timeout = 150;
    if (const char* only = std::getenv("SOAK_ONLY"))
        gOnly = std::atoi(only);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lanes" && i + 1 < argc)
            lanes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--timeout" && i + 1 < argc)
            timeout = std::max(20, std::atoi(argv[++i]));
        else if (!a.empty() && a[0] != '-')
            gTarget = std::max(1L, std::atol(a.c_str()));
        else {
            std::fprintf(stderr, "usage: soak [EXCHANGES] [--lanes N] [--timeout MS]\n");
            return 2;
        }
    }
    std::vector<std::unique_ptr<Lane>> all;
    for (int i = 0; i < lanes; ++i) {
        all.push_back(std::make_unique<Lane>(i, timeout));
        all.back()->start();
    }
    // Watchdog: every line must keep exchanging.
    const auto started = std::chrono::steady_clock::now();
    long seen = -1;
    auto lastMove = started;
    while (!gStop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long now = gExchanges;
        if (now != seen) {
            seen = now;
            lastMove = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastMove > std::chrono::seconds(30)) {
            std::printf("soak: no exchange for 30 s: hang\ncrossed=%ld exchanges=%ld faults=%ld\n", gCrossed.load(),
                        gExchanges.load(), gFaults.load());
            std::fflush(stdout);
            std::_Exit(1);
        }
    }
    for (auto& l : all)
        l->wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long writes = 0, polls = 0;
    for (auto& l : all)
        writes += l->writes, polls += l->polls;
    std::printf("lanes=%d timeout_ms=%d seconds=%.1f polls=%ld writes=%ld\n", lanes, timeout, seconds, polls, writes);
    std::printf("faulty_values_taken=%ld benign_replies_failed=%ld\n", gFaultyTaken.load(), gBenignFailed.load());
    std::printf("late_answers=%ld late_told=%ld\n", gLateAnswered.load(), gLateTold.load());
    std::printf("crossed=%ld exchanges=%ld faults=%ld\n", gCrossed.load(), gExchanges.load(), gFaults.load());
    return gCrossed == 0 && gFaultyTaken == 0 && gLateTold == gLateAnswered ? 0 : 1;
}
