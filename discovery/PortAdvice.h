// The port doctor in the window's words.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "link/PortDoctor.h"

class QObject;

// The doctor's texts from the message strings of the current language.
DoctorTexts WindowDoctorTexts();
// The advice for each diagnosis, one block after another; empty when all are ok.
QString AdviceFor(const std::vector<PortDiagnosis>& diagnoses);

// Notices about the ports themselves (an entry of the port setting that
// cannot be read, a raw network port whose speed is fixed): shown under the
// search result, after any advice, until advice has been shown with them.
void AddLineNotice(const QString& text);
// Installs the channel's fixed-speed notice and adds the port setting's
// problems (also written to standard error); called once at start, by each
// window made. While window lives, a fixed-speed notice is added and
// showNotices shows the notices (ShowPortAdvice with no advice, on the label
// of the search screen up); it is called on the window thread, inside the
// search's Open.
void WatchPortNotices(QObject* window, std::function<void()> showNotices);

class TsComboBox;
class TsLabel;
// Shows the advice on label (the search result's), followed by the notices
// not yet said; hides the label when there is neither. Advice stands over
// everything, so it is raised; notices alone stay where they are.
void ShowPortAdvice(TsLabel* label, const QString& advice);
// Reads the serial ports again into the manual search's port list, when it
// is opened: the first item stays, the listed ports follow, and the text
// shown does not change, so a found sensor stays found.
void RefreshPortList(TsComboBox* cbComPort);
