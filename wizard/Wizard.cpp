// Setup wizard flow.
#include "app/Mainform.h"

// Refreshes the wizard's step texts and the status-bar panels of the sensor.
// The wizard is not built yet; there is nothing of it to refresh.
void TfrmMain::RefreshWizardTexts() {}
