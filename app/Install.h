// Where the program works and whether its installed files are found.
//
// Started from a terminal the program works in the current directory
// (Settings.ini, the version file, pictures and sound looked for there
// first). Started from the menu entry (option --user-folder) it works in the
// user's own folder instead: $XDG_DATA_HOME/veltconfig, or
// ~/.local/share/veltconfig when that variable is unset or not absolute,
// made on the first start.
#pragma once

#include <QString>
#include <cstdio>

// The user's folder of the program.
QString UserFolder();
// Makes the user's folder if needed and makes it the current directory.
// false with *error set when that fails.
bool EnterUserFolder(QString* error);

// Reports on out where the settings file, every picture, the alarm sound and
// the sound module are found (one "what<TAB>name<TAB>path" line each, the
// path "missing" when not found). 0 when everything was found, else 1.
// Needs the application object.
int RunInstallCheck(std::FILE* out);
