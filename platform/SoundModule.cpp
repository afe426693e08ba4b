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

// ---------------------------------------------------------------------------
// The alignment tone: samples from a ToneSynth pushed into a QAudioSink that
// lives on a thread of its own, so that neither the window thread nor a poll
// ever waits for the sound device.

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <vector>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include "platform/Tone.h"
#include "platform/ToneSynth.h"

namespace {

// Lives on the tone thread: starts the sink when a tone is asked for, keeps
// it fed every few milliseconds (as much as it has room for, so a change of
// level is heard within its short buffer), and lets the device go once the
// tone has faded out.
class ToneOutput : public QObject {
public:
    ToneOutput(const QAudioDevice& device, const QAudioFormat& format, ToneSynth& synth)
        : device_(device), format_(format), synth_(synth)
    {
    }

    void Start()
    {
        stopping_ = false;
        if (!sink_) {
            sink_ = new QAudioSink(device_, format_, this);
            // About 60 ms of samples ahead of the speaker.
            sink_->setBufferSize(format_.bytesForDuration(60000));
            feeder_ = new QTimer(this);
            feeder_->setTimerType(Qt::PreciseTimer);
            feeder_->setInterval(10);
            QObject::connect(feeder_, &QTimer::timeout, this, [this] { Feed(); });
        }
        if (!device_out_) {
            device_out_ = sink_->start();
            if (!device_out_)
                return;
        }
        Feed();
        feeder_->start();
    }

    void StopWhenSilent() { stopping_ = true; }

private:
    void Feed()
    {
        if (!device_out_)
            return;
        if (stopping_ && synth_.Silent()) {
            feeder_->stop();
            sink_->stop();
            device_out_ = nullptr;
            return;
        }
        const qint64 room = sink_->bytesFree() / qint64(sizeof(int16_t));
        if (room <= 0)
            return;
        samples_.resize(static_cast<size_t>(room));
        synth_.Render(samples_.data(), samples_.size());
        device_out_->write(reinterpret_cast<const char*>(samples_.data()), room * qint64(sizeof(int16_t)));
    }

    QAudioDevice device_;
    QAudioFormat format_;
    ToneSynth& synth_;
    QAudioSink* sink_ = nullptr;
    QIODevice* device_out_ = nullptr;
    QTimer* feeder_ = nullptr;
    std::vector<int16_t> samples_;
    bool stopping_ = false;
};

class AudioTonePlayer : public TonePlayer {
public:
    AudioTonePlayer() : device_(QMediaDevices::defaultAudioOutput()), synth_(SampleRate(device_))
    {
        if (device_.isNull())
            return;
        QAudioFormat format;
        format.setSampleRate(synth_.sampleRate());
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        output_ = new ToneOutput(device_, format, synth_);
        output_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, output_, &QObject::deleteLater);
        thread_.setObjectName("alignment tone");
        thread_.start();
    }

    ~AudioTonePlayer() override
    {
        thread_.quit();
        thread_.wait();
    }

    bool Available() override { return output_ != nullptr; }

    void Play(int pitchHz, int periodMs, int beepMs) override
    {
        if (!output_)
            return;
        synth_.Set(pitchHz, periodMs, beepMs);
        QMetaObject::invokeMethod(output_, [out = output_] { out->Start(); }, Qt::QueuedConnection);
    }

    void Stop() override
    {
        if (!output_)
            return;
        synth_.Set(0, 0, 0);
        QMetaObject::invokeMethod(output_, [out = output_] { out->StopWhenSilent(); }, Qt::QueuedConnection);
    }

private:
    static int SampleRate(const QAudioDevice& device)
    {
        if (device.isNull())
            return 44100;
        return std::clamp(device.preferredFormat().sampleRate(), 8000, 96000);
    }

    QAudioDevice device_;
    ToneSynth synth_;
    QThread thread_;
    ToneOutput* output_ = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT TonePlayer* veltCreateTonePlayer()
{
    return new AudioTonePlayer;
}
