// Qt's own texts (the standard file dialog's buttons, labels and columns) in
// the language the window shows, where Qt has a translation installed
// (Debian: qt6-translations-l10n); otherwise Qt's English. Qt's catalogue is
// installed only while such a dialog is open, so that it never renames the
// buttons that the program names itself (the question boxes' Yes and No).
//
// Thread contract: window thread only.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

// The language of Qt's texts from now on: "de", "fr", "cs", ...; empty for
// Qt's English.
void SetQtTextsLocale(const QString& locale);
QString QtTextsLocale();

// Qt's texts in that language for as long as it lives (around a file dialog).
class QtTextsScope {
public:
    QtTextsScope();
    ~QtTextsScope();
    QtTextsScope(const QtTextsScope&) = delete;
    QtTextsScope& operator=(const QtTextsScope&) = delete;
    // False when no translation of the language was found (Qt's English).
    bool Translated() const { return translator_ != nullptr; }

private:
    std::unique_ptr<QTranslator> translator_;
};
