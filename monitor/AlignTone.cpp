#include "monitor/AlignTone.h"

#include <algorithm>

#include "monitor/Levels.h"

namespace {

constexpr int kBeepMs = 70;
// Repetition from the far edge of a band (slow) to its edge at the in-range
// band (quick).
constexpr int kSlowPeriodMs = 1000;
constexpr int kQuickPeriodMs = 200;

// Level readings of the bands around the in-range band (see BandOfLevel).
constexpr int kLowestBelowMin = 11;
constexpr int kHighestBelowMin = 30;
constexpr int kLowestAboveMax = 140;
constexpr int kHighestAboveMax = 153;

// Pitch rises with the level: 330 Hz at no signal to 1095 Hz at 100 %,
// on up to 1605 Hz for the highest reading.
int PitchForLevel(int level)
{
    return 330 + 5 * std::clamp(level, 0, 255);
}

// Period for a distance 0..span from the in-range band.
int PeriodForDistance(int distance, int span)
{
    distance = std::clamp(distance, 0, span);
    return kQuickPeriodMs + (kSlowPeriodMs - kQuickPeriodMs) * distance / span;
}

} // namespace

AlignTone AlignToneForLevel(int receivedLevel)
{
    const int level = std::clamp(receivedLevel, 0, 255);
    AlignTone tone;
    switch (BandOfLevel(std::min(level, kHighestAboveMax))) {
    case LevelBand::NoSignal:
        return tone;
    case LevelBand::InRange:
        tone.kind = AlignTone::Kind::Steady;
        tone.pitchHz = PitchForLevel(level);
        return tone;
    case LevelBand::BelowMin:
        tone.periodMs = PeriodForDistance(kHighestBelowMin - level, kHighestBelowMin - kLowestBelowMin);
        break;
    case LevelBand::AboveMax:
        tone.periodMs = PeriodForDistance(level - kLowestAboveMax, kHighestAboveMax - kLowestAboveMax);
        break;
    }
    tone.kind = AlignTone::Kind::Beeps;
    tone.pitchHz = PitchForLevel(level);
    tone.beepMs = kBeepMs;
    return tone;
}
