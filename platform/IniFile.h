// A plain INI file, read and written the way the OS profile functions do it,
// but in UTF-8 and without touching anything we were not asked to change.
//
// - Every read opens the file afresh; nothing is cached.
// - Section and key names are compared case-insensitively (Unicode-aware,
//   so "Поиск" matches "ПОИСК"); blanks around names and values are trimmed.
// - Only the first matching section is looked at, and in it the first
//   matching key (later duplicates are kept in the file but never used).
// - Lines starting with ";" or "#" are comments; lines without "=" are kept
//   as they are; keys before the first section belong to no section.
// - A write changes one line (or adds one or two) and keeps every other byte,
//   line endings included; new lines take the file's dominant ending (LF for a
//   new file). Leading UTF-8 byte order marks (one, or more that an editor
//   added) are read and not written back.
// - A write goes to a temporary file in the same directory that is then
//   renamed over the old one, so a failed write leaves the old file whole.
#pragma once

#include <QString>

class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& Path() const { return path_; }
    bool Exists() const;

    // The trimmed value, or defaultValue when the file, section or key is
    // missing. A key with an empty value gives an empty string.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal integer with an optional sign ("+3", "-2"); anything else
    // ("", "12abc", out of range) gives defaultValue.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // False when the file cannot be read or written, or when a name or value
    // cannot be stored in an INI line (empty or line-breaking names, a key
    // with "=" or starting with "[", ";" or "#", a section with "]", a value
    // with a line break). The old file is then left as it was.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);

private:
    QString path_;
};
