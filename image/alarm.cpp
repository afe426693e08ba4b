/*
 * Synthesises the alarm as 16-bit mono PCM at kAlarmRate and wraps it in a 44-byte RIFF/WAVE
 * header. samples() lays the six tones of kTones end to end, each faded in and out at its edges,
 * and alarmWav() writes the header fields and then every sample little-endian through put16 and
 * put32.
 */
#include "alarm.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace velt {
namespace {

constexpr double kToneSeconds = 0.150;
constexpr double kFadeSeconds = 0.005;
constexpr double kAmplitude = 0.40;  // of full scale
constexpr double kTones[] = {880.0, 660.0, 880.0, 660.0, 880.0, 660.0};  // 0.9 s

void put16(QByteArray& out, std::uint16_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::vector<std::int16_t> samples() {
  std::vector<std::int16_t> pcm;
  const int nTones = static_cast<int>(std::size(kTones));
  // lround(0.005 * 22050) = lround(110.25) gives a fade of 110 samples at each end of a tone.
  const int fade = static_cast<int>(std::lround(kFadeSeconds * kAlarmRate));
  for (int t = 0; t < nTones; ++t) {
    // Tone boundaries on whole samples, computed from the start so the
    // total length is exact.
    const long begin = std::lround(t * kToneSeconds * kAlarmRate);
    const long end = std::lround((t + 1) * kToneSeconds * kAlarmRate);
    const long n = end - begin;
    for (long i = 0; i < n; ++i) {
      // Raised-cosine fade in and out, so each tone starts and stops at zero.
      double gain = 1.0;
      // The distance to the nearer end of the tone; the first and last sample get 0, so gain 0 and
      // a zero sample.
      const long fromEdge = std::min(i, n - 1 - i);
      if (fromEdge < fade)
        gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(fromEdge) / fade);
      const double v = kAmplitude * gain *
                       std::sin(2.0 * std::numbers::pi * kTones[t] * double(i) / kAlarmRate);
      // The peak is 0.40 * 32767, about 13107, so the rounded value always fits in int16.
      pcm.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
    }
  }
  return pcm;
}

}  // namespace

QByteArray alarmWav() {
  const std::vector<std::int16_t> pcm = samples();
  const std::uint16_t channels = 1, bits = 16;
  // 1 channel * 16 bits / 8 = 2 bytes per sample frame.
  const std::uint16_t blockAlign = channels * bits / 8;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size()) * blockAlign;

  QByteArray out;
  out.reserve(44 + static_cast<int>(dataBytes));
  out.append("RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and
  // 8 for the data header, hence 36 + dataBytes.
  put32(out, 36 + dataBytes);
  out.append("WAVE", 4);
  out.append("fmt ", 4);
  put32(out, 16);             // size of the fmt chunk
  put16(out, 1);              // PCM
  put16(out, channels);
  put32(out, kAlarmRate);
  put32(out, kAlarmRate * blockAlign);  // bytes per second
  put16(out, blockAlign);
  put16(out, bits);
  out.append("data", 4);
  put32(out, dataBytes);
  // The cast keeps the two's-complement bits, so negative samples come out as the signed
  // little-endian PCM the header declares.
  for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace velt
