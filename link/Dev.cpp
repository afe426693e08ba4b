#include "Dev.h"

#include <algorithm>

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

    const bool afterFailure = port.ReplyMayFollow();
    // Until this exchange ends with a good reply. No sensor answers a
    // broadcast, so none can answer it late either: it leaves the mark as
    // it found it.
    if (frame[0] != BroadcastAddress)
        port.SetReplyMayFollow(true);
    int32_t written = length;
    const int32_t wrote = port.Write(frame, written);
    report(FrameDirection::Sent, frame, wrote == 0 ? length : written, wrote == 0 ? 0 : -1);
    if (wrote != 0)
        return ResultLinkError;
    uint8_t reply[8] = {};
    int32_t got = 8;
    int32_t result = ResultOk;
    if (port.Read(reply, got) != 0 || got != 8)
        result = ResultLinkError;
    else if (afterFailure && port.InputWithin(port.Timeout())) {
        // The purge before the write drops only what had come in by then. The
        // reply of the failed exchange before this one may have come later,
        // in place of ours: then ours follows it within the time-out, and the
        // line has carried two replies that cannot be told apart. Neither is
        // taken. This costs one time-out, and only after a failure.
        port.Drain(port.Timeout());
        result = ResultLinkError;
    } else if (Crc8(reply, 7) != reply[7])
        result = ResultBadCheck;
    else if (reply[1] != letter)
        result = ResultBadLetter;
    report(FrameDirection::Received, reply, got, result);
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
    thresholdStep = a & 0x0F;
    speed = (a >> 4) & 0x03;
    mode = (a >> 6) & 0x03;
    letter = b & 0x07;
    alarm = (b >> 3) & 0x01;
    supplyState = (b >> 6) & 0x03;
    levelFlag = LevelFlag(b);
    if (levelFlag)
        receivedLevel = c;
    else
        signalValue = c;
    supplyRaw = static_cast<float>(d);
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
