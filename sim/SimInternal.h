// Pieces shared by the simulator's sources; not part of the library's interface.
#pragma once

#include "SimLine.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace veltsim::detail {

// What one request puts back on the line: the bytes, an extra delay before them,
// and the gap between single bytes (0 = all at once).
struct Transmission {
  std::vector<uint8_t> bytes;
  int lateMs = 0;
  int gapMs = 0;
};

// Looks at the front of the receive buffer: the length of the frame found there (3 or 8),
// 0 when more bytes are needed, -1 when the first byte cannot start a frame.
int FrameAtFront(const std::vector<uint8_t>& buffer);

// Lets every sensor listening at baud act on the frame and returns what goes back
// on the line, if anything. seconds is the line's age, which drives the sweep.
std::optional<Transmission> Respond(std::vector<SimSensor>& sensors, const std::vector<uint8_t>& frame,
                                    int baud, double seconds, std::mt19937& rng);

// Line speed for a speed code of the speed-setting broadcast.
int BaudOfCode(int code);

bool IsCompatibilityModel(int typeCode);
const char* KindName(int typeCode);
const char* FaultName(Fault f);

std::string Hex(const std::vector<uint8_t>& bytes);

}  // namespace veltsim::detail
