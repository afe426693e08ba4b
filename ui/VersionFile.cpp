// Reading the version number from the local copy of the version file; apart
// from the rest of the update check, so that it can be tried on its own.
#include <QLocale>

#include <cmath>
#include <limits>

#include "platform/IniFile.h"
#include "ui/UpdateCheck.h"

float ReadVersionNumber(const QString& path)
{
    const QString text = IniFile(path).ReadString(QStringLiteral("Info"), QStringLiteral("Version"), QString());
    bool ok = false;
    const double value = QLocale::system().toDouble(text, &ok);
    // "inf", "nan" and numbers beyond single precision are no version: taken
    // as they are they would announce a newer one (and the conversion of a
    // number out of range is undefined).
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 2.0f;
    return static_cast<float>(value);
}
