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
// The alignment tone: samples from a ToneSynth pulled by a QAudioSink that
// lives on a thread of its own, so that neither the window thread nor a poll
// ever waits for the sound device.

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include "platform/Tone.h"
#include "platform/ToneSynth.h"

namespace {

// Hands the synthesiser's samples to the sink as an endless stream.
class ToneStream : public QIODevice {
public:
    explicit ToneStream(ToneSynth& synth) : synth_(synth) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 samples = maxSize / qint64(sizeof(int16_t));
        synth_.Render(reinterpret_cast<int16_t*>(data), static_cast<size_t>(samples));
        return samples * qint64(sizeof(int16_t));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    ToneSynth& synth_;
};

// Lives on the tone thread: starts the sink when a tone is asked for and
// lets the device go once the tone has faded out.
class ToneOutput : public QObject {
public:
    ToneOutput(const QAudioDevice& device, const QAudioFormat& format, ToneSynth& synth)
        : device_(device), format_(format), synth_(synth)
    {
    }

    void Start()
    {
        if (!sink_) {
            sink_ = new QAudioSink(device_, format_, this);
            // About 40 ms of samples ahead: a change of level is heard at once.
            sink_->setBufferSize(format_.bytesForDuration(40000));
            stream_ = new ToneStream(synth_);
            stream_->setParent(this);
        }
        if (sink_->state() != QAudio::ActiveState && sink_->state() != QAudio::IdleState)
            sink_->start(stream_);
    }

    void StopWhenSilent()
    {
        if (!sink_ || sink_->state() == QAudio::StoppedState)
            return;
        if (synth_.Silent()) {
            sink_->stop();
            return;
        }
        QTimer::singleShot(20, this, [this] { StopWhenSilent(); });
    }

private:
    QAudioDevice device_;
    QAudioFormat format_;
    ToneSynth& synth_;
    QAudioSink* sink_ = nullptr;
    ToneStream* stream_ = nullptr;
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
