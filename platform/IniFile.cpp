#include "platform/IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

struct Line {
    QByteArray text;  // without the line ending
    QByteArray eol;   // "\n", "\r\n", or empty for a last line without one
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;        // section or key name, trimmed
    QString value;       // key value, trimmed
    qsizetype valueAt = 0;  // byte offset of the value in the line (after "=" and blanks)
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A name or value as written: a zero-width no-break space (U+FEFF) at its
// start is text like any other here, not a byte order mark to drop.
QString Decode(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

Parsed Parse(const QByteArray& text)
{
    Parsed p;
    qsizetype first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first == text.size())
        return p;
    const char lead = text[first];
    if (lead == ';' || lead == '#')
        return p;
    if (lead == '[') {
        const qsizetype close = text.indexOf(']', first + 1);
        if (close < 0)
            return p;
        p.kind = Kind::Section;
        p.name = Decode(text.mid(first + 1, close - first - 1)).trimmed();
        return p;
    }
    // "=" is ASCII and never part of a multi-byte UTF-8 sequence.
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return p;
    p.name = Decode(text.left(eq)).trimmed();
    if (p.name.isEmpty())
        return p;
    p.kind = Kind::Key;
    p.valueAt = eq + 1;
    while (p.valueAt < text.size() && IsBlank(text[p.valueAt]))
        ++p.valueAt;
    p.value = Decode(text.mid(eq + 1)).trimmed();
    return p;
}

bool SameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QList<Line> Split(QByteArray data)
{
    // Every mark before the text: an editor that adds one to a file that has
    // one already leaves two, and the first line must still read as written.
    qsizetype marks = 0;
    while (data.sliced(marks).startsWith(kBom))
        marks += kBom.size();
    data.remove(0, marks);
    QList<Line> lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype nl = data.indexOf('\n', pos);
        if (nl < 0) {
            lines.append({data.mid(pos), QByteArray()});
            break;
        }
        qsizetype end = nl;
        QByteArray eol("\n");
        if (end > pos && data[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        lines.append({data.mid(pos, end - pos), eol});
        pos = nl + 1;
    }
    return lines;
}

// Missing file: empty contents. A file that exists but cannot be read: nullopt.
std::optional<QList<Line>> Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QFileInfo::exists(path) ? std::nullopt : std::optional<QList<Line>>(QList<Line>());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return Split(data);
}

struct Found {
    qsizetype section = -1;  // header line of the first matching section
    qsizetype end = -1;      // first line after that section
    qsizetype key = -1;      // first matching key line in it
    Parsed keyLine;
};

Found Find(const QList<Line>& lines, const QString& section, const QString& key)
{
    Found f;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = Parse(lines[i].text);
        if (p.kind == Kind::Section) {
            if (f.section >= 0) {
                f.end = i;
                return f;
            }
            if (SameName(p.name, section))
                f.section = i;
        } else if (p.kind == Kind::Key && f.section >= 0 && f.key < 0 && SameName(p.name, key)) {
            f.key = i;
            f.keyLine = p;
        }
    }
    if (f.section >= 0)
        f.end = lines.size();
    return f;
}

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

bool Storable(const QString& section, const QString& key, const QString& value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (s.isEmpty() || k.isEmpty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    if (s.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')))
        return false;
    const QChar lead = k.front();
    return lead != QLatin1Char('[') && lead != QLatin1Char(';') && lead != QLatin1Char('#');
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

bool IniFile::Exists() const
{
    return QFileInfo(path_).isFile();
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto lines = Load(path_);
    if (!lines)
        return defaultValue;
    const Found f = Find(*lines, section.trimmed(), key.trimmed());
    return f.key >= 0 ? f.keyLine.value : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!Storable(section, key, value))
        return false;
    auto loaded = Load(path_);
    if (!loaded)
        return false;
    QList<Line>& lines = *loaded;

    qsizetype crlf = 0;
    qsizetype lf = 0;
    for (const Line& l : lines) {
        if (l.eol == "\r\n")
            ++crlf;
        else if (l.eol == "\n")
            ++lf;
    }
    const QByteArray eol = crlf > lf ? QByteArray("\r\n") : QByteArray("\n");

    const QString name = section.trimmed();
    const QString k = key.trimmed();
    const QByteArray v = value.trimmed().toUtf8();
    const Found f = Find(lines, name, k);
    if (f.key >= 0) {
        Line& l = lines[f.key];
        l.text = l.text.left(f.keyLine.valueAt) + v;
    } else {
        const Line added{k.toUtf8() + '=' + v, eol};
        if (f.section >= 0) {
            // After the section's last non-blank line, before its trailing blank lines.
            qsizetype after = f.section;
            for (qsizetype i = f.section + 1; i < f.end; ++i)
                if (!lines[i].text.trimmed().isEmpty())
                    after = i;
            if (lines[after].eol.isEmpty())
                lines[after].eol = eol;
            lines.insert(after + 1, added);
        } else {
            if (!lines.isEmpty() && lines.last().eol.isEmpty())
                lines.last().eol = eol;
            lines.append({'[' + name.toUtf8() + ']', eol});
            lines.append(added);
        }
    }

    QByteArray out;
    for (const Line& l : lines)
        out += l.text + l.eol;

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size())
        return false;  // the temporary file is dropped, the old one stays
    return file.commit();
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}
