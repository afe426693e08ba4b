// The indication arithmetic: gauge, sliders, level percentage, lit bars,
// verdict bands, bar places and the letter byte of settings writes.
#include <gtest/gtest.h>

#include "monitor/Levels.h"

namespace {

TEST(Levels, GaugeProgressUsesTheSinglePrecisionThreshold)
{
    struct Case { int step, signal, progress; };
    const Case cases[] = {
        {1, 10, 19},     // 1.1 is not exact in single precision: 19, not 20
        {0, 70, 154},    // the gauge's maximum
        {15, 70, 61},
        {0, 0, 0},
        {5, 100, 146},
        {10, 255, 280},  // above the maximum: the gauge draws it full
    };
    // Step and signal are printed on failure to name the case.
    for (const auto& c : cases)
        EXPECT_EQ(GaugeProgress(c.step, c.signal), c.progress) << c.step << " " << c.signal;
}

TEST(Levels, SliderPlaces)
{
    const int top = 51, height = 380, slider = 16;
    // Step 0 sits 13 below the top and step 14 sits 321 below it: 308 over 14 steps is 22 per
    // step. Step 15 would follow at 343 but is pinned to the bottom, 380 − 16 = 364.
    EXPECT_EQ(SliderTopForStep(0, top, height, slider), top + 13);
    EXPECT_EQ(SliderTopForStep(14, top, height, slider), top + 321);
    EXPECT_EQ(SliderTopForStep(15, top, height, slider), top + height - slider);
}

TEST(Levels, PercentBarsAndBands)
{
    struct Case { int level, percent, bars; LevelBand band; };
    // Bands by level: NoSignal up to 10, BelowMin 11–30, InRange 31–139, AboveMax from 140. The
    // percentages match level × 100 / 153 rounded down, e.g. 140 gives 91.5, so 91. Level 0 still
    // lights one bar, and 152 and up light all 80.
    const Case cases[] = {
        {0, 0, 1, LevelBand::NoSignal},     {1, 0, 1, LevelBand::NoSignal},
        {8, 5, 5, LevelBand::NoSignal},     {9, 5, 5, LevelBand::NoSignal},
        {10, 6, 6, LevelBand::NoSignal},    {11, 7, 7, LevelBand::BelowMin},
        {12, 7, 7, LevelBand::BelowMin},    {30, 19, 16, LevelBand::BelowMin},
        {31, 20, 17, LevelBand::InRange},   {127, 83, 65, LevelBand::InRange},
        {128, 83, 65, LevelBand::InRange},  {129, 84, 66, LevelBand::InRange},
        {130, 84, 67, LevelBand::InRange},  {131, 85, 67, LevelBand::InRange},
        {132, 86, 68, LevelBand::InRange},  {133, 86, 68, LevelBand::InRange},
        {134, 87, 69, LevelBand::InRange},  {135, 88, 70, LevelBand::InRange},
        {136, 88, 71, LevelBand::InRange},  {137, 89, 71, LevelBand::InRange},
        {139, 90, 72, LevelBand::InRange},  {140, 91, 73, LevelBand::AboveMax},
        {146, 95, 76, LevelBand::AboveMax}, {147, 96, 76, LevelBand::AboveMax},
        {148, 96, 77, LevelBand::AboveMax}, {149, 97, 78, LevelBand::AboveMax},
        {150, 98, 79, LevelBand::AboveMax}, {151, 98, 79, LevelBand::AboveMax},
        {152, 99, 80, LevelBand::AboveMax}, {153, 100, 80, LevelBand::AboveMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelPercent(c.level), c.percent);
        EXPECT_EQ(LitBars(c.level), c.bars);
        EXPECT_EQ(BandOfLevel(c.level), c.band);
    }
    // The percentage is not capped: 200 gives 130.
    EXPECT_EQ(LevelPercent(200), 130);
    // The staircase never steps back.
    for (int level = 1; level <= 153; ++level)
        EXPECT_GE(LitBars(level), LitBars(level - 1)) << level;
}

TEST(Levels, BarsStandInTheOrderTheyWereMade)
{
    struct Case { int place, name; };
    // Places 1 to 80 map to bar names in a non-linear order (2 → 10, 12 → 2), places 70 to 80 keep
    // their own number, and 0 or 81 give 0.
    const Case cases[] = {{1, 1}, {2, 10}, {11, 19}, {12, 2}, {13, 20}, {66, 69}, {67, 7}, {68, 8}, {69, 9},
                          {70, 70}, {80, 80}, {0, 0}, {81, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelBarName(c.place), c.name) << c.place;
    // Eighty places each marking a name from 1 to 80 with none missing means the mapping uses
    // every name exactly once.
    std::vector<bool> seen(81, false);
    for (int place = 1; place <= 80; ++place)
        seen[static_cast<size_t>(LevelBarName(place))] = true;
    for (int name = 1; name <= 80; ++name)
        EXPECT_TRUE(seen[static_cast<size_t>(name)]) << name;
}

TEST(Levels, SpeedTexts)
{
    // Speed codes 0 to 2 have a range text; code 3 has none.
    EXPECT_EQ(SpeedRangeText(0), "0.1..10");
    EXPECT_EQ(SpeedRangeText(1), "0.1..4");
    EXPECT_EQ(SpeedRangeText(2), "0.1..1");
    EXPECT_TRUE(SpeedRangeText(3).isEmpty());
}

} // namespace
