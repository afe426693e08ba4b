// The alignment tone's samples: the right pitch and rhythm, and no click at
// a start, a stop or a change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/ToneSynth.h"

namespace {

constexpr int kRate = 48000;

std::vector<int16_t> Render(ToneSynth& synth, int ms)
{
    std::vector<int16_t> samples(static_cast<size_t>(kRate / 1000 * ms));
    // In odd-sized pieces, as a sound device asks for them.
    for (size_t done = 0; done < samples.size();) {
        const size_t piece = std::min<size_t>(samples.size() - done, 997);
        synth.Render(samples.data() + done, piece);
        done += piece;
    }
    return samples;
}

int RisingZeroCrossings(const std::vector<int16_t>& s)
{
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

// Starts of the sounding stretches (runs of non-zero samples after at
// least a millisecond of silence).
std::vector<size_t> Onsets(const std::vector<int16_t>& s)
{
    std::vector<size_t> onsets;
    size_t quiet = kRate;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) {
            ++quiet;
            continue;
        }
        if (quiet >= kRate / 1000)
            onsets.push_back(i);
        quiet = 0;
    }
    return onsets;
}

// A click is a jump between two samples that the sine itself never makes.
int LargestStep(const std::vector<int16_t>& s)
{
    int largest = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

int SineStepLimit(int pitchHz)
{
    // The steepest step of a full-scale sine, plus the ramp's own share and
    // rounding.
    return static_cast<int>(ToneSynth::kPeak * 2 * M_PI * pitchHz / kRate) + 8;
}

TEST(ToneSynth, SteadyToneHasItsPitch)
{
    for (int pitch : {330, 485, 1095}) {
        SCOPED_TRACE(pitch);
        ToneSynth synth(kRate);
        synth.Set(pitch, 0, 0);
        const auto s = Render(synth, 1000);
        EXPECT_NEAR(RisingZeroCrossings(s), pitch, 2);
        EXPECT_GT(*std::max_element(s.begin(), s.end()), ToneSynth::kPeak * 9 / 10);
    }
}

TEST(ToneSynth, BeepsRepeatAtTheirPeriodWithSilenceBetween)
{
    ToneSynth synth(kRate);
    synth.Set(600, 200, 70);
    const auto s = Render(synth, 1000);
    const auto onsets = Onsets(s);
    ASSERT_EQ(onsets.size(), 5u);
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_EQ(onsets[i] - onsets[i - 1], size_t(kRate / 5));
    // Each beep sounds for its 70 ms and no longer.
    size_t sounding = 0;
    for (size_t i = onsets[1]; i < onsets[2]; ++i)
        sounding += s[i] != 0;
    EXPECT_LE(sounding, size_t(kRate * 70 / 1000));
    EXPECT_GT(sounding, size_t(kRate * 55 / 1000));
}

TEST(ToneSynth, NoClickAtStartChangeOrStop)
{
    ToneSynth synth(kRate);
    std::vector<int16_t> all;
    const auto append = [&](int ms) {
        const auto s = Render(synth, ms);
        all.insert(all.end(), s.begin(), s.end());
    };
    append(10); // silence
    synth.Set(500, 0, 0);
    append(37); // a start in the middle of a sine cycle
    synth.Set(1200, 0, 0);
    append(23); // a jump in pitch
    synth.Set(800, 150, 70);
    append(400); // over to beeps
    synth.Set(1300, 0, 0);
    append(19);
    synth.Set(0, 0, 0);
    append(20); // and away
    EXPECT_LE(LargestStep(all), SineStepLimit(1300));
    EXPECT_TRUE(synth.Silent());
    EXPECT_EQ(all.back(), 0);
}

TEST(ToneSynth, StopFadesOutWithinTheRamp)
{
    ToneSynth synth(kRate);
    synth.Set(700, 0, 0);
    Render(synth, 50);
    EXPECT_FALSE(synth.Silent());
    synth.Set(0, 0, 0);
    const auto s = Render(synth, ToneSynth::kRampMs + 1);
    EXPECT_TRUE(synth.Silent());
    const auto firstMs = s.begin() + kRate / 1000;
    EXPECT_GT(*std::max_element(s.begin(), firstMs), 0) << "the tone fades rather than stopping dead";
    for (size_t i = kRate / 1000 * ToneSynth::kRampMs; i < s.size(); ++i)
        EXPECT_EQ(s[i], 0);
}

} // namespace
