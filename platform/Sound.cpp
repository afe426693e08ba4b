#include "platform/Sound.h"

#include "platform/Modules.h"
#include "platform/Tone.h"

#include <memory>

namespace {

// Loads the sound module at the first sound; without it, sounds are skipped.
class ModulePlayer : public SoundPlayer {
public:
    void PlayAsync(const QString& file) override
    {
        if (!tried_) {
            tried_ = true;
            player_.reset(Load());
        }
        if (player_)
            player_->PlayAsync(file);
    }

private:
    static SoundPlayer* Load() { return LoadSoundModule(nullptr); }

    bool tried_ = false;
    std::unique_ptr<SoundPlayer> player_;
};

// Loads the tone player from the sound module at the first tone; without
// the module there is no sound output to offer.
class ModuleTonePlayer : public TonePlayer {
public:
    bool Available() override { return player() && player_->Available(); }
    void Play(int pitchHz, int periodMs, int beepMs) override
    {
        if (player())
            player_->Play(pitchHz, periodMs, beepMs);
    }
    void Stop() override
    {
        // Nothing to stop before anything played.
        if (player_)
            player_->Stop();
    }

private:
    TonePlayer* player()
    {
        if (!tried_) {
            tried_ = true;
            using Factory = TonePlayer* (*)();
            if (auto create = reinterpret_cast<Factory>(ResolveInModule(QStringLiteral("libveltsound.so"), "veltCreateTonePlayer")))
                player_.reset(create());
        }
        return player_.get();
    }

    bool tried_ = false;
    std::unique_ptr<TonePlayer> player_;
};

SoundPlayer* current = nullptr;
TonePlayer* currentTone = nullptr;

} // namespace

SoundPlayer* LoadSoundModule(QString* path)
{
    using Factory = SoundPlayer* (*)();
    auto create = reinterpret_cast<Factory>(ResolveInModule(QStringLiteral("libveltsound.so"), "veltCreateSoundPlayer", path));
    return create ? create() : nullptr;
}

TonePlayer& tonePlayer()
{
    static ModuleTonePlayer fallback;
    return currentTone ? *currentTone : fallback;
}

void SetTonePlayer(TonePlayer* player)
{
    currentTone = player;
}

SoundPlayer& soundPlayer()
{
    static ModulePlayer fallback;
    return current ? *current : fallback;
}

void SetSoundPlayer(SoundPlayer* player)
{
    current = player;
}
