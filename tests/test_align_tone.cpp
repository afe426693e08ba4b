// The alignment tone's mapping from the received level.
#include <gtest/gtest.h>

#include "monitor/AlignTone.h"
#include "monitor/Levels.h"

namespace {

using Kind = AlignTone::Kind;

struct ToneCase {
    int level;
    Kind kind;
    int pitchHz;
    int periodMs;
};

// The band edges, where the sound changes its kind, and the far ends.
const ToneCase kToneCases[] = {
    {-5, Kind::Silent, 0, 0},
    {0, Kind::Silent, 0, 0},
    {10, Kind::Silent, 0, 0},     // no signal
    {11, Kind::Beeps, 385, 1000}, // just above no signal: slow beeps
    {30, Kind::Beeps, 480, 200},  // just below MIN: quick beeps
    {31, Kind::Steady, 485, 0},   // in range
    {139, Kind::Steady, 1025, 0},
    {140, Kind::Beeps, 1030, 200}, // just above MAX: quick beeps
    {153, Kind::Beeps, 1095, 1000},
    {200, Kind::Beeps, 1330, 1000}, // far above: slow, and highest
    {255, Kind::Beeps, 1605, 1000},
    {999, Kind::Beeps, 1605, 1000},
};

TEST(AlignTone, BandEdgesAndFarEnds)
{
    for (const ToneCase& c : kToneCases) {
        SCOPED_TRACE(c.level);
        const AlignTone tone = AlignToneForLevel(c.level);
        EXPECT_EQ(tone.kind, c.kind);
        EXPECT_EQ(tone.pitchHz, c.pitchHz);
        EXPECT_EQ(tone.periodMs, c.periodMs);
        if (c.kind == Kind::Beeps) {
            EXPECT_GT(tone.beepMs, 0);
            EXPECT_LT(tone.beepMs, tone.periodMs) << "a beep shorter than its period leaves a gap to hear";
        } else {
            EXPECT_EQ(tone.beepMs, 0);
        }
    }
}

// Over the whole scale: the tone follows the verdict bands of the alignment
// page, the pitch rises with every step of the level, and the beeps quicken
// toward the in-range band from both sides.
TEST(AlignTone, PitchRisesAndBeepsQuickenTowardTheBand)
{
    AlignTone previous;
    for (int level = 0; level <= 255; ++level) {
        SCOPED_TRACE(level);
        const AlignTone tone = AlignToneForLevel(level);
        switch (BandOfLevel(std::min(level, 153))) {
        case LevelBand::NoSignal: EXPECT_EQ(tone.kind, Kind::Silent); break;
        case LevelBand::InRange: EXPECT_EQ(tone.kind, Kind::Steady); break;
        case LevelBand::BelowMin:
            EXPECT_EQ(tone.kind, Kind::Beeps);
            if (previous.kind == Kind::Beeps) {
                EXPECT_LE(tone.periodMs, previous.periodMs);
            }
            break;
        case LevelBand::AboveMax:
            EXPECT_EQ(tone.kind, Kind::Beeps);
            if (previous.kind == Kind::Beeps) {
                EXPECT_GE(tone.periodMs, previous.periodMs);
            }
            break;
        }
        if (previous.kind != Kind::Silent) {
            EXPECT_GT(tone.pitchHz, previous.pitchHz);
        }
        previous = tone;
    }
}

} // namespace
