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
    const std::string at = ", address " + Num(f.address);
    switch (f.command) {
    case CmdIdentify:
        return "identify request" + at;
    case CmdQuery:
        if (f.sub == SubInfo)
            return "info request" + at;
        if (f.sub == SubStatus)
            return (f.arg == 1 ? "status request (level)" : "status request") + at;
        return "query " + Num(f.sub) + at;
    case CmdWriteSettings: {
        const uint8_t a = f.length == 8 ? f.bytes[3] : 0;
        const uint8_t b = f.length == 8 ? f.bytes[4] : 0;
        return "settings write" + at + ": mode=" + Num(a >> 6) + " speed=" + Num((a >> 4) & 3) +
               " threshold=" + Num(a & 15) + " letter=" + Num(b & 7);
    }
    case CmdLineCommand:
        if (f.sub == LineSetSpeed)
            return "line speed " + Num(BaudOfSpeedCode(f.arg)) + " baud" +
                   (f.address == BroadcastAddress ? std::string(", all sensors") : at);
        if (f.sub == LineSetAddress)
            return "new address " + Num(f.arg) + at;
        if (f.sub == LineResetAddress)
            return "reset to address 0" + at;
        return "line command " + Num(f.sub) + at;
    default:
        return "command " + Num(f.command) + at;
    }
}

std::string ReplyMeaning(const FrameRecord& f)
{
    if (f.result == ResultLinkError)
        return f.length == 0 ? "no reply (time-out)"
                             : "short reply (" + Num(f.length) + " of 8 bytes)";
    if (f.result == ResultBadCheck)
        return "wrong check byte";
    if (f.result == ResultBadLetter) {
        std::string letter(1, static_cast<char>(f.bytes[1]));
        if (f.bytes[1] < 0x20 || f.bytes[1] > 0x7E)
            letter = Num(f.bytes[1]);
        return "wrong reply letter " + letter;
    }
    if (f.result != ResultOk || f.length != 8)
        return "reply, result " + Num(f.result);
    const uint8_t d0 = f.bytes[3], d1 = f.bytes[4], d2 = f.bytes[5], d3 = f.bytes[6];
    switch (f.command) {
    case CmdIdentify: {
        const std::string model = ModelName(d0);
        return "identify reply: type=" + Num(d0) + (model.empty() ? std::string() : " " + model);
    }
    case CmdQuery:
        if (f.sub == SubInfo)
            return "info reply: firmware=" + Num(d0) + "." + Num(d1) + " hardware=" + Num(d3);
        if (f.sub == SubStatus) {
            std::string s = "status reply: alarm=" + Num((d1 >> 3) & 1) +
                            (LevelFlag(d1) ? " level=" : " signal=") + Num(d2) +
                            " threshold=" + Num(d0 & 15);
            if ((d0 >> 6) != 0)
                s += " mode=" + Num(d0 >> 6);
            return s;
        }
        return "query reply";
    case CmdWriteSettings:
        return "settings reply: mode=" + Num(d0 >> 6) + " speed=" + Num((d0 >> 4) & 3) +
               " threshold=" + Num(d0 & 15) + " letter=" + Num(d1 & 7);
    case CmdLineCommand:
        return "line command reply";
    default:
        return "reply";
    }
}

} // namespace

std::string FrameHex(const FrameRecord& f)
{
    std::string out;
    char buf[4];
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
    if (f.result != 0)
        s += " (not written)";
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
    bytes.resize(std::max<size_t>(bytes.size(), 23), ' ');   // meanings line up after 8 bytes
    line += bytes;
    line += "  ";
    line += DescribeFrame(f);
    return line;
}
