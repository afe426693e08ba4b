// Sine samples for the alignment tone: a steady tone or short beeps at a
// given repetition, with every start, stop and change of pitch smoothed so
// that the speaker never clicks (the phase runs on across changes, and the
// loudness moves to its new value over a few milliseconds).
//
// Thread contract: Set may be called from any thread at any time; Render
// and Silent are called by the one thread that feeds the sound device.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class ToneSynth {
public:
    static constexpr int kRampMs = 5;
    static constexpr int16_t kPeak = 9000; // well below full scale: a beeper, not an alarm

    explicit ToneSynth(int sampleRate);

    // pitchHz 0: silence. periodMs 0: a steady tone; else a beep of beepMs
    // at the start of every periodMs.
    void Set(int pitchHz, int periodMs, int beepMs);

    // Fills count mono samples.
    void Render(int16_t* out, size_t count);

    // Nothing sounds now and nothing is asked to.
    bool Silent() const;

    int sampleRate() const { return rate_; }

private:
    struct Params {
        int pitchHz = 0;
        int periodMs = 0;
        int beepMs = 0;
    };
    static uint64_t Pack(const Params& p);
    static Params Unpack(uint64_t v);

    const int rate_;
    std::atomic<uint64_t> params_{0};
    // Renderer's own state.
    double phase_ = 0;      // 0..1 of one sine cycle
    double gain_ = 0;       // 0..1
    double lastPitch_ = 0;  // the pitch last sounded, kept through a fade-out
    uint64_t position_ = 0; // samples since the current beep cycle began
};
