/*
 * Makes a mono sine tone that is either steady or beeps within a repeating period. Set and Render
 * share the settings through one atomic 64-bit word, so Render never sees half of a change. The
 * gain ramps linearly toward on or off, and the phase runs on across calls and pitch changes, so
 * that no change clicks.
 */
#include "platform/ToneSynth.h"

#include <algorithm>
#include <cmath>

ToneSynth::ToneSynth(int sampleRate) : rate_(std::max(sampleRate, 1000)) {}

uint64_t ToneSynth::Pack(const Params& p)
{
    // Clamping each field to 21 bits stops it spilling into the next; three fields fill 63 bits.
    const auto field = [](int v) { return static_cast<uint64_t>(std::clamp(v, 0, 0x1FFFFF)); };
    return field(p.pitchHz) | field(p.periodMs) << 21 | field(p.beepMs) << 42;
}

ToneSynth::Params ToneSynth::Unpack(uint64_t v)
{
    Params p;
    p.pitchHz = static_cast<int>(v & 0x1FFFFF);
    p.periodMs = static_cast<int>((v >> 21) & 0x1FFFFF);
    p.beepMs = static_cast<int>((v >> 42) & 0x1FFFFF);
    return p;
}

void ToneSynth::Set(int pitchHz, int periodMs, int beepMs)
{
    Params p;
    // The pitch stays below half the rate, and the beep never outlasts its period.
    p.pitchHz = std::clamp(pitchHz, 0, rate_ / 2 - 1);
    p.periodMs = std::max(periodMs, 0);
    p.beepMs = std::clamp(beepMs, 0, p.periodMs);
    params_.store(Pack(p), std::memory_order_relaxed);
}

void ToneSynth::Render(int16_t* out, size_t count)
{
    constexpr double kTwoPi = 6.283185307179586;
    const Params p = Unpack(params_.load(std::memory_order_relaxed));
    const double step = 1.0 / (kRampMs * rate_ / 1000.0);
    // For example, 500 ms at 48000 samples per second makes a period of 24000 samples.
    const uint64_t period = static_cast<uint64_t>(p.periodMs) * rate_ / 1000;
    const uint64_t beep = static_cast<uint64_t>(p.beepMs) * rate_ / 1000;
    if (p.pitchHz > 0)
        lastPitch_ = p.pitchHz;
    for (size_t i = 0; i < count; ++i) {
        bool on = p.pitchHz > 0;
        if (on && period > 0) {
            if (position_ >= period)
                position_ = 0;
            // The beep ends one ramp early, so that it has faded out before
            // its time is up.
            on = position_ + static_cast<uint64_t>(1.0 / step) < beep;
            ++position_;
        } else {
            // Resetting the position here makes the next beeping start at the start of a beep.
            position_ = 0;
        }
        const double target = on ? 1.0 : 0.0;
        if (gain_ < target)
            gain_ = std::min(target, gain_ + step);
        else if (gain_ > target)
            gain_ = std::max(target, gain_ - step);
        out[i] = static_cast<int16_t>(std::lround(kPeak * gain_ * std::sin(kTwoPi * phase_)));
        // lastPitch_ keeps the sine running while it fades after pitch 0, and the floor keeps the
        // phase in [0, 1).
        phase_ += lastPitch_ / rate_;
        phase_ -= std::floor(phase_);
    }
}

bool ToneSynth::Silent() const
{
    // Both checks are needed, because a new tone set during a fade-out must not count as silence.
    return gain_ == 0 && Unpack(params_.load(std::memory_order_relaxed)).pitchHz == 0;
}
