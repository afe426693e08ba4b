// The fuzz targets' stand-in for the serial channel (see FakeLine.cpp).
#pragma once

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
};

Script& script();

} // namespace fakeline
