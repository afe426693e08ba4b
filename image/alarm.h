// The alarm sound, synthesised: a calm two-tone alert as a PCM WAV file.
#pragma once

#include <QByteArray>

namespace velt {

constexpr int kAlarmRate = 22050;  // samples per second, mono, 16 bit

// The complete contents of Alarm1.wav (RIFF header included).
QByteArray alarmWav();

}  // namespace velt
