// The update check, without a window: where the update server and the
// download page are configured, fetching the version file by FTP, reading
// the version number from the local copy, and the check itself. The form
// shows its result in the status bar.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct UpdateConfig {
    QString serverUrl;      // ftp://user:password@host:port/ (root of the server), empty: no check
    QString downloadPage;   // opened when the user clicks a "new version" status bar
};

// VELTCONFIG_UPDATE_URL and VELTCONFIG_DOWNLOAD_PAGE from the environment;
// a variable that is not set comes from the same key in veltconfig.conf
// (KEY=value lines, "#" comments), looked for in the working directory and
// then in the program's data folder.
UpdateConfig ReadUpdateConfig();

// Limits of one fetch. An offline, refusing or silent server costs the start
// at most the total time.
constexpr long UpdateConnectTimeoutMs = 1000;
constexpr long UpdateTotalTimeoutMs = 1300;
constexpr qint64 UpdateMaxFileSize = 4096;

// The remote file update/veltrana_ver.ini under the server root, by FTP in
// passive mode; nothing when the server cannot be reached, refuses the login,
// has no such file, is silent past the time-outs, or the file is larger than
// UpdateMaxFileSize.
std::optional<QByteArray> FetchVersionFile(const QString& serverUrl);

// [Info] Version of a local version file as single precision, in the
// notation of the user's locale; 2.0 when the file, the section or the key
// is missing or the text is not a number.
float ReadVersionNumber(const QString& path);

// The program's own version.
constexpr float ProgramVersion = 2.4f;

// What the check found: whether a newer version is offered, and where to get it.
struct UpdateNews {
    bool available = false;
    QString downloadPage;   // ReadUpdateConfig's, whether or not a version is offered
};

// The check, once per start: fetches the version file when a server is
// configured, keeps it as veltrana_ver.ini in the current directory (beside
// Settings.ini), and compares that copy's version with ProgramVersion.
UpdateNews CheckForUpdateNews();
