// The port doctor's texts of one text set, for programs without the window
// (veltctl speaks the English export set).
#pragma once

#include "link/PortDoctor.h"

DoctorTexts DoctorTextsOfSet(int set);
