/*
 * Turns frame records into readable text. FrameHex writes the stored bytes, and DescribeFrame
 * passes sent frames to RequestMeaning and received ones to ReplyMeaning. FormatFrame joins a
 * local timestamp, an arrow, the padded hex and that meaning into one line. All words come from
 * the one shared FrameTexts, so changing it changes every later description; the key=value figures
 * are built here.
 */
#include "link/FrameLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "link/Dev.h"

namespace {

std::string Num(int v)
{
    return std::to_string(v);
}

std::string RequestMeaning(const FrameRecord& f)
{
    const FrameTexts& t = frameTexts();
    const std::string at = ", " + t.address + " " + Num(f.address);
    switch (f.command) {
    case CmdIdentify:
        return t.identifyRequest + at;
    case CmdQuery:
        if (f.sub == SubInfo)
            return t.infoRequest + at;
        if (f.sub == SubStatus)
            return (f.arg == 1 ? t.levelRequest : t.statusRequest) + at;
        return t.query + " " + Num(f.sub) + at;
    case CmdWriteSettings: {
        // The settings bytes are read only from a full 8-byte frame; otherwise every figure prints
        // 0. Example: a = 0x9A gives mode=2 speed=1 threshold=10.
        const uint8_t a = f.length == 8 ? f.bytes[3] : 0;
        const uint8_t b = f.length == 8 ? f.bytes[4] : 0;
        return t.settingsWrite + at + ": mode=" + Num(a >> 6) + " speed=" + Num((a >> 4) & 3) +
               " threshold=" + Num(a & 15) + " letter=" + Num(b & 7);
    }
    case CmdLineCommand:
        if (f.sub == LineSetSpeed)
            return t.lineSpeed + " " + Num(BaudOfSpeedCode(f.arg)) + " baud" +
                   (f.address == BroadcastAddress ? ", " + t.allSensors : at);
        if (f.sub == LineSetAddress)
            return t.newAddress + " " + Num(f.arg) + at;
        if (f.sub == LineResetAddress)
            return t.resetAddress + at;
        return t.lineCommand + " " + Num(f.sub) + at;
    default:
        return t.command + " " + Num(f.command) + at;
    }
}

std::string ReplyMeaning(const FrameRecord& f)
{
    const FrameTexts& t = frameTexts();
    if (f.result == ResultLinkError)
        return f.length == 0 ? t.noReply : t.shortReply + " (" + Num(f.length) + " " + t.bytesOf8 + ")";
    if (f.result == ResultLate)
        return t.lateReply;
    if (f.result == ResultBadCheck)
        return t.wrongCheck;
    if (f.result == ResultBadLetter) {
        std::string letter(1, static_cast<char>(f.bytes[1]));
        // Bytes outside printable ASCII print as their decimal value, so 0x0D shows as 13 rather
        // than breaking the line.
        if (f.bytes[1] < 0x20 || f.bytes[1] > 0x7E)
            letter = Num(f.bytes[1]);
        return t.wrongLetter + " " + letter;
    }
    // Only an ok result with all 8 bytes is decoded; any other case prints just the result number.
    if (f.result != ResultOk || f.length != 8)
        return t.reply + ", " + t.result + " " + Num(f.result);
    // The data bytes start at index 3 of the frame.
    const uint8_t d0 = f.bytes[3], d1 = f.bytes[4], d2 = f.bytes[5], d3 = f.bytes[6];
    switch (f.command) {
    case CmdIdentify: {
        const std::string model = ModelName(d0);
        return t.identifyReply + ": type=" + Num(d0) + (model.empty() ? std::string() : " " + model);
    }
    case CmdQuery:
        if (f.sub == SubInfo)
            return t.infoReply + ": firmware=" + Num(d0) + "." + Num(d1) + " hardware=" + Num(d3);
        if (f.sub == SubStatus) {
            // Alarm is bit 3 of d1, LevelFlag(d1) decides whether d2 is a level or a signal, and
            // the threshold is d0's low four bits. Example: d0 = 0x49 gives threshold=9, and
            // mode=1 is appended.
            std::string s = t.statusReply + ": alarm=" + Num((d1 >> 3) & 1) +
                            (LevelFlag(d1) ? " level=" : " signal=") + Num(d2) + " threshold=" + Num(d0 & 15);
            if ((d0 >> 6) != 0)
                s += " mode=" + Num(d0 >> 6);
            return s;
        }
        return t.queryReply;
    case CmdWriteSettings:
        return t.settingsReply + ": mode=" + Num(d0 >> 6) + " speed=" + Num((d0 >> 4) & 3) +
               " threshold=" + Num(d0 & 15) + " letter=" + Num(d1 & 7);
    case CmdLineCommand:
        return t.lineReply;
    default:
        return t.reply;
    }
}

} // namespace

FrameTexts& frameTexts()
{
    // One instance for the whole program, built on the first call; every description reads it.
    static FrameTexts texts;
    return texts;
}

std::string FrameHex(const FrameRecord& f)
{
    std::string out;
    char buf[4];
    // Bounded by both length and the array, so a length above 8 still prints 8 bytes.
    for (size_t i = 0; i < f.length && i < f.bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", f.bytes[i]);
        if (!out.empty())
            out += ' ';
        out += buf;
    }
    return out;
}

std::string DescribeFrame(const FrameRecord& f)
{
    if (f.direction == FrameDirection::Received)
        return ReplyMeaning(f);
    std::string s = RequestMeaning(f);
    // For a sent frame any nonzero result means the write did not complete.
    if (f.result != 0)
        s += " (" + frameTexts().notWritten + ")";
    return s;
}

std::string FormatFrame(const FrameRecord& f)
{
    using namespace std::chrono;
    const auto since = f.time.time_since_epoch();
    const std::time_t secs = static_cast<std::time_t>(duration_cast<seconds>(since).count());
    const int ms = static_cast<int>(duration_cast<milliseconds>(since).count() % 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, ms);
    const std::string hex = FrameHex(f);
    std::string line = stamp;
    line += f.direction == FrameDirection::Sent ? " \u2192 " : " \u2190 ";
    std::string bytes = hex.empty() ? "--" : hex;
    // Eight bytes take 23 characters ("XX" times 8 plus 7 blanks); shorter text, "--" included, is
    // padded to that width.
    bytes.resize(std::max<size_t>(bytes.size(), 23), ' ');   // meanings line up after 8 bytes
    line += bytes;
    line += "  ";
    line += DescribeFrame(f);
    return line;
}
