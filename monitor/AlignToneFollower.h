// What the alignment tone plays after each poll: the tone of the received
// level while the alignment page is on screen and the tone is switched on,
// silence after a failed poll, nothing at all off the page. It asks the
// player only when the tone changes, so a run of equal levels leaves the
// beeps running undisturbed.
//
// Thread contract: window thread only, like the player it drives.
#pragma once

#include "monitor/AlignTone.h"

class AlignToneFollower {
public:
    // A good poll with this received level. onPage: the alignment page (or
    // the wizard's alignment step) is shown; enabled: the user switched the
    // tone on.
    void GoodPoll(bool onPage, bool enabled, int receivedLevel);
    // A failed poll: silence, the device kept for the next good one.
    void FailedPoll(bool onPage, bool enabled);
    // Off the page, switched off or the window closing: the device goes.
    void Stop();
    bool Sounding() const { return sounding_; }

private:
    void Play(const AlignTone& tone);
    bool sounding_ = false;   // the player has been asked to play and not stopped since
    AlignTone last_;
};
