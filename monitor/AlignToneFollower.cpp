/*
 * Turns each poll's outcome into at most one player request: off the page or switched off it stops
 * the player, otherwise Play skips any tone equal to the one already sounding.
 */
#include "monitor/AlignToneFollower.h"

#include "platform/Tone.h"

void AlignToneFollower::GoodPoll(bool onPage, bool enabled, int receivedLevel)
{
    if (!onPage || !enabled) {
        Stop();
        return;
    }
    Play(AlignToneForLevel(receivedLevel));
}

void AlignToneFollower::FailedPoll(bool onPage, bool enabled)
{
    if (!onPage || !enabled) {
        Stop();
        return;
    }
    Play(AlignTone{});
}

void AlignToneFollower::Stop()
{
    if (!sounding_)
        return;
    tonePlayer().Stop();
    sounding_ = false;
    last_ = AlignTone{};
}

void AlignToneFollower::Play(const AlignTone& tone)
{
    if (sounding_ && tone == last_)
        return;
    TonePlayer& player = tonePlayer();
    if (!player.Available())
        return;
    // A steady tone passes period 0; beeps pass their period and beep length.
    player.Play(tone.pitchHz, tone.kind == AlignTone::Kind::Steady ? 0 : tone.periodMs, tone.beepMs);
    sounding_ = true;
    last_ = tone;
}
