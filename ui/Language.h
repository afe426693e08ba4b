// Language numbers, their flags and the first-launch list.
#pragma once

#include <QString>
#include <QStringList>

// The locale of Qt's own texts for a text set (see TextTable.h); empty for English.
QString QtLocaleOfTextSet(int set);
// The items of the first-launch language list, in their order.
QStringList FirstLaunchLanguageItems();
// The language number an item of that list selects.
int LanguageOfFirstLaunchItem(int index);
// The flag picture of a language number ("image/..."), empty outside 0..11.
QString FlagOfLanguage(int number);
