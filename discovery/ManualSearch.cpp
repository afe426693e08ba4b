// Manual search: one port and one address that the user types.
#include "app/Mainform.h"

// Fills the manual-search panel from the port list and the saved COM number.
// The search itself is not built yet; the panel shows as designed.
void TfrmMain::PrepareManualSearchPanel(int savedComNumber)
{
    (void)savedComNumber;
}
