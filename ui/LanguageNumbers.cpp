// Language numbers (ui/Language.h): their flags, the locale of Qt's texts and
// the first-launch list. The form applies a language in app/Language.cpp.
#include "ui/Language.h"

#include <iterator>

namespace {

// Flag picture of each language number; numbers outside 0..11 have none.
const char* const kFlags[12] = {
    "image/28flag_great_britain.bmp", "image/28flag_russia.bmp", "image/28flag_germany.bmp",
    "image/28flag_france.bmp",        "image/28flag_czech.bmp",  "image/28flag_great_britain.bmp",
    "image/28flag_spain.bmp",         "image/28flag_south_korea.bmp", "image/28flag_serbia.bmp",
    "image/flag_sweden.bmp",          "image/flag_croatia.bmp",  "image/28flag_italy.bmp",
};

// Items of the first-launch list and the language number each selects.
const struct {
    const char* text;
    int number;
} kFirstLaunchItems[] = {
    {"Русский", 1}, {"English", 0}, {"Deutsch", 2}, {"Francais", 3}, {"Český", 4}, {"Português", 0},
    {"Español", 6}, {"Српски", 8},  {"Svenska", 9}, {"Hrvatski", 10}, {"Italian", 11},
};

} // namespace

QString QtLocaleOfTextSet(int set)
{
    switch (set) {
    case 2: return QStringLiteral("de");
    case 3: return QStringLiteral("fr");
    case 4: return QStringLiteral("cs");
    default: return {};   // the English sets
    }
}

QStringList FirstLaunchLanguageItems()
{
    QStringList items;
    for (const auto& item : kFirstLaunchItems)
        items << QString::fromUtf8(item.text);
    return items;
}

int LanguageOfFirstLaunchItem(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kFirstLaunchItems)))
        return 1;
    return kFirstLaunchItems[index].number;
}

QString FlagOfLanguage(int number)
{
    if (number < 0 || number > 11)
        return {};
    return kFlags[number];
}

