#include "platform/Sound.h"

#include "platform/Tone.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <memory>

namespace {

QFunctionPointer ResolveInSoundModule(const char* symbol, QString* path);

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
            if (auto create = reinterpret_cast<Factory>(ResolveInSoundModule("veltCreateTonePlayer", nullptr)))
                player_.reset(create());
        }
        return player_.get();
    }

    bool tried_ = false;
    std::unique_ptr<TonePlayer> player_;
};

SoundPlayer* current = nullptr;
TonePlayer* currentTone = nullptr;

// The address of an entry point of the sound module, found beside the
// program or in <program's dir>/../lib/veltconfig; the module stays loaded.
QFunctionPointer ResolveInSoundModule(const char* symbol, QString* path)
{
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {dir.filePath("libveltsound.so"),
                                     QDir::cleanPath(dir.filePath("../lib/veltconfig/libveltsound.so"))}) {
        QLibrary module(candidate);
        if (!module.load())
            continue;
        if (QFunctionPointer entry = module.resolve(symbol)) {
            if (path)
                *path = candidate;
            return entry;
        }
    }
    return nullptr;
}

} // namespace

SoundPlayer* LoadSoundModule(QString* path)
{
    using Factory = SoundPlayer* (*)();
    auto create = reinterpret_cast<Factory>(ResolveInSoundModule("veltCreateSoundPlayer", path));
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
