/*
 * Keeps the chosen locale in a function-local static. Each QtTextsScope loads qtbase_<locale> from
 * Qt's translations directory and installs it on the application until the scope ends. An empty
 * locale or a failed load installs nothing.
 */
#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
QString& Locale()
{
    static QString locale;
    return locale;
}
} // namespace

void SetQtTextsLocale(const QString& locale) { Locale() = locale; }

QString QtTextsLocale() { return Locale(); }

QtTextsScope::QtTextsScope()
{
    if (Locale().isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + Locale(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
}

QtTextsScope::~QtTextsScope()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}
