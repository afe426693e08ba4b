/*
 * Resolves a symbol by trying candidate shared-object paths in a fixed order: beside the
 * executable, then ../lib/veltconfig under it, then each extra folder. It returns the first export
 * found in a module that loads. The extra folders live in one function-local static list that
 * SetModuleFolders replaces whole.
 */
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>
#include <utility>

namespace {

QStringList& ExtraFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

QFunctionPointer ResolveInModule(const QString& fileName, const char* symbol, QString* path)
{
    const QDir dir(QCoreApplication::applicationDirPath());
    QStringList candidates{dir.filePath(fileName), QDir::cleanPath(dir.filePath("../lib/veltconfig/" + fileName))};
    for (const QString& folder : ExtraFolders())
        candidates << QDir(folder).filePath(fileName);
    for (const QString& candidate : candidates) {
        // A QLibrary going out of scope leaves its module loaded, so the returned entry stays
        // valid after this object is destroyed.
        QLibrary module(candidate);
        if (!module.load())
            continue;
        if (QFunctionPointer entry = module.resolve(symbol)) {
            if (path)
                *path = candidate;
            return entry;
        }
    }
    return nullptr;
}

QStringList SetModuleFolders(const QStringList& folders)
{
    return std::exchange(ExtraFolders(), folders);
}
