// Qt's own texts (the standard file dialog's buttons, labels and columns) in
// the language the window shows, where Qt has a translation installed
// (Debian: qt6-translations-l10n); otherwise Qt's English.
//
// Thread contract: window thread only.
#pragma once

#include <QString>

// locale: "de", "fr", "cs", ...; empty for Qt's English. True when a
// translation was found and installed (or English was asked for).
bool UseQtTexts(const QString& locale);
