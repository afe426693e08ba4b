// Program-wide objects and state of the shell and the searches. They live
// from the static start to the end of the program.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "link/Veltline.h"
#include "platform/IniFile.h"

// The one serial channel and the settings it was last configured with.
extern VELTComPort comPort;
extern PortSettings portSettings;
// Settings.ini in the current working directory of the static start.
IniFile& settingsFile();
// The serial ports, filled by the automatic search.
extern std::vector<std::string> portList;

// Relative paths of the window's data files.
extern QString soundOffPicture;   // image/28music_off.bmp
extern QString soundOnPicture;    // image/28music_on.bmp
extern QString alarmSoundFile;    // Alarm1.wav

extern int languageNumber;
extern bool manualSearch;
extern bool rememberSearchKind;
extern bool reSearchStart;
extern bool answered[32];
extern bool occupied[32];
extern int foundCount;
extern bool sensorFound;
extern int activeComNumber;
extern bool searchStopRequested;

// The static start: the channel with its defaults, the data paths, the port
// list and the settings file on the current directory. Run once before the
// main window is made (tests run it before every window they make).
void StaticStart();
