// The reply path of the sensor protocol: every request kind over a channel
// whose "line" carries the fuzzer's bytes, and the record decoding of every
// reply that is accepted. Checks what the program relies on: the frames it
// writes, the result code of each reply, an output area untouched on every
// failure, and record fields that only ever take values of a good reply.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/FakeLine.h"
#include "link/Dev.h"

namespace {

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "protocol fuzz: %s\n", what);
        std::abort();
    }
}

// The result the protocol must give for this reply to a request expecting
// letter; afterFailure: a request before got no reply, so bytes beyond the
// eight of a reply mean two replies came and neither is taken. Nobody
// answers a broadcast: it reads nothing.
int32_t Expected(const std::vector<uint8_t>& reply, uint8_t letter, bool afterFailure, bool broadcast)
{
    if (broadcast || reply.size() < 8)
        return ResultLinkError;
    if (afterFailure && reply.size() > 8)
        return ResultLinkError;
    if (Crc8(reply.data(), 7) != reply[7])
        return ResultBadCheck;
    if (reply[1] != letter)
        return ResultBadLetter;
    return ResultOk;
}

struct Snapshot {
    uint8_t typeCode, alarm, thresholdStep;
    int32_t mode, letter, signalValue, supplyState, receivedLevel, speed, hardwareVariant, fwMajor, fwMinor;
    float supplyRaw, offset;
    explicit Snapshot(const VELTDORSA1& r)
        : typeCode(r.typeCode), alarm(r.alarm), thresholdStep(r.thresholdStep), mode(r.mode), letter(r.letter),
          signalValue(r.signalValue), supplyState(r.supplyState), receivedLevel(r.receivedLevel), speed(r.speed),
          hardwareVariant(r.hardwareVariant), fwMajor(r.firmwareMajor), fwMinor(r.firmwareMinor),
          supplyRaw(r.supplyRaw), offset(supplyOffset)
    {
    }
    bool operator==(const Snapshot&) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    auto& line = fakeline::script();
    line = {};
    VELTComPort port;
    PortSettings settings;
    settings.deviceName = "fuzz";
    port.Configure(settings);
    port.Open();
    VELTDORSA1 record(1, port);
    supplyOffset = 1.44f;

    std::vector<uint8_t> reply;
    line.next = [&] { return reply; };
    bool afterFailure = false;

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        const int kind = in.ConsumeIntegralInRange(0, 6);
        const uint8_t address = in.ConsumeIntegral<uint8_t>();
        const uint8_t arg0 = in.ConsumeIntegral<uint8_t>();
        const uint8_t arg1 = in.ConsumeIntegral<uint8_t>();
        const uint8_t shape = in.ConsumeIntegral<uint8_t>();
        reply = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 12));
        line.failWrite = (shape & 0x80) != 0 && (shape & 0x40) != 0;

        uint8_t letter = LetterQuery;
        std::vector<uint8_t> frame;
        switch (kind) {
        case 0: {
            const auto f = IdentifyFrame(address);
            frame.assign(f.begin(), f.end());
            letter = LetterIdentify;
            break;
        }
        case 1: case 2: case 3: {
            const uint8_t sub = kind == 1 ? SubInfo : SubStatus;
            const auto f = RequestFrame(address, CmdQuery, sub, kind == 3 ? 1 : 0);
            frame.assign(f.begin(), f.end());
            break;
        }
        case 4: {
            const auto f = RequestFrame(address, CmdWriteSettings, SubSettings, arg0, arg1, 0, 0);
            frame.assign(f.begin(), f.end());
            letter = LetterWriteSettings;
            break;
        }
        default: {
            const uint8_t sub = kind == 5 ? LineSetAddress : (arg1 & 1 ? LineSetSpeed : LineResetAddress);
            const auto f = RequestFrame(address, CmdLineCommand, sub, arg0);
            frame.assign(f.begin(), f.end());
            letter = LetterLineCommand;
            break;
        }
        }
        // Help the fuzzer past the check byte and the letter now and then.
        if (reply.size() >= 8) {
            if (shape & 1)
                reply[1] = letter;
            if (shape & 2)
                reply[7] = Crc8(reply.data(), 7);
        }

        line.waits.clear();
        ReplyData out;
        out.fill(0xA5);
        const ReplyData untouched = out;
        const Snapshot before(record);
        int32_t result = 0;
        switch (kind) {
        case 0: result = record.Identify(address, out); break;
        case 1: result = record.Query(address, SubInfo, 0, out); break;
        case 2: result = record.Query(address, SubStatus, 0, out); break;
        case 3: result = record.Query(address, SubStatus, 1, out); break;
        case 4: result = record.WriteSettings(address, SubSettings, arg0, arg1, 0, 0, out); break;
        default: result = record.LineCommand(address, frame[2], arg0, out); break;
        }

        Require(!line.written.empty() && line.written.back() == frame, "the request frame on the line is wrong");
        Require(Crc8(frame.data(), frame.size() - 1) == frame.back(), "request check byte");
        const bool broadcast = frame[0] == BroadcastAddress;
        const int32_t expected =
            line.failWrite ? ResultLinkError : Expected(reply, letter, afterFailure, broadcast);
        Require(result == expected, "result code differs from the reply's verdict");
        // Only a broadcast that went out waits: its wire time at 1200 baud
        // (ten bits a byte, whole ms), 1 ms, and 30 ms for the sensors.
        if (broadcast && !line.failWrite) {
            const auto asked = std::chrono::milliseconds(frame.size() * 10000 / 1200 + 1 + 30);
            Require(line.waits.size() == 1 && line.waits[0] == asked, "a broadcast's wait on the line");
        } else {
            Require(line.waits.empty(), "a request that is no broadcast waited on the line");
        }
        // The mark of a request whose reply may still come: set by one that
        // got no whole reply, cleared by a good reply or by two replies read
        // off; a request not written, a broadcast or a spoilt reply leaves it.
        if (!line.failWrite && !broadcast) {
            if (result == ResultOk || (afterFailure && reply.size() > 8))
                afterFailure = false;
            else if (reply.size() < 8)
                afterFailure = true;
        }
        Require(port.ReplyMayFollow() == afterFailure, "the channel's mark of a failed exchange");
        if (result != ResultOk) {
            Require(out == untouched, "a failed request wrote the output area");
            Require(Snapshot(record) == before, "a failed request changed the record");
            continue;
        }
        Require(std::equal(out.begin(), out.end(), reply.begin() + 2), "output is not reply bytes 2..7");

        // The record decoding of the accepted reply, as the program's callers do it.
        const uint8_t d0 = out[1], d1 = out[2], d2 = out[3], d3 = out[4];
        switch (kind) {
        case 0:
            record.RecordIdentity(d0);
            Require(record.typeCode == (IsKnownTypeCode(d0) ? d0 : before.typeCode), "type code");
            Require(IsKnownTypeCode(d0) || ModelName(d0).empty(), "a foreign code has a model name");
            break;
        case 1:
            record.DecodeInfo(d0, d1, d3);
            Require(record.firmwareMajor == d0 && record.firmwareMinor == d1 && record.hardwareVariant == d3,
                    "device information");
            Require(supplyOffset == (d3 == 0 ? 2.16f : (d3 <= 2 ? 1.44f : before.offset)), "supply offset");
            break;
        case 2: case 3: {
            record.DecodeStatus(d0, d1, d2, d3);
            Require(record.thresholdStep == (d0 & 0x0F) && record.speed == ((d0 >> 4) & 3) &&
                        record.mode == (d0 >> 6) && record.letter == (d1 & 7) && record.alarm == ((d1 >> 3) & 1) &&
                        record.supplyState == (d1 >> 6) && record.supplyRaw == static_cast<float>(d3),
                    "status decoding");
            const bool level = LevelFlag(d1);
            Require(level ? (record.receivedLevel == d2 && record.signalValue == before.signalValue)
                          : (record.signalValue == d2 && record.receivedLevel == before.receivedLevel),
                    "byte C went to the wrong field");
            const float volts = record.SupplyVolts();
            Require(volts >= 0.0f && volts < 200.0f, "supply volts out of any range");
            break;
        }
        default:
            break;
        }
    }
    line = {};
    return 0;
}
