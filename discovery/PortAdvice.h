// The port doctor in the window's words.
#pragma once

#include <QString>
#include <vector>

#include "link/PortDoctor.h"

// The doctor's texts from the message strings of the current language.
DoctorTexts WindowDoctorTexts();
// The advice for each diagnosis, one block after another; empty when all are ok.
QString AdviceFor(const std::vector<PortDiagnosis>& diagnoses);
