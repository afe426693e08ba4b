// The program's own modules: shared objects that carry what only later
// screens or sounds need (Qt Multimedia, Qt Charts), loaded at their first
// use so that the window starts without them.
//
// A module is looked for beside the program, then in
// <program's dir>/../lib/veltconfig (the installed tree), then in the folders
// set with SetModuleFolders (a program run from elsewhere in the build tree,
// such as a test). A module once loaded stays loaded. Window thread.
#pragma once

#include <QString>
#include <QStringList>

// The address of symbol in the module fileName, or nullptr when no candidate
// loads or has it; *path (if given) receives the module's path.
QFunctionPointer ResolveInModule(const QString& fileName, const char* symbol, QString* path = nullptr);

// The folders to look in after the program's own; returns those set before.
QStringList SetModuleFolders(const QStringList& folders);
