// The sound module: plays wave files through Qt Multimedia's QSoundEffect,
// which returns at once and copes with a machine that has no sound device.
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "platform/Sound.h"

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

} // namespace

extern "C" Q_DECL_EXPORT SoundPlayer* veltCreateSoundPlayer()
{
    return new EffectPlayer;
}
