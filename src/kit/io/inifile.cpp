/*
 * Holds the file as a list of lines, each with its original bytes beside a decoded text and a
 * classification, and edits it by replacing or inserting single lines. load splits the bytes and
 * parse classifies each piece; lookups go through spans, which finds the line ranges of a section,
 * and findKey, which searches them. setValue sends changed and new lines through the same parse,
 * so they look just like loaded ones. Changes stay in memory until save writes the stored bytes
 * out.
 */
#include "kit/io/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kit {

namespace {

// The upper half of Windows-1254, for a Qt built without ICU codecs. Bytes the
// code page leaves undefined map to the C1 control of the same value.
constexpr char16_t Upper1254[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF, // F8
};

constexpr const char *CodecName = "windows-1254";

bool isBlank(QStringView s) { return s.trimmed().isEmpty(); }

} // namespace

QString fromWindows1254(QByteArrayView bytes)
{
    QStringDecoder decoder(CodecName);
    if (decoder.isValid()) return decoder.decode(bytes);
    // Without the codec each byte gives exactly one character: below 0x80 it stands for itself,
    // the rest index the table, so 0xDD reads entry 0x5D and gives U+0130.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : Upper1254[b - 0x80]);
    }
    return out;
}

QByteArray toWindows1254(QStringView text)
{
    QStringEncoder encoder(CodecName);
    if (encoder.isValid()) return encoder.encode(text);
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Stays for a character the table does not hold; a surrogate pair, being two units, turns
        // into two question marks.
        char b = '?';
        if (c < 0x80) {
            b = char(c);
        } else {
            for (int k = 0; k < 128; ++k)
                if (Upper1254[k] == c) { b = char(0x80 + k); break; }
        }
        out[i] = b;
    }
    return out;
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// Only a line whose first visible character is ";" or "#" is a comment; the same signs after a
// value belong to the value. A line without "=", or with nothing before it, stays Other.
IniFile::Line IniFile::parse(QByteArray raw, QByteArray eol)
{
    Line line;
    line.text = fromWindows1254(raw);
    line.raw = std::move(raw);
    line.eol = std::move(eol);
    const QStringView t = QStringView(line.text).trimmed();
    if (t.isEmpty() || t[0] == u';' || t[0] == u'#') return line;
    if (t[0] == u'[') {
        const qsizetype close = t.indexOf(u']');
        line.kind = Line::Section;
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
        return line;
    }
    // Searched in the untrimmed text because valueStart is an offset into it, which setValue uses
    // to keep everything before the value. In "Yol = C:\X" the sign is at 4 and the value starts
    // at 6.
    const qsizetype eq = line.text.indexOf(u'=');
    if (eq < 0) return line;
    const QString name = line.text.left(eq).trimmed();
    if (name.isEmpty()) return line;
    line.kind = Line::Key;
    line.name = name;
    qsizetype v = eq + 1;
    while (v < line.text.size() && (line.text[v] == u' ' || line.text[v] == u'\t')) ++v;
    line.valueStart = v;
    return line;
}

QString IniFile::valueOf(const Line &line)
{
    return QStringView(line.text).mid(line.valueStart).trimmed().toString();
}

bool IniFile::load()
{
    // Cleared before the file is opened, so a failed load does not leave the lines of an earlier
    // one.
    m_lines.clear();
    QFile file(m_path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            m_lines.append(parse(data.mid(start), {}));
            break;
        }
        // The test against start keeps an empty first line from reading the byte before the data.
        // Each line keeps its own ending, so a file with mixed endings stays mixed.
        const bool crlf = nl > start && data[nl - 1] == '\r';
        const qsizetype textEnd = crlf ? nl - 1 : nl;
        m_lines.append(parse(data.mid(start, textEnd - start), crlf ? QByteArray("\r\n") : QByteArray("\n")));
        start = nl + 1;
    }
    return true;
}

bool IniFile::save() const
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    // The old file stays in place until commit succeeds; commit also reports a failed write, so
    // the single writes need no check.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const Line &line : m_lines) {
        file.write(line.raw);
        file.write(line.eol);
    }
    return file.commit();
}

// A section may occur more than once, and each occurrence gives a span. The loop goes one step
// past the last line to close the final span: for the lines [A], x, [B], y, [A], z the name "a"
// gives {0, 2} and {4, 6}. An empty name yields the span above the first header even when it holds
// no lines, so setValue never adds a header for it.
QList<IniFile::Span> IniFile::spans(const QString &section) const
{
    QList<Span> result;
    const bool wantTop = section.trimmed().isEmpty();
    qsizetype header = -1;
    bool match = wantTop;
    for (qsizetype i = 0; i <= m_lines.size(); ++i) {
        if (i == m_lines.size() || m_lines[i].kind == Line::Section) {
            if (match) result.append({header, i});
            if (i == m_lines.size()) break;
            header = i;
            match = m_lines[i].name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
        }
    }
    return result;
}

// The first match in file order wins, also across repeated sections.
qsizetype IniFile::findKey(const QString &section, const QString &key) const
{
    const QString k = key.trimmed();
    for (const Span &s : spans(section))
        for (qsizetype i = s.header + 1; i < s.end; ++i)
            if (m_lines[i].kind == Line::Key && m_lines[i].name.compare(k, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype i = findKey(section, key);
    // An existing key with an empty value gives an empty text, not def.
    return i < 0 ? def : valueOf(m_lines[i]);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QByteArray IniFile::defaultEol() const
{
    for (const Line &line : m_lines)
        if (!line.eol.isEmpty()) return line.eol;
    return QByteArrayLiteral("\r\n"); // the files are Windows files
}

void IniFile::insertLine(qsizetype at, const QString &text)
{
    const QByteArray eol = defaultEol();
    QByteArray newEol = eol;
    if (at == m_lines.size() && !m_lines.isEmpty() && m_lines.last().eol.isEmpty()) {
        // The file ended without a line break: keep it that way after the new last line.
        m_lines.last().eol = eol;
        newEol.clear();
    }
    m_lines.insert(at, parse(toWindows1254(text), newEol));
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const qsizetype found = findKey(section, key);
    if (found >= 0) {
        Line &line = m_lines[found];
        if (valueOf(line) == value) return; // nothing changes, not even the spacing
        line = parse(toWindows1254(line.text.left(line.valueStart) + value), line.eol);
        return;
    }
    const QString entry = key.trimmed() + u'=' + value;
    const QList<Span> existing = spans(section);
    if (!existing.isEmpty()) {
        const Span &s = existing.first();
        // Steps back over trailing blank lines but never past the header: for [A], k=1, a blank
        // line and [B], the span ends at 3 and the entry goes in at 2.
        qsizetype at = s.end;
        while (at > s.header + 1 && m_lines[at - 1].kind == Line::Other && isBlank(m_lines[at - 1].text))
            --at;
        insertLine(at, entry);
        return;
    }
    // Each insertion at the end passes a missing line break on: a file of just "a=1" becomes
    // "a=1", "[B]" and "k=v", with CRLF after the first two.
    insertLine(m_lines.size(), u'[' + section.trimmed() + u']');
    insertLine(m_lines.size(), entry);
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line &line : m_lines)
        if (line.kind == Line::Section) {
            // Repeated sections are listed once, in the spelling met first.
            bool seen = false;
            for (const QString &s : std::as_const(result))
                if (s.compare(line.name, Qt::CaseInsensitive) == 0) seen = true;
            if (!seen) result << line.name;
        }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    // Repeated key names are all listed, unlike repeated sections.
    QStringList result;
    for (const Span &s : spans(section))
        for (qsizetype i = s.header + 1; i < s.end; ++i)
            if (m_lines[i].kind == Line::Key) result << m_lines[i].name;
    return result;
}

} // namespace kit
