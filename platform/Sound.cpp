#include "platform/Sound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

SoundPlayer::~SoundPlayer() = default;

namespace {

class EffectPlayer : public SoundPlayer {
public:
    void PlayAsync(const QString& file) override
    {
        const QString path = QFileInfo(file).absoluteFilePath();
        if (!effect_ || path != path_) {
            effect_ = std::make_unique<QSoundEffect>();
            effect_->setSource(QUrl::fromLocalFile(path));
            path_ = path;
        }
        // Starting again while it plays restarts it; play() returns at once.
        effect_->play();
    }

private:
    std::unique_ptr<QSoundEffect> effect_;
    QString path_;
};

SoundPlayer* current = nullptr;

} // namespace

SoundPlayer& soundPlayer()
{
    static EffectPlayer fallback;
    return current ? *current : fallback;
}

void SetSoundPlayer(SoundPlayer* player)
{
    current = player;
}
