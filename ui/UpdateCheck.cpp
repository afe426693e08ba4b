// Update check against the maker's update server: once per start, the
// version file is fetched by FTP, saved beside Settings.ini and compared with
// the program's own version; the result shows in status bar panel 4.
#include "ui/UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <curl/curl.h>

#include "platform/Glyph.h"

namespace {

const char* const kUrlKey = "VELTCONFIG_UPDATE_URL";
const char* const kPageKey = "VELTCONFIG_DOWNLOAD_PAGE";
const char* const kVersionFile = "veltrana_ver.ini";

// KEY=value of a configuration file; empty when the file or key is missing.
QString ConfValue(const QString& path, const char* key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == QLatin1String(key))
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

size_t Collect(char* data, size_t size, size_t count, void* userdata)
{
    auto* buffer = static_cast<QByteArray*>(userdata);
    const size_t n = size * count;
    if (buffer->size() + static_cast<qint64>(n) > UpdateMaxFileSize)
        return 0;   // too large for a version file: the transfer fails
    buffer->append(data, static_cast<qsizetype>(n));
    return n;
}

// libcurl, loaded at the first check that has a server to ask, so that a
// start without one does not pay for loading it and its dependencies.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    bool ready = false;
};

const Curl& LoadCurl()
{
    static const Curl curl = [] {
        Curl c;
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return c;
        c.globalInit = reinterpret_cast<decltype(c.globalInit)>(library.resolve("curl_global_init"));
        c.init = reinterpret_cast<decltype(c.init)>(library.resolve("curl_easy_init"));
        c.setopt = reinterpret_cast<decltype(c.setopt)>(library.resolve("curl_easy_setopt"));
        c.perform = reinterpret_cast<decltype(c.perform)>(library.resolve("curl_easy_perform"));
        c.cleanup = reinterpret_cast<decltype(c.cleanup)>(library.resolve("curl_easy_cleanup"));
        c.ready = c.globalInit && c.init && c.setopt && c.perform && c.cleanup &&
                  c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;   // the library stays loaded for the rest of the run
    }();
    return curl;
}

} // namespace

UpdateConfig ReadUpdateConfig()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString conf = DataPath(QStringLiteral("veltconfig.conf"));
    const auto value = [&](const char* key) {
        return env.contains(QLatin1String(key)) ? env.value(QLatin1String(key)).trimmed() : ConfValue(conf, key);
    };
    return {value(kUrlKey), value(kPageKey)};
}

std::optional<QByteArray> FetchVersionFile(const QString& serverUrl)
{
    if (serverUrl.isEmpty())
        return std::nullopt;
    const Curl& api = LoadCurl();
    if (!api.ready)
        return std::nullopt;
    QString url = serverUrl;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    const QByteArray target = (url + QStringLiteral("update/veltrana_ver.ini")).toUtf8();

    CURL* curl = api.init();
    if (!curl)
        return std::nullopt;
    QByteArray content;
    api.setopt(curl, CURLOPT_URL, target.constData());
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    api.setopt(curl, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));   // passive mode
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, UpdateConnectTimeoutMs);
    api.setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, UpdateTotalTimeoutMs);
    api.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(UpdateMaxFileSize));
    api.setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    api.setopt(curl, CURLOPT_WRITEDATA, &content);
    const CURLcode result = api.perform(curl);
    api.cleanup(curl);
    if (result != CURLE_OK)
        return std::nullopt;
    return content;
}

// The check, a step of the start. Without a configured server nothing is
// asked and the local copy from an earlier start (or none) decides.
UpdateNews CheckForUpdateNews()
{
    const UpdateConfig config = ReadUpdateConfig();
    const QString local = QDir::current().filePath(QString::fromLatin1(kVersionFile));
    if (const auto content = FetchVersionFile(config.serverUrl)) {
        // Replaces the earlier copy as a whole or not at all; a copy that
        // cannot be written (read-only folder, a folder in its place) leaves
        // the earlier copy, or none, to decide.
        QSaveFile file(local);
        if (file.open(QIODevice::WriteOnly) && file.write(*content) == content->size())
            file.commit();
        else
            file.cancelWriting();
    }
    return {ProgramVersion < ReadVersionNumber(local), config.downloadPage};
}
