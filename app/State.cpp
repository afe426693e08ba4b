/*
 * Defines the shared port, paths, flags and per-address tables declared in State.h. StaticStart
 * puts all of it back to its defaults, and settingsFile hands out the Settings.ini object.
 */
#include "app/State.h"

#include <QDir>

VELTComPort comPort;
PortSettings portSettings;
std::vector<std::string> portList;

QString soundOffPicture;
QString soundOnPicture;
QString alarmSoundFile;

int languageNumber = 0;
bool manualSearch = false;
bool rememberSearchKind = false;
bool reSearchStart = false;
bool answered[32] = {};
bool occupied[32] = {};
int foundCount = 0;
bool sensorFound = false;
int activeComNumber = 0;
bool searchStopRequested = false;

namespace {
std::unique_ptr<IniFile> settings;
}

IniFile& settingsFile()
{
    // Made on first call if StaticStart has not run yet. StaticStart always makes a new one, so it
    // takes the current directory of that moment.
    if (!settings)
        settings = std::make_unique<IniFile>(QDir::current().filePath("Settings.ini"));
    return *settings;
}

void StaticStart()
{
    comPort.Close();
    portSettings = PortSettings{};
    soundOffPicture = "image/28music_off.bmp";
    soundOnPicture = "image/28music_on.bmp";
    alarmSoundFile = "Alarm1.wav";
    portList.clear();
    settings = std::make_unique<IniFile>(QDir::current().filePath("Settings.ini"));

    languageNumber = 0;
    manualSearch = false;
    rememberSearchKind = false;
    reSearchStart = false;
    // One entry for each address 0 to 31, as the search uses them.
    for (int i = 0; i < 32; ++i)
        answered[i] = occupied[i] = false;
    foundCount = 0;
    sensorFound = false;
    activeComNumber = 0;
    searchStopRequested = false;
}
