// How the simulated sensors answer the frames they hear.
#include "SimInternal.h"

#include "monitor/Threshold.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace veltsim {

// Reflected, least significant bit first: each byte is xored into the low end, then eight right
// shifts follow, each xoring in 0x8C when a one falls out. With n 0 the result is the initial 0.
uint8_t Crc8(const uint8_t* data, size_t n) {
  uint8_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
  }
  return crc;
}

std::vector<SimSensor> DemoSensors() {
  // Four sensors; any field not set here keeps its SimSensor default, including baud 1200.
  std::vector<SimSensor> line(4);
  // TORVAN-A100, paired with the transmitter at 12 on letter 3.
  line[0].address = 1; line[0].typeCode = 42; line[0].firmwareMajor = 2; line[0].firmwareMinor = 3;
  line[0].hardwareVariant = 1; line[0].letter = 3; line[0].signalValue = 35; line[0].receivedLevel = 140;
  // TORVAN-50, a compatibility model, with a moving signal.
  line[1].address = 7; line[1].typeCode = 10; line[1].firmwareMajor = 1; line[1].firmwareMinor = 4;
  line[1].hardwareVariant = 0; line[1].signalValue = 90; line[1].receivedLevel = 60; line[1].sweep = true;
  // Transmitter.
  line[2].address = 12; line[2].typeCode = 32; line[2].letter = 3;
  // TORVAN-B100.
  line[3].address = 17; line[3].typeCode = 22; line[3].firmwareMajor = 1; line[3].firmwareMinor = 1;
  line[3].hardwareVariant = 2; line[3].letter = 5; line[3].mode = 1; line[3].thresholdStep = 5;
  line[3].signalValue = 150; line[3].receivedLevel = 200;
  return line;
}

// Trace for count 8: addresses 1..8, and i 3 and 7 are transmitters. The letter (i/4)%8 is 0 for i
// 0..3 and 1 for i 4..7, so each transmitter shares the letter of the receivers before it. Counts
// above 32 stop at 32, and zero or negative counts give an empty line.
std::vector<SimSensor> LineOfSensors(int count) {
  static const int kModels[] = {41, 42, 43, 10, 22, 44};
  std::vector<SimSensor> line;
  const int first = count >= 32 ? 0 : 1;
  for (int i = 0; i < count && i < 32; ++i) {
    SimSensor s;
    s.address = first + i;
    s.letter = (i / 4) % 8;
    if (i % 4 == 3) {
      s.typeCode = 32;  // the transmitter of the pair before it
    } else {
      // Example for i 5: type kModels[5] = 44, firmware 2.5, step 9, signal 55, level 125, and no
      // sweep because 5 % 5 is 0.
      s.typeCode = kModels[i % 6];
      s.firmwareMajor = 2;
      s.firmwareMinor = i % 10;
      s.thresholdStep = 4 + i % 9;
      s.signalValue = 20 + (i * 7) % 60;
      s.receivedLevel = 60 + (i * 13) % 120;
      s.sweep = i % 5 == 1;
      if (i == 9) s.supplyState = 1;  // a receiver at the end of a long cable
    }
    line.push_back(s);
  }
  return line;
}

namespace detail {
namespace {

constexpr uint8_t kIdentify = 5, kQuery = 2, kWriteSettings = 3, kLineCommand = 0;
constexpr uint8_t kSubInfo = 2, kSubStatus = 3, kSubSettings = 3;
constexpr uint8_t kLineSetAddress = 0, kLineSetSpeed = 1, kLineResetAddress = 3;
constexpr uint8_t kBroadcast = 255;
constexpr int kTransmitter = 32;
constexpr double kSweepPeriod = 10.0;  // seconds for one rise and fall

// A frame decoded by Respond. An identify frame fills only address; an 8-byte frame also fills
// command, sub and four argument bytes.
struct Request {
  bool identify = false;
  uint8_t address = 0, command = 0, sub = 0;
  std::array<uint8_t, 4> arg{};
  bool ExtraArgsZero() const { return arg[1] == 0 && arg[2] == 0 && arg[3] == 0; }
};

using Reply = std::array<uint8_t, 8>;

// The layout is address, letter, sub, four data bytes, then the CRC of the first seven. Data
// values are cut to their low 8 bits by the casts.
Reply MakeReply(int address, uint8_t letter, uint8_t sub, int d0, int d1, int d2, int d3) {
  Reply r{static_cast<uint8_t>(address), letter, sub, static_cast<uint8_t>(d0), static_cast<uint8_t>(d1),
          static_cast<uint8_t>(d2), static_cast<uint8_t>(d3), 0};
  r[7] = Crc8(r.data(), 7);
  return r;
}

// Rises from 0 to top over half the period and falls back over the other half. For seconds 2.5 the
// phase is 0.5, giving 100 of 200; at 7.5 the phase is 1.5 and mirrors to 0.5, also 100; at 5 it
// reaches top.
int Triangle(double seconds, int top) {
  const double phase = std::fmod(seconds, kSweepPeriod) / (kSweepPeriod / 2);
  return static_cast<int>(std::lround((phase <= 1 ? phase : 2 - phase) * top));
}

uint8_t SettingsByte(const SimSensor& s) {
  // Bit layout: mode in bits 7-6, speed range (clamped to 2) in bits 5-4, step in bits 3-0. Mode 1
  // with step 5 gives 0x45.
  return static_cast<uint8_t>((s.mode & 3) << 6 | (std::clamp(s.speedRange, 0, 2) & 3) << 4 |
                              (s.thresholdStep & 15));
}

// The signal value the sensor measures now.
int CurrentSignal(const SimSensor& s, double seconds) {
  // A walk overrides the sweep. With signalValue 40, walkPeak 200 and walkSteps 4, walkPos 0..4
  // gives 40, 80, 120, 160, 200, and walkPos 5..8 comes back down through 160 to 40.
  if (s.walkPos >= 0 && s.walkSteps > 0) {
    const int up = s.walkPos <= s.walkSteps ? s.walkPos : 2 * s.walkSteps - s.walkPos;
    return s.signalValue + (s.walkPeak - s.signalValue) * up / s.walkSteps;
  }
  return s.sweep ? Triangle(seconds, 200) : s.signalValue;
}

// A moving signal raises and clears the alarm by the receiver's threshold;
// a still one reports the alarm as set.
bool CurrentAlarm(const SimSensor& s, double seconds) {
  // A sensor counts as moving here whenever walkPos >= 0 or sweep is on, even if walkSteps is 0.
  if (s.walkPos >= 0 || s.sweep) return SignalPassesThreshold(s.thresholdStep, CurrentSignal(s, seconds));
  return s.alarm;
}

// The reply of one sensor to a request addressed to it, after the sensor has done
// what the request asks. Nothing when the sensor does not understand the request.
std::optional<Reply> Answer(SimSensor& s, const Request& q, double seconds) {
  const bool transmitter = s.typeCode == kTransmitter;
  const int address = s.address;
  // Identify is answered ahead of every command check and carries the type code; Damage still
  // applies to it.
  if (q.identify) return MakeReply(address, 'F', 0, s.typeCode, 0, 0, 0);

  switch (q.command) {
    case kQuery:
      if (!q.ExtraArgsZero()) return std::nullopt;
      if (q.sub == kSubInfo && q.arg[0] == 0)
        return MakeReply(address, 'B', q.sub, s.firmwareMajor, s.firmwareMinor, 0, s.hardwareVariant);
      // arg[0] selects the value: 0 returns the signal and 1 returns the received level. A
      // transmitter answers either one with just its letter.
      if (q.sub == kSubStatus && q.arg[0] <= 1) {
        if (transmitter) return MakeReply(address, 'B', q.sub, 0, s.letter & 7, 0, 0);
        const bool level = q.arg[0] == 1;
        const int value = level ? (s.sweep ? Triangle(seconds, 255) : s.receivedLevel) : CurrentSignal(s, seconds);
        const bool alarm = CurrentAlarm(s, seconds);
        // Status byte layout: supply state in bits 7-6, the level flag in bit 5, the alarm in bit
        // 3 and the letter in bits 2-0.
        const int b = (s.supplyState & 3) << 6 | (level ? 1 : 0) << 5 | (alarm ? 1 : 0) << 3 | (s.letter & 7);
        // Only signal queries advance the walk, and only after value has been taken, so each reply
        // reports the current step. With walkSteps 4, the reply at walkPos 8 reports the start
        // value again, then walkPos becomes 9 and resets to -1.
        if (!level && s.walkPos >= 0 && ++s.walkPos > 2 * s.walkSteps) s.walkPos = -1;  // the walk moves on
        return MakeReply(address, 'B', q.sub, SettingsByte(s), b, value, s.supplyRaw);
      }
      return std::nullopt;

    case kWriteSettings:
      if (q.sub != kSubSettings || q.arg[2] != 0 || q.arg[3] != 0) return std::nullopt;
      // NoEcho answers in the write-reply format but with the settings already held, adding 0x80
      // for receivers of compatibility models.
      if (s.fault == Fault::NoEcho)
        return MakeReply(address, 'C', q.sub, transmitter ? 0 : SettingsByte(s),
                         s.letter | (!transmitter && IsCompatibilityModel(s.typeCode) ? 0x80 : 0), 0, 0);
      // The letter keeps only its low 3 bits; a transmitter takes nothing from the write except
      // the letter.
      s.letter = q.arg[1] & 7;
      if (transmitter) return MakeReply(address, 'C', q.sub, 0, s.letter, 0, 0);
      s.mode = q.arg[0] >> 6;
      // A speed range of 3 in the written byte is stored as 2.
      s.speedRange = std::min((q.arg[0] >> 4) & 3, 2);
      s.thresholdStep = q.arg[0] & 15;
      return MakeReply(address, 'C', q.sub, SettingsByte(s),
                       s.letter | (IsCompatibilityModel(s.typeCode) ? 0x80 : 0), 0, 0);

    case kLineCommand:
      if (!q.ExtraArgsZero()) return std::nullopt;
      if (q.sub == kLineSetAddress && q.arg[0] >= 1 && q.arg[0] <= 31) {
        // Only 1..31 is accepted. The reply uses address, which was captured before this
        // assignment.
        s.address = q.arg[0];  // the reply still comes from the old address
        return MakeReply(address, '@', q.sub, 0, 0, 0, 0);
      }
      if (q.sub == kLineResetAddress && q.arg[0] == 0) {
        s.address = 0;
        return MakeReply(address, '@', q.sub, 0, 0, 0, 0);
      }
      return std::nullopt;

    default:
      return std::nullopt;
  }
}

// Maps every reply letter to a different one, so BadLetter always changes the letter; any other
// byte becomes 'F'.
uint8_t WrongLetter(uint8_t letter) {
  switch (letter) {
    case 'F': return 'B';
    case 'B': return 'C';
    case 'C': return '@';
    default: return 'F';
  }
}

// The reply as the sensor's fault lets it reach the line.
std::optional<Transmission> Damage(const SimSensor& s, Reply r, std::mt19937& rng) {
  Transmission t;
  switch (s.fault) {
    case Fault::Silent:
      return std::nullopt;
    case Fault::BadCheck:
      // Flipping every bit guarantees the check byte no longer matches.
      r[7] ^= 0xFF;
      break;
    case Fault::BadLetter:
      r[1] = WrongLetter(r[1]);
      // The CRC is recomputed so that only the letter is wrong.
      r[7] = Crc8(r.data(), 7);
      break;
    case Fault::Noise: {
      std::uniform_int_distribution<int> byte(0, 255);
      // These random bytes come before the reply, because the reply is appended after the switch;
      // faultArg 0 or less gives 3 bytes.
      for (int i = 0, n = s.faultArg > 0 ? s.faultArg : 3; i < n; ++i)
        t.bytes.push_back(static_cast<uint8_t>(byte(rng)));
      break;
    }
    case Fault::Late:
      t.lateMs = std::max(s.faultArg, 0);
      break;
    case Fault::ByteWise:
      t.gapMs = std::max(s.faultArg, 0);
      break;
    case Fault::None:
    case Fault::Short:
    case Fault::NoEcho:
      break;
  }
  size_t keep = r.size();
  // Short keeps faultArg bytes when it is 1..7 and otherwise keeps 7, so the check byte is always
  // lost.
  if (s.fault == Fault::Short) keep = s.faultArg > 0 && s.faultArg < 8 ? static_cast<size_t>(s.faultArg) : 7;
  t.bytes.insert(t.bytes.end(), r.begin(), r.begin() + static_cast<std::ptrdiff_t>(keep));
  return t;
}

}  // namespace

int FrameAtFront(const std::vector<uint8_t>& b) {
  // A 3-byte identify frame is recognised when its second byte is the identify command and its
  // third is the CRC of the first two; this test runs before the 8-byte test. Otherwise 8 bytes
  // are needed, and a wrong CRC gives -1 so ReadLoop drops one byte and tries again.
  if (b.size() >= 3 && b[1] == kIdentify && b[2] == Crc8(b.data(), 2)) return 3;
  if (b.size() < 8) return 0;
  return Crc8(b.data(), 7) == b[7] ? 8 : -1;
}

int BaudOfCode(int code) {
  static constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 19200};
  // Codes outside 0..4 fall back to 1200.
  return code >= 0 && code < 5 ? kSpeeds[code] : 1200;
}

std::optional<Transmission> Respond(std::vector<SimSensor>& sensors, const std::vector<uint8_t>& frame,
                                    int baud, double seconds, std::mt19937& rng) {
  Request q;
  q.address = frame[0];
  // FrameAtFront only delivers frames of 3 or 8 bytes, so every other size is read as a full
  // request.
  if (frame.size() == 3) {
    q.identify = true;
  } else {
    q.command = frame[1];
    q.sub = frame[2];
    std::copy(frame.begin() + 3, frame.begin() + 7, q.arg.begin());
  }

  // Only sensors at the current line speed hear the broadcast and move to the new speed: code 3
  // moves them to 9600, and sensors at other speeds stay where they are.
  if (!q.identify && q.address == kBroadcast && q.command == kLineCommand && q.sub == kLineSetSpeed) {
    const int next = BaudOfCode(q.arg[0]);
    for (auto& s : sensors)
      if (s.baud == baud) s.baud = next;
    return std::nullopt;  // nobody answers a broadcast
  }

  // Every sensor at the address answers; overlapping replies OR together on the line.
  std::optional<Transmission> line;
  for (auto& s : sensors) {
    if (s.baud != baud || s.address != q.address) continue;
    const auto reply = Answer(s, q, seconds);
    if (!reply) continue;
    auto t = Damage(s, *reply, rng);
    if (!t) continue;
    if (!line) {
      line = std::move(t);
      continue;
    }
    // A shorter transmission is zero-padded before the OR, so 0x01 over 0x02 reads 0x03. The delay
    // and gap take the larger value of the colliding sensors.
    if (line->bytes.size() < t->bytes.size()) line->bytes.resize(t->bytes.size(), 0);
    for (size_t i = 0; i < t->bytes.size(); ++i) line->bytes[i] |= t->bytes[i];
    line->lateMs = std::max(line->lateMs, t->lateMs);
    line->gapMs = std::max(line->gapMs, t->gapMs);
  }
  return line;
}

bool IsCompatibilityModel(int typeCode) {
  // For these types a receiver's write reply sets 0x80 in the letter byte.
  return typeCode == 10 || (typeCode >= 16 && typeCode <= 19);
}

const char* KindName(int typeCode) {
  // The tests run in order, and any type code not matched falls through to "foreign".
  if (IsCompatibilityModel(typeCode)) return "compatibility";
  if (typeCode == 21 || typeCode == 22 || typeCode == 23 || typeCode == 31) return "b-series";
  if (typeCode == kTransmitter) return "transmitter";
  if (typeCode >= 33 && typeCode <= 37) return "unnamed";
  if (typeCode >= 41 && typeCode <= 45) return "a-series";
  return "foreign";
}

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::None: return "none";
    case Fault::Silent: return "silent";
    case Fault::BadCheck: return "badcheck";
    case Fault::BadLetter: return "badletter";
    case Fault::Short: return "short";
    case Fault::Noise: return "noise";
    case Fault::Late: return "late";
    case Fault::ByteWise: return "bytewise";
    case Fault::NoEcho: return "noecho";
  }
  // Reached only for a value outside the enumerators.
  return "none";
}

// Uppercase two-digit bytes separated by single spaces: {0x0A, 0xFF} gives "0A FF", and an empty
// vector gives "". buf holds two digits and the terminator.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace detail
}  // namespace veltsim
