// The arithmetic of the indication: threshold gauge, slider places, level
// percentage, lit bars and verdict bands. Pure functions, no widgets.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "monitor/Threshold.h"

// "0.1..10", "0.1..4", "0.1..1" for speed ranges 0, 1, 2; empty otherwise.
QString SpeedRangeText(int speed);
// Top of a threshold slider for step T on a gauge: flush with the gauge's
// bottom end for step 15, else 13 + 22 × T below the gauge's top.
int SliderTopForStep(int step, int gaugeTop, int gaugeHeight, int sliderHeight);
// GaugeProgress and the threshold arithmetic: monitor/Threshold.h.
// Received level as a percentage of 153, truncated.
int LevelPercent(int receivedLevel);
// Number of alignment bars lit for a received level 0..153.
int LitBars(int receivedLevel);

enum class LevelBand { NoSignal, BelowMin, InRange, AboveMax };
LevelBand BandOfLevel(int receivedLevel);

// The number N of the bar "shUstN" that stands at place 1..80 of the
// alignment page: the bars were made in the order of their names as text.
int LevelBarName(int place);

