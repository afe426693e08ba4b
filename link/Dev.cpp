#include "Dev.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::array<uint8_t, 256> MakeCrcTable()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint8_t crc = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
        table[static_cast<size_t>(i)] = crc;
    }
    return table;
}

constexpr std::array<uint8_t, 256> kCrcTable = MakeCrcTable();

struct ModelEntry {
    uint8_t code;
    const char* name;
    Family family;
};

constexpr ModelEntry kModels[] = {
    {10, "TORVAN-50(compatibility)", Family::Compatibility},
    {16, "TORVAN-100(compatibility)", Family::Compatibility},
    {17, "TORVAN-200(compatibility)", Family::Compatibility},
    {18, "TORVAN-300(compatibility)", Family::Compatibility},
    {19, "TORVAN-500(compatibility)", Family::Compatibility},
    {21, "TORVAN-B50", Family::BSeries},
    {22, "TORVAN-B100", Family::BSeries},
    {23, "TORVAN-B200", Family::BSeries},
    {31, "TORVAN-B300", Family::BSeries},
    {32, nullptr, Family::Transmitter},
    {33, "", Family::Unnamed},
    {34, "", Family::Unnamed},
    {35, "", Family::Unnamed},
    {36, "", Family::Unnamed},
    {37, "", Family::Unnamed},
    {41, "TORVAN-A50", Family::ASeries},
    {42, "TORVAN-A100", Family::ASeries},
    {43, "TORVAN-A200", Family::ASeries},
    {44, "TORVAN-A300", Family::ASeries},
    {45, "TORVAN-A500", Family::ASeries},
};

const ModelEntry* FindModel(uint8_t code)
{
    for (const auto& m : kModels)
        if (m.code == code)
            return &m;
    return nullptr;
}

} // namespace

float supplyOffset = 1.44f;

uint8_t Crc8(const uint8_t* data, size_t length)
{
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = kCrcTable[crc ^ data[i]];
    return crc;
}

std::array<uint8_t, 3> IdentifyFrame(uint8_t address)
{
    std::array<uint8_t, 3> f{address, CmdIdentify, 0};
    f[2] = Crc8(f.data(), 2);
    return f;
}

std::array<uint8_t, 8> RequestFrame(uint8_t address, uint8_t command, uint8_t sub,
                                    uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3)
{
    std::array<uint8_t, 8> f{address, command, sub, a0, a1, a2, a3, 0};
    f[7] = Crc8(f.data(), 7);
    return f;
}

Family FamilyOf(uint8_t typeCode)
{
    const ModelEntry* m = FindModel(typeCode);
    return m ? m->family : Family::Foreign;
}

bool IsKnownTypeCode(uint8_t typeCode)
{
    return FindModel(typeCode) != nullptr;
}

RecordTexts& recordTexts()
{
    static RecordTexts texts;
    return texts;
}

std::string ModelName(uint8_t typeCode)
{
    const ModelEntry* m = FindModel(typeCode);
    if (!m)
        return {};
    if (m->family == Family::Transmitter)
        return recordTexts().modelTransmitter;
    return m->name;
}

namespace {

// Milliseconds that bytes take on the wire at the channel's speed (ten bits
// a byte; speed codes 0..4 are 1200..19200 baud, any other 1200).
double WireMs(const VELTComPort& port, int bytes)
{
    static constexpr int kBaud[] = {1200, 2400, 4800, 9600, 19200};
    const int code = port.SpeedCode();
    return bytes * 10000.0 / (code >= 0 && code <= 4 ? kBaud[code] : 1200);
}

// The silence that ends a reply: three byte times, 5 ms at least.
int32_t QuietMs(const VELTComPort& port)
{
    return std::max<int32_t>(5, static_cast<int32_t>(WireMs(port, 3)) + 1);
}

// Most a reply that answers at once may begin after its request was written:
// the request's wire time and a margin for the sensor, the adapter and the
// machine (an eighth of the time-out, 25 ms at least).
int32_t PromptMs(const VELTComPort& port, int requestBytes)
{
    return static_cast<int32_t>(WireMs(port, requestBytes)) + std::max<int32_t>(25, port.Timeout() / 8);
}

// When a reply to a request written at writeEnd should have begun at the latest.
uint32_t ReplyDue(const VELTComPort& port, uint32_t writeEnd, int requestBytes)
{
    return writeEnd + static_cast<uint32_t>(WireMs(port, requestBytes)) + static_cast<uint32_t>(port.Timeout());
}

// When a reply whose last byte came at lastByte began: its eight bytes' wire time before.
uint32_t ReplyBegan(const VELTComPort& port, uint32_t lastByte)
{
    return lastByte - static_cast<uint32_t>(WireMs(port, 8));
}

// How many ms after due a reply began (0 at least).
int LateMs(uint32_t began, uint32_t due)
{
    return std::max(static_cast<int32_t>(began - due), 0);
}

// Reads a reply that has begun to come in, until its eighth byte or a
// pause, then drops the rest; the tick of its last byte.
uint32_t TakeStrayReply(VELTComPort& port)
{
    uint8_t scratch[8];
    int32_t got = 8;
    port.Read(scratch, got);
    const uint32_t last = TickCount();
    port.Drain(QuietMs(port));
    return last;
}

// Extra time after a broadcast has left the wire: the sensors take it in.
constexpr int kBroadcastMarginMs = 30;

} // namespace

int32_t VELTDORSA1::Exchange(const uint8_t* frame, int32_t length, uint8_t letter, ReplyData& out)
{
    // One exchange at a time on the line, whichever thread asks.
    auto exclusive = port.LockExchange();
    FrameObserver* observer = port.Observer();
    FrameRecord record;
    if (observer) {
        record.address = frame[0];
        record.command = frame[1];
        record.sub = length == 8 ? frame[2] : 0;
        record.arg = length == 8 ? frame[3] : 0;
    }
    // Tells the observer about one frame: the request as written, or what the read brought.
    const auto report = [&](FrameDirection direction, const uint8_t* bytes, int32_t count, int32_t result) {
        if (!observer)
            return;
        record.time = std::chrono::system_clock::now();
        record.direction = direction;
        record.length = static_cast<uint8_t>(std::clamp<int32_t>(count, 0, 8));
        record.bytes.fill(0);
        std::copy(bytes, bytes + record.length, record.bytes.begin());
        record.result = result;
        observer->OnFrame(record);
    };

    const bool broadcast = frame[0] == BroadcastAddress;
    // After a request that got no reply, that reply may still come. Anything
    // but the next probe waits for it first, one time-out past when it was
    // due at most, and reads it off the line. (After a request that was no
    // probe, that wait is over already.)
    const bool afterFailure = port.ReplyMayFollow();
    if (afterFailure && !probing && !broadcast) {
        const int32_t left =
            static_cast<int32_t>(port.ReplyDueTick() + static_cast<uint32_t>(port.Timeout()) - TickCount());
        if (port.InputWithin(std::max<int32_t>(left, 0)))
            port.SetLateReply(port.ReplyDueAddress(),
                              LateMs(ReplyBegan(port, TakeStrayReply(port)), port.ReplyDueTick()));
    }

    int32_t written = length;
    const int32_t wrote = port.Write(frame, written);
    const uint32_t writeEnd = TickCount();
    report(FrameDirection::Sent, frame, wrote == 0 ? length : written, wrote == 0 ? 0 : -1);
    port.SetReplyBytes(0);
    if (wrote != 0)
        return ResultLinkError;
    uint8_t reply[8] = {};
    if (broadcast) {
        // No sensor answers a broadcast: wait only until it has left the wire
        // and the sensors took it in. A reply still owed stays owed.
        port.Wait(std::chrono::milliseconds(static_cast<int>(WireMs(port, length)) + 1 + kBroadcastMarginMs));
        report(FrameDirection::Received, reply, 0, ResultLinkError);
        return ResultLinkError;
    }

    int32_t got = 8;
    const bool whole = port.Read(reply, got) == 0 && got == 8;
    const uint32_t lastByte = TickCount();

    port.SetReplyBytes(got);
    int32_t result = ResultOk;
    if (!whole) {
        result = ResultLinkError;
        // Listen one time-out more (probes excepted): a reply that comes now
        // is late, is said to be so, and leaves the line before the next
        // request. After silence even then, the next exchange is wary.
        bool settled = false;
        if (!probing && !port.HungUp() && port.InputWithin(port.Timeout())) {
            const uint32_t last = TakeStrayReply(port);
            if (got == 0) {
                result = ResultLate;
                port.SetLateReply(frame[0], LateMs(ReplyBegan(port, last), ReplyDue(port, writeEnd, length)));
            }
            settled = true;
        }
        if (settled)
            port.SetReplyMayFollow(false);
        else
            port.SetReplyDue(frame[0], ReplyDue(port, writeEnd, length));
    } else if (afterFailure &&
               static_cast<int32_t>(ReplyBegan(port, lastByte) - writeEnd) > PromptMs(port, length)) {
        // Later than an answer at once, after a request that got none: this
        // may be that request's reply, come late. Neither is taken; the line
        // is let fall quiet, so whatever this request's own reply was is gone
        // too. When another reply follows, this one was surely the late one.
        const bool followed = port.InputWithin(port.Timeout());
        port.SetLateReply(port.ReplyDueAddress(), LateMs(ReplyBegan(port, lastByte), port.ReplyDueTick()), followed);
        port.Drain(port.Timeout());
        port.SetReplyMayFollow(false);
        result = ResultLate;
    } else if (afterFailure && port.InputWithin(PromptMs(port, length))) {
        // A second reply on the heels of the first: the first was a stray one
        // of the request before, this the own. Neither can be told for sure.
        port.Drain(QuietMs(port));
        port.SetReplyMayFollow(false);
        result = ResultLinkError;
    } else if (Crc8(reply, 7) != reply[7])
        result = ResultBadCheck;
    else if (reply[1] != letter)
        result = ResultBadLetter;
    report(FrameDirection::Received, reply, got, result);
    if (result == ResultBadCheck || result == ResultBadLetter)
        port.Drain(QuietMs(port));   // the rest of a spoilt reply, not the next request's
    if (result != ResultOk)
        return result;
    port.SetReplyMayFollow(false);
    std::copy(reply + 2, reply + 8, out.begin());
    return ResultOk;
}

int32_t VELTDORSA1::Identify(uint8_t addr, ReplyData& out)
{
    const auto f = IdentifyFrame(addr);
    return Exchange(f.data(), static_cast<int32_t>(f.size()), LetterIdentify, out);
}

int32_t VELTDORSA1::Query(uint8_t addr, uint8_t sub, uint8_t arg, ReplyData& out)
{
    const auto f = RequestFrame(addr, CmdQuery, sub, arg);
    return Exchange(f.data(), static_cast<int32_t>(f.size()), LetterQuery, out);
}

int32_t VELTDORSA1::WriteSettings(uint8_t addr, uint8_t sub, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                                  ReplyData& out)
{
    const auto f = RequestFrame(addr, CmdWriteSettings, sub, b0, b1, b2, b3);
    return Exchange(f.data(), static_cast<int32_t>(f.size()), LetterWriteSettings, out);
}

int32_t VELTDORSA1::LineCommand(uint8_t addr, uint8_t sub, uint8_t arg, ReplyData& out)
{
    const auto f = RequestFrame(addr, CmdLineCommand, sub, arg);
    return Exchange(f.data(), static_cast<int32_t>(f.size()), LetterLineCommand, out);
}

void VELTDORSA1::ShowPanel(int panel, const std::string& text)
{
    if (panels)
        panels->SetPanelText(panel, text);
}

void VELTDORSA1::RecordIdentity(uint8_t d0)
{
    if (!IsKnownTypeCode(d0))
        return;
    typeCode = d0;
    ShowPanel(0, ModelName(d0));
}

void VELTDORSA1::DecodeStatus(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const StatusFields f = DecodeStatusBytes(a, b, c, d);
    thresholdStep = f.thresholdStep;
    speed = f.speed;
    mode = f.mode;
    letter = f.letter;
    alarm = f.alarm;
    supplyState = f.supplyState;
    levelFlag = f.levelRead;
    if (levelFlag)
        receivedLevel = f.c;
    else
        signalValue = f.c;
    supplyRaw = static_cast<float>(f.supplyRaw);
}

void VELTDORSA1::DecodeFirmware(uint8_t d0, uint8_t d1)
{
    firmwareMajor = d0;
    firmwareMinor = d1;
    ShowPanel(1, recordTexts().firmwarePrefix + std::to_string(firmwareMajor) + "." + std::to_string(firmwareMinor));
}

void VELTDORSA1::DecodeHardwareVariant(uint8_t d3)
{
    hardwareVariant = d3;
    if (d3 == 0)
        supplyOffset = 2.16f;
    else if (d3 == 1 || d3 == 2)
        supplyOffset = 1.44f;
}

void VELTDORSA1::DecodeInfo(uint8_t d0, uint8_t d1, uint8_t d3)
{
    DecodeFirmware(d0, d1);
    DecodeHardwareVariant(d3);
}

float VELTDORSA1::SupplyVolts() const
{
    return supplyRaw * 5.0f * (1.0f / 1024.0f) * 4.0f * 9.46f + 0.6f + supplyOffset;
}
