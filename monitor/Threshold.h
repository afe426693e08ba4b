// The alarm threshold of a receiver as the gauges draw it: a plain header,
// free of Qt, shared by the indication, the signal history and the
// simulated line.
//
// The threshold step T (0..15) stands for the threshold value (T + 10) × 0.1
// (1.0 .. 2.5, single precision). The gauge shows a signal s as the progress
// 2.2 ÷ value × s (truncated) on a scale of 154, and its threshold line sits
// at 2.2 ÷ 3 of the gauge's height. A signal passes the threshold when its
// progress reaches that line.
#pragma once

constexpr int GaugeMaximum = 154;
constexpr double ThresholdLineProgress = GaugeMaximum * 2.2 / 3.0;

inline float ThresholdValue(int step)
{
    return static_cast<float>(step + 10) * 0.1f;
}

// Gauge progress for a threshold step and signal value (step 1 and signal
// 10 give 19, not 20: 1.1 is not exact in single precision).
inline int GaugeProgress(int step, int signalValue)
{
    return static_cast<int>(2.2 / static_cast<double>(ThresholdValue(step)) * signalValue);
}

inline bool SignalPassesThreshold(int step, int signalValue)
{
    return GaugeProgress(step, signalValue) >= ThresholdLineProgress;
}

// The least signal value (0..255) that passes the threshold of a step; 256
// when none does.
inline int ThresholdSignal(int step)
{
    for (int s = 0; s <= 255; ++s)
        if (SignalPassesThreshold(step, s))
            return s;
    return 256;
}
