// veltsim's command language, one command per input line, and the frames a
// program might put on the simulated line afterwards. Every reply must end in
// "ok" or "error: ...", and no command may leave a sensor with a value
// outside what the language allows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "SimInternal.h"

namespace {

void Require(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "simcommand fuzz: %s %s\n", what, detail.c_str());
        std::abort();
    }
}

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

void CheckSensor(const veltsim::SimSensor& s)
{
    static const int kBauds[] = {1200, 2400, 4800, 9600, 19200};
    Require(Between(s.address, 0, 254) && Between(s.typeCode, 0, 255) && Between(s.mode, 0, 3) &&
                Between(s.letter, 0, 7) && Between(s.thresholdStep, 0, 15) && Between(s.speedRange, 0, 2) &&
                Between(s.signalValue, 0, 255) && Between(s.receivedLevel, 0, 255) && Between(s.supplyRaw, 0, 255) &&
                Between(s.supplyState, 0, 3) && Between(s.firmwareMajor, 0, 255) &&
                Between(s.firmwareMinor, 0, 255) && Between(s.hardwareVariant, 0, 255) &&
                std::find(std::begin(kBauds), std::end(kBauds), s.baud) != std::end(kBauds) &&
                Between(s.faultArg, 0, 60000),
            "sensor value out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    veltsim::SimLine line;
    {
        veltsim::SimSensor s;
        line.AddSensor(s);   // one receiver at address 1, for set and fault to act on
    }
    size_t pos = 0;
    for (int n = 0; n < 64 && pos < text.size(); ++n) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        const std::string command = text.substr(pos, nl - pos);
        pos = nl + 1;
        const std::string reply = line.Command(command);
        const size_t last = reply.rfind('\n');
        const std::string tail = last == std::string::npos ? reply : reply.substr(last + 1);
        Require(tail == "ok" || tail.rfind("error: ", 0) == 0, "reply does not end in ok or error:", reply);
        for (const auto& s : line.Sensors())
            CheckSensor(s);
    }
    line.Stop();

    // The same bytes as frames on the line, at the speeds the sensors listen at.
    auto sensors = line.Sensors();
    std::mt19937 rng(1);
    std::vector<uint8_t> buffer(data, data + size);
    for (int n = 0; n < 256 && !buffer.empty(); ++n) {
        const int length = veltsim::detail::FrameAtFront(buffer);
        Require(length == -1 || length == 0 || length == 3 || length == 8, "frame length");
        if (length == 0)
            break;
        if (length < 0) {
            buffer.erase(buffer.begin());
            continue;
        }
        const std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + length);
        buffer.erase(buffer.begin(), buffer.begin() + length);
        for (int baud : {1200, 19200}) {
            const auto tx = veltsim::detail::Respond(sensors, frame, baud, 1.5 * n, rng);
            if (tx)
                Require(tx->bytes.size() <= 8 + 255 && tx->lateMs >= 0 && tx->gapMs >= 0, "transmission");
        }
        for (const auto& s : sensors)
            CheckSensor(s);
    }
    return 0;
}
