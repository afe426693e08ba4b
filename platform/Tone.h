// The alignment tone on the sound device, behind an interface that tests can
// replace. The default player lives in the sound module (see Sound.h), loaded
// at the first tone, so that the window starts without Qt Multimedia.
//
// Thread contract: every call is made on the window thread and returns at
// once; the samples are made and handed to the sound device on a thread of
// the player's own, so a slow or absent device never holds the window or a
// poll.
#pragma once

class TonePlayer {
public:
    virtual ~TonePlayer() = default;
    // False when the machine has no sound output: then Play does nothing.
    virtual bool Available() = 0;
    // pitchHz 0: silence; periodMs 0: a steady tone; else a beep of beepMs
    // at the start of every periodMs. A change takes effect within a few
    // milliseconds and without a click.
    virtual void Play(int pitchHz, int periodMs, int beepMs) = 0;
    // Fades out and lets the device go.
    virtual void Stop() = 0;
};

TonePlayer& tonePlayer();
// nullptr restores the default player.
void SetTonePlayer(TonePlayer* player);

// The module's entry point: a new player, owned by the caller.
extern "C" TonePlayer* veltCreateTonePlayer();
