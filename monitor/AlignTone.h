// The alignment tone: how the received level sounds while the installer turns
// the antenna. Below the in-range band a short beep repeats faster as the
// level climbs toward the band; inside the band the tone is steady; above it
// the beeps slow down again the further the level overshoots; no signal is
// silence. The pitch rises with the level everywhere, so the ear hears the
// direction of a turn at once. A pure function, no sound device involved.
#pragma once

struct AlignTone {
    enum class Kind { Silent, Beeps, Steady };
    Kind kind = Kind::Silent;
    int pitchHz = 0;  // frequency of the tone; 0 when silent
    int periodMs = 0; // Beeps: from the start of one beep to the next
    int beepMs = 0;   // Beeps: how long each beep sounds

    bool operator==(const AlignTone&) const = default;
};

// The tone for a received level (0..255 as the sensor reports it; levels
// past 153 read as more than 100 % and sound as far above the band).
AlignTone AlignToneForLevel(int receivedLevel);
