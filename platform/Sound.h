// Playing a wave file without waiting for it, behind an interface that tests
// can replace. A missing or unplayable file, or a machine without a sound
// device, is silently passed over: the call never blocks and never fails.
#pragma once

#include <QString>

class SoundPlayer {
public:
    virtual ~SoundPlayer();
    virtual void PlayAsync(const QString& file) = 0;
};

SoundPlayer& soundPlayer();
// nullptr restores the default player.
void SetSoundPlayer(SoundPlayer* player);
