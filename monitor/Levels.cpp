/*
 * Maps raw sensor readings to what the window draws, through pure formulas and lookups with no
 * shared state apart from one table built once. The poll indication and the overview tiles call
 * them on every reading.
 */
#include "monitor/Levels.h"

#include <array>

#include "link/Dev.h"

QString SpeedRangeText(int speed)
{
    switch (speed) {
    case 0: return QStringLiteral("0.1..10");
    case 1: return QStringLiteral("0.1..4");
    case 2: return QStringLiteral("0.1..1");
    default: return {};
    }
}

int SliderTopForStep(int step, int gaugeTop, int gaugeHeight, int sliderHeight)
{
    if (step == 15)
        return gaugeTop + gaugeHeight - sliderHeight;
    // Step 3 gives gaugeTop + 13 + 66 = gaugeTop + 79; only step 15 depends on the heights.
    return gaugeTop + 13 + 22 * step;
}

int LevelPercent(int receivedLevel)
{
    // Integer division truncates: level 76 gives 7600 / 153 = 49.
    return receivedLevel * 100 / 153;
}

int LitBars(int level)
{
    // The mapping never decreases: level 0 lights 1 bar, 10 lights 6, 11 lights 7, 129 lights 66,
    // 134 lights 69, 147 lights 76, and 152 and above light all 80.
    if (level <= 9)
        return level / 2 + 1;
    if (level == 10)
        return 6;
    if (level <= 129)
        return (level + 3) / 2;
    if (level <= 133)
        return (level + 4) / 2;
    if (level == 134)
        return 69;
    if (level == 135)
        return 70;
    if (level <= 147)
        return (level + 6) / 2;
    if (level == 148)
        return 77;
    if (level == 149)
        return 78;
    if (level <= 151)
        return 79;
    return 80;
}

LevelBand BandOfLevel(int level)
{
    if (level <= 10)
        return LevelBand::NoSignal;
    if (level <= 30)
        return LevelBand::BelowMin;
    if (level <= 139)
        return LevelBand::InRange;
    return LevelBand::AboveMax;
}

int LevelBarName(int place)
{
    // Built once in the order bar 1, 10–19, 2, 20–29 and so on to 6, 60–69, then 7, 8, 9 and
    // 70–80, 80 names in all. Place 2 is bar 10 and place 12 is bar 2.
    static const std::array<int, 80> order = [] {
        std::array<int, 80> o{};
        size_t i = 0;
        for (int tens = 1; tens <= 6; ++tens) {
            o[i++] = tens;
            for (int unit = 0; unit <= 9; ++unit)
                o[i++] = tens * 10 + unit;
        }
        for (int n : {7, 8, 9})
            o[i++] = n;
        for (int n = 70; n <= 80; ++n)
            o[i++] = n;
        return o;
    }();
    // Outside 1..80 it returns 0, which names no bar.
    if (place < 1 || place > 80)
        return 0;
    return order[static_cast<size_t>(place - 1)];
}
