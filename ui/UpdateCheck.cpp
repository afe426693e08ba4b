// Update check against the maker's update server.
#include "app/Mainform.h"

// Not built yet: no server is asked, and the status bar says the installed
// version is current.
void TfrmMain::CheckForUpdate()
{
    updateAvailable = false;
}
