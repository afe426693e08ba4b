/*
 * Maps a step, a way of arrival and a language to the caption's point size through a fixed table,
 * and tells from the flags of the sensors that answered whether step 1 is the set-number card.
 * Rows are searched in order, so the first row serving the step and arrival wins.
 */
#include "wizard/WizardSteps.h"

namespace {

// Languages with a column of their own, in column order.
constexpr int kLanguages[10] = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11};

struct Row {
    int step;
    StepArrival a, b, c;   // the ways of arrival this row serves (repeated when fewer)
    int points[10];
};

// For example, step 2 refreshed in language 3 takes column 3 of the first step-2 row: 15 points.
// No row serves step 1 by Next, so that pair keeps its size.
constexpr Row kRows[] = {
    {1, StepArrival::Start, StepArrival::Back, StepArrival::Refresh, {18, 18, 14, 18, 16, 18, 18, 18, 16, 16}},
    {2, StepArrival::Next, StepArrival::Refresh, StepArrival::Refresh, {18, 18, 13, 15, 16, 18, 16, 18, 18, 16}},
    {2, StepArrival::Back, StepArrival::Back, StepArrival::Back, {18, 18, 13, 18, 16, 18, 18, 18, 18, 16}},
    {3, StepArrival::Next, StepArrival::Refresh, StepArrival::Refresh, {16, 16, 13, 15, 16, 16, 16, 18, 18, 16}},
    {3, StepArrival::Back, StepArrival::Back, StepArrival::Back, {16, 16, 12, 16, 16, 16, 16, 18, 18, 16}},
    {4, StepArrival::Next, StepArrival::Refresh, StepArrival::Refresh, {16, 16, 16, 16, 16, 18, 16, 18, 18, 18}},
    {4, StepArrival::Back, StepArrival::Back, StepArrival::Back, {16, 16, 16, 16, 16, 16, 16, 18, 18, 16}},
    {5, StepArrival::Next, StepArrival::Refresh, StepArrival::Refresh, {16, 16, 16, 16, 16, 16, 16, 16, 16, 18}},
};

} // namespace

std::optional<int> StepCaptionPoints(int step, StepArrival arrival, int language)
{
    // A language without a column gets no size.
    int column = -1;
    for (int i = 0; i < 10; ++i)
        if (kLanguages[i] == language)
            column = i;
    if (column < 0)
        return std::nullopt;
    for (const Row& row : kRows)
        if (row.step == step && (row.a == arrival || row.b == arrival || row.c == arrival))
            return row.points[column];
    return std::nullopt;
}

int CountAnswered(const bool (&answered)[32])
{
    int n = 0;
    for (bool a : answered)
        n += a ? 1 : 0;
    return n;
}

bool SetNumberVariantFromNormalView(const bool (&answered)[32])
{
    return answered[0];
}

bool SetNumberVariantFromSearchScreen(const bool (&answered)[32])
{
    // If a second sensor answered as well as the one at address 0, step 1 is not the set-number
    // card.
    return answered[0] && CountAnswered(answered) < 2;
}
