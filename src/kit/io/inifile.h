#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kit {

// An INI file in Windows-1254 that is edited in place: every line the program
// does not set is written back byte for byte (comments, blank lines, order,
// unknown keys, spacing, CRLF or LF). Sections and keys match case-insensitively;
// values are taken as they stand, without unquoting or unescaping
// ("C:\Arvelon5\Rapor\" stays so). Surrounding blanks of a value are not part of it.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Reads the file. A missing or unreadable file leaves an empty document and returns false.
    bool load();
    // Writes the file, creating it and its folder when needed.
    bool save() const;

    const QString &path() const { return m_path; }

    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    bool contains(const QString &section, const QString &key) const;
    // Rewrites only the key's own line (keeping its spelling and everything up to
    // the value); a new key goes at the end of its section before trailing blank
    // lines, a new section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Line
    {
        enum Kind { Other, Section, Key };
        QByteArray raw;  // as read (or encoded after a change), without the line end
        QByteArray eol;  // "\r\n", "\n" or nothing on a last line
        QString text;    // decoded raw
        Kind kind = Other;
        QString name;    // section or key name, trimmed
        qsizetype valueStart = 0;
    };
    struct Span
    {
        qsizetype header; // -1 for the lines before the first section
        qsizetype end;    // one past the section's last line
    };

    static Line parse(QByteArray raw, QByteArray eol);
    static QString valueOf(const Line &line);
    QList<Span> spans(const QString &section) const;
    qsizetype findKey(const QString &section, const QString &key) const;
    QByteArray defaultEol() const;
    void insertLine(qsizetype at, const QString &text);

    QString m_path;
    QList<Line> m_lines;
};

// Windows-1254 (Turkish) text conversion.
QString fromWindows1254(QByteArrayView bytes);
QByteArray toWindows1254(QStringView text);

} // namespace kit
