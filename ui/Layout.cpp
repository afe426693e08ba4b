// Proportional window layout.
#include "app/Mainform.h"

// Places the controls for the window's size and language. Not built yet:
// the window keeps its design places, which suit the design size.
void TfrmMain::ApplyLayout(int language)
{
    (void)language;
}
