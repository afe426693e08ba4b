// The fuzz targets' stand-in for the serial channel (see FakeLine.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/Veltline.h"

namespace fakeline {

struct Script {
    // Called when a Read finds nothing pending: the bytes "on the line" for it.
    std::function<std::vector<uint8_t>()> next;
    std::vector<uint8_t> pending;
    std::vector<std::vector<uint8_t>> written;
    bool failWrite = false;
    // Every wait the protocol asked of the channel, in order; the channel
    // returns from them at once.
    std::vector<std::chrono::milliseconds> waits;
};

Script& script();

} // namespace fakeline
