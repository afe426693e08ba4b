#include "platform/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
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

SoundPlayer* current = nullptr;

} // namespace

SoundPlayer* LoadSoundModule(QString* path)
{
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {dir.filePath("libveltsound.so"),
                                     QDir::cleanPath(dir.filePath("../lib/veltconfig/libveltsound.so"))}) {
        QLibrary module(candidate);
        if (!module.load())
            continue;
        using Factory = SoundPlayer* (*)();
        if (auto create = reinterpret_cast<Factory>(module.resolve("veltCreateSoundPlayer"))) {
            if (path)
                *path = candidate;
            return create();
        }
    }
    return nullptr;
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
