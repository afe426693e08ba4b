// The setup wizard's step rules that need no window: the font size of the
// step caption by step, way of arrival and language, and which start opens
// step 1 as the set-number card.
#pragma once

#include <optional>

// How a step was reached.
enum class StepArrival {
    Start,     // a start handler opened step 1
    Next,      // Next from the step before
    Back,      // Back from the step after
    Refresh,   // the texts were refreshed after a language change
};

// Point size of the step caption for step 1..5 reached this way in this
// language; no value when the size stays as it was (languages 5, 7 and the
// numbers no language button gives, steps outside 1..5, or a way that cannot
// reach the step).
std::optional<int> StepCaptionPoints(int step, StepArrival arrival, int language);

// Number of sensors that answered the last search.
int CountAnswered(const bool (&answered)[32]);

// Whether step 1 is the set-number card. From the normal view: whenever a
// sensor answered at address 0. From a search screen: only when one at
// address 0 answered and fewer than two sensors did in all.
bool SetNumberVariantFromNormalView(const bool (&answered)[32]);
bool SetNumberVariantFromSearchScreen(const bool (&answered)[32]);
