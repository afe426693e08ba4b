// Playing a wave file without waiting for it, behind an interface that tests
// can replace. A missing or unplayable file, or a machine without a sound
// device, is silently passed over: the call never blocks and never fails.
//
// The default player lives in a module of its own (Qt Multimedia and the
// system's sound stack behind it), loaded at the first sound, so that the
// window starts without them.
#pragma once

#include <QString>

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void PlayAsync(const QString& file) = 0;
};

SoundPlayer& soundPlayer();
// nullptr restores the default player.
void SetSoundPlayer(SoundPlayer* player);

// Loads the sound module (found as Modules.h says) and makes a player of it (owned by the
// caller); *path (if given) receives the module's path. nullptr without it.
SoundPlayer* LoadSoundModule(QString* path);

// The module's entry point: a new player, owned by the caller.
extern "C" SoundPlayer* veltCreateSoundPlayer();
