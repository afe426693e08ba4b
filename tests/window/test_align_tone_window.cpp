// The alignment tone in the running window: it follows the level that the
// polls read from a simulated sensor while the alignment page is shown, is
// silent after a failed poll, stops off the page and at the close, and its
// switch is remembered.
#include <QTest>
#include <mutex>

#include "LineFixture.h"
#include "monitor/AlignTone.h"
#include "platform/Tone.h"
#include "sim/SimLine.h"

namespace {

using veltsim::SimSensor;

const QByteArray kManualStart = ManualStartSettings(0, 3);

// Records what the window asks of the sound device.
class FakeTone : public TonePlayer {
public:
    struct Call {
        bool stop = false;
        int pitchHz = 0, periodMs = 0, beepMs = 0;
    };
    bool available = true;
    std::vector<Call> calls;

    bool Available() override { return available; }
    void Play(int pitchHz, int periodMs, int beepMs) override { calls.push_back({false, pitchHz, periodMs, beepMs}); }
    void Stop() override { calls.push_back({true}); }

    bool Playing() const { return !calls.empty() && !calls.back().stop; }
    bool Sounds(const AlignTone& t) const
    {
        if (!Playing())
            return false;
        const Call& c = calls.back();
        const int period = t.kind == AlignTone::Kind::Steady ? 0 : t.periodMs;
        return c.pitchHz == t.pitchHz && c.periodMs == period && c.beepMs == t.beepMs;
    }
};

class AlignToneWindow : public LineWindowFixture {
protected:
    void SetUp() override
    {
        LineWindowFixture::SetUp();
        SetTonePlayer(&tone);
    }
    void TearDown() override
    {
        LineWindowFixture::TearDown();
        SetTonePlayer(nullptr);
    }

    void OpenSensor(const QByteArray& settings = kManualStart)
    {
        SimSensor s;
        s.address = 1;
        s.typeCode = 41;
        s.receivedLevel = 20;
        line.AddSensor(s);
        SearchManually(1, settings);
        ASSERT_TRUE(sensorFound);
        EnterWorkingView();
    }

    void SetLevel(int level)
    {
        line.Update(1, [level](SimSensor& s) { s.receivedLevel = level; });
    }

    FakeTone tone;
};

TEST_F(AlignToneWindow, FollowsTheLevelOnThePageAndStopsOffIt)
{
    OpenSensor();
    // Off by default: the page comes up silent.
    window->btARUClick();
    ASSERT_TRUE(window->AlignPageOnScreen());
    ASSERT_TRUE(WaitFor([&] { return sensorRecord->mode == 1; }));
    EXPECT_FALSE(window->cbAlignTone->isChecked());
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(window->cbAlignTone->isChecked());
    EXPECT_TRUE(window->AlignToneOn);

    // The sensor's level moves through the bands; the tone goes with it.
    for (int level : {20, 100, 145, 5, 60}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        const AlignTone expected = AlignToneForLevel(level);
        if (expected.kind == AlignTone::Kind::Silent)
            EXPECT_TRUE(WaitFor([&] { return tone.Playing() && tone.calls.back().pitchHz == 0; }));
        else
            EXPECT_TRUE(WaitFor([&] { return tone.Sounds(expected); }));
    }
    // Equal levels do not restart the beeps.
    const size_t asked = tone.calls.size();
    const size_t heard = line.Heard().size();
    ASSERT_TRUE(WaitFor([&] { return line.Heard().size() >= heard + 4; }));
    EXPECT_EQ(tone.calls.size(), asked);

    // A failed poll: silence.
    window->ShowPollFailure(PollSnapshot{});
    ASSERT_TRUE(tone.Playing());
    EXPECT_EQ(tone.calls.back().pitchHz, 0);

    // Leaving the page stops the tone at once, and polls on the normal view
    // leave it silent.
    window->wizard->btEndSettingClick();
    EXPECT_FALSE(tone.Playing());
    ASSERT_TRUE(WaitFor([&] { return sensorRecord->mode == 0; }));
    SetLevel(100);
    ASSERT_TRUE(WaitFor([&] { return sensorRecord->receivedLevel == 100; }, 10000));
    EXPECT_FALSE(tone.Playing());

    // The switch is remembered, and the close stops a sounding tone.
    EXPECT_TRUE(ReadSettings().contains("[Tone]\nOn=1"));
    window->btARUClick();
    ASSERT_TRUE(WaitFor([&] { return tone.Sounds(AlignToneForLevel(100)); }));
    window->close();
    EXPECT_FALSE(tone.Playing());
}

TEST_F(AlignToneWindow, WizardAlignmentStepSoundsAndItsNeighboursDoNot)
{
    OpenSensor(QByteArray(kManualStart) + "[Tone]\nOn=1\n");
    SetLevel(100);
    window->wizard->btSetupWizardClick();
    for (int i = 0; i < 3; ++i)
        window->wizard->btNextStepClick();
    ASSERT_EQ(window->wizard->WizardStep, 4);
    EXPECT_TRUE(window->cbAlignTone->isChecked());
    ASSERT_TRUE(WaitFor([&] { return tone.Sounds(AlignToneForLevel(100)); }));
    window->wizard->btBackClick();   // to step 3: the page goes, the tone with it
    EXPECT_FALSE(tone.Playing());
    window->wizard->btNextStepClick();
    ASSERT_TRUE(WaitFor([&] { return tone.Sounds(AlignToneForLevel(100)); }));
    window->wizard->btNextStepClick();   // step 5
    EXPECT_FALSE(tone.Playing());
}

// The switch is as wide as its caption in every language, whether the
// language changed while its page was off the screen or on it.
TEST_F(AlignToneWindow, TheSwitchFitsItsCaptionInEveryLanguage)
{
    OpenSensor();
    for (int language : {0, 2, 3, 4, 1}) {
        SCOPED_TRACE(language);
        window->ApplyLanguage(language);   // off the page
        window->btARUClick();
        ASSERT_TRUE(window->AlignPageOnScreen());
        EXPECT_EQ(window->cbAlignTone->size(), window->cbAlignTone->sizeHint());
        window->ApplyLanguage((language + 1) % 5);   // on the page
        EXPECT_EQ(window->cbAlignTone->size(), window->cbAlignTone->sizeHint());
        window->wizard->btEndSettingClick();
    }
}

TEST_F(AlignToneWindow, WithoutSoundOutputTheSwitchSaysWhy)
{
    tone.available = false;
    OpenSensor(QByteArray(kManualStart) + "[Tone]\nOn=1\n");
    for (int language : {0, 2, 3, 4, 1}) {
        window->ApplyLanguage(language);
        window->btARUClick();
        EXPECT_FALSE(window->cbAlignTone->isEnabled());
        EXPECT_TRUE(window->lbAlignToneNote->isVisibleTo(window.get()));
        EXPECT_EQ(Caption(window->lbAlignToneNote), msgNoSoundOutput);
        EXPECT_FALSE(msgNoSoundOutput.isEmpty());
        window->wizard->btEndSettingClick();
    }
    EXPECT_TRUE(tone.calls.empty());
}

} // namespace
