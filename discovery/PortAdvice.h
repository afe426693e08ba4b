// The port doctor in the window's words.
#pragma once

#include <QString>
#include <vector>

#include "link/PortDoctor.h"

// The doctor's texts from the message strings of the current language.
DoctorTexts WindowDoctorTexts();
// The advice for each diagnosis, one block after another; empty when all are ok.
QString AdviceFor(const std::vector<PortDiagnosis>& diagnoses);

// Notices about the ports themselves (an entry of the port setting that
// cannot be read, a raw network port whose speed is fixed): shown under the
// search result, after any advice, until advice has been shown with them.
void AddLineNotice(const QString& text);
// Installs the channel's fixed-speed notice and adds the port setting's
// problems (also written to standard error); called once at start.
void WatchPortNotices(class TfrmMain* window);
