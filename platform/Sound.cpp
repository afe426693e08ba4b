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
    static SoundPlayer* Load()
    {
        const QDir dir(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {dir.filePath("libveltsound.so"),
                                         dir.filePath("../lib/veltconfig/libveltsound.so")}) {
            QLibrary module(candidate);
            if (!module.load())
                continue;
            using Factory = SoundPlayer* (*)();
            if (auto create = reinterpret_cast<Factory>(module.resolve("veltCreateSoundPlayer")))
                return create();
        }
        return nullptr;
    }

    bool tried_ = false;
    std::unique_ptr<SoundPlayer> player_;
};

SoundPlayer* current = nullptr;

} // namespace

SoundPlayer& soundPlayer()
{
    static ModulePlayer fallback;
    return current ? *current : fallback;
}

void SetSoundPlayer(SoundPlayer* player)
{
    current = player;
}
