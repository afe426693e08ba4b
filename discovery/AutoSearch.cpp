// Automatic search over every listed port and all 32 addresses.
#include "app/Mainform.h"

// The first tick runs the automatic search. The scan is not built yet: the
// tick only stops the timer, and the search screen keeps its buttons.
void TfrmMain::TimerSearchTimer()
{
    TimerSearch->stop();
}
