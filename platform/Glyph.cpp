/*
 * Loads picture files into button icons and label pixmaps through one shared reader, which reports
 * why opening or decoding failed. It also finds data files by trying the current directory first,
 * then two places relative to the executable's directory, and returns the first path that exists.
 */
#include "platform/Glyph.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <optional>

namespace {

std::optional<QImage> ReadPicture(const QString& path, QString* error)
{
    QFile file(path);
    // A directory is refused with its own reason, so the message never carries an unrelated file
    // error.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error) {
            const QString reason = QFileInfo(path).isDir() ? QStringLiteral("Is a directory") : file.errorString();
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        }
        return std::nullopt;
    }
    QImageReader reader(&file);
    // The suffix names the format; the content decides only when it does not fit.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty())
        reader.setFormat(suffix);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a valid picture. %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    return image;
}

}  // namespace

bool LoadGlyph(QAbstractButton* button, const QString& path, QString* error)
{
    if (!button)
        return false;
    const auto image = ReadPicture(path, error);
    if (!image)
        return false;
    button->setIcon(QIcon(QPixmap::fromImage(*image)));
    // The icon size is set to the picture's size so the glyph is shown unscaled.
    button->setIconSize(image->size());
    return true;
}

bool LoadPicture(QLabel* label, const QString& path, QString* error)
{
    if (!label)
        return false;
    const auto image = ReadPicture(path, error);
    if (!image)
        return false;
    QPixmap pixmap = QPixmap::fromImage(*image);
    // A transparent picture shows what lies under it wherever it has the
    // colour of its lower left pixel.
    if (label->property("transparent").toBool() && !image->isNull())
        pixmap.setMask(pixmap.createMaskFromColor(image->pixelColor(0, image->height() - 1), Qt::MaskInColor));
    label->setPixmap(pixmap);
    return true;
}

QString DataPath(const QString& relative)
{
    QString rel = relative;
    // Backslashes are turned into slashes first, so a path like "img\a.bmp" is looked up the same
    // way on every platform. Every path returned carries the converted form.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path is returned unchanged, as is an absolute one, without checking that it exists.
    if (rel.isEmpty() || QDir::isAbsolutePath(rel))
        return rel;
    if (QFileInfo::exists(rel))
        return rel;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString data = exeDir + QStringLiteral("/data/") + rel;
    if (QFileInfo::exists(data))
        return data;
    // cleanPath folds the "..": an executable in /opt/x/bin gives
    // /opt/x/share/veltconfig/<relative>.
    const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/veltconfig/") + rel);
    if (QFileInfo::exists(shared))
        return shared;
    // No candidate exists, so the converted relative path comes back and a later open error names
    // it.
    return rel;
}
