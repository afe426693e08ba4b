// A serial channel without a device, for the fuzz targets: every Read hands
// out the next bytes of a script the target loads, every Write is recorded.
// It takes the place of the real channel at link time, so the protocol code
// above it is exactly the code the program runs; the waits it asks for are
// recorded and take no time.
#include "fuzz/FakeLine.h"

#include <algorithm>
#include <cstring>

namespace fakeline {

Script& script()
{
    static Script s;
    return s;
}

} // namespace fakeline

uint32_t TickCount()
{
    return 0;
}

VELTWin32BasePort::VELTWin32BasePort() = default;
VELTWin32BasePort::~VELTWin32BasePort() = default;

int32_t VELTComPort::Configure(const PortSettings& settings)
{
    Close();
    deviceName_ = settings.deviceName;
    portNumber_ = settings.portNumber;
    speedCode_ = settings.speedCode;
    timeout_ = settings.timeout;
    return 0;
}

int32_t VELTComPort::Open()
{
    fd_ = 1;   // any non-negative value: the channel counts as open
    // No real time passes on this line: a wait is only written down.
    waitHook_ = [](std::chrono::milliseconds duration) { fakeline::script().waits.push_back(duration); };
    return 0;
}

int32_t VELTComPort::Close()
{
    fd_ = -1;
    return 0;
}

int32_t VELTComPort::Write(const uint8_t* buffer, int32_t& length)
{
    auto& s = fakeline::script();
    if (!IsOpen() || length < 0) {
        length = 0;
        return -1;
    }
    s.written.emplace_back(buffer, buffer + length);
    // A purge before the write drops what was left of an earlier reply.
    s.pending.clear();
    if (s.failWrite) {
        length = 0;
        return -1;
    }
    return 0;
}

int32_t VELTComPort::Read(uint8_t* buffer, int32_t& length)
{
    auto& s = fakeline::script();
    if (!IsOpen() || length < 0) {
        length = 0;
        return -1;
    }
    if (s.pending.empty() && s.next) {
        s.pending = s.next();
    }
    const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(s.pending.size()));
    if (n > 0)
        std::memcpy(buffer, s.pending.data(), static_cast<size_t>(n));
    s.pending.erase(s.pending.begin(), s.pending.begin() + n);
    const bool all = n == length;
    length = n;
    return all ? 0 : -1;
}

bool VELTComPort::InputWithin(int32_t)
{
    return IsOpen() && !fakeline::script().pending.empty();
}

void VELTComPort::Drain(int32_t)
{
    fakeline::script().pending.clear();
}
