/*
 * Finds the program's working folder, makes it the current directory, and checks that the
 * installed files load. UserFolder picks the folder. EnterUserFolder creates it and makes it
 * current, so every relative path used after that (Settings.ini and each DataPath lookup) resolves
 * there. RunInstallCheck prints one tab-separated line per item and folds all results into one
 * exit code.
 */
#include "app/Install.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <memory>

#include "app/Mainform.h"
#include "app/State.h"
#include "platform/Glyph.h"
#include "monitor/HistoryPlot.h"
#include "platform/Sound.h"
#include "ui/Language.h"

QString UserFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. For example, both an unset value and "data" fall back
    // to ~/.local/share/veltconfig under the home directory.
    if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome))
        return QDir(dataHome).filePath("veltconfig");
    return QDir(QDir::homePath()).filePath(".local/share/veltconfig");
}

bool EnterUserFolder(QString* error)
{
    const QString folder = UserFolder();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder \"%1\".").arg(folder);
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        if (error)
            *error = QStringLiteral("Cannot change to the folder \"%1\".").arg(folder);
        return false;
    }
    return true;
}

int RunInstallCheck(std::FILE* out)
{
    bool complete = true;
    const auto line = [out](const char* what, const QString& name, const QString& path) {
        std::fprintf(out, "%s\t%s\t%s\n", what, qPrintable(name), qPrintable(path));
    };
    // Settings.ini is only listed with its path in the current directory and is never opened, so
    // it cannot make the check incomplete.
    line("settings", "Settings.ini", QDir::current().filePath("Settings.ini"));

    QStringList pictures = WindowPictureFiles();
    for (int n = 0; n <= 11; ++n)
        pictures << FlagOfLanguage(n);
    pictures << soundOffPicture << soundOnPicture;
    // Flags of language numbers 0 to 11 join the window pictures and the two sound pictures, and
    // removeDuplicates makes sure each shared file is loaded and printed only once.
    pictures.removeDuplicates();
    QLabel probe;
    for (const QString& picture : pictures) {
        const QString path = DataPath(picture);
        const bool ok = LoadPicture(&probe, path, nullptr);
        complete = complete && ok;
        line("picture", picture, ok ? QFileInfo(path).absoluteFilePath() : QStringLiteral("missing"));
    }

    const QString sound = DataPath(alarmSoundFile);
    const bool soundFound = QFileInfo(sound).isFile();
    complete = complete && soundFound;
    line("sound", alarmSoundFile, soundFound ? QFileInfo(sound).absoluteFilePath() : QStringLiteral("missing"));

    QString module;
    const std::unique_ptr<SoundPlayer> player(LoadSoundModule(&module));
    complete = complete && player != nullptr;
    line("sound module", "libveltsound.so", player ? QFileInfo(module).absoluteFilePath() : QStringLiteral("missing"));

    QWidget chartParent;
    const std::unique_ptr<HistoryPlot> plot = LoadHistoryPlot(&chartParent, &module);
    complete = complete && plot != nullptr;
    line("chart module", "libveltcharts.so", plot ? QFileInfo(module).absoluteFilePath() : QStringLiteral("missing"));
    // A single missing picture, sound file or module turns the result into 1.
    return complete ? 0 : 1;
}
