/*
 * Turns text into what the gateway takes and its replies into usable values. Nothing here keeps
 * state, so the functions can be called in any order. Input that doesn't fit gives an empty
 * result, not an error.
 */
#include "messaging/smstext.h"

namespace messaging {

QStringList parseTitles(const QString &reply)
{
    // With "A;B;x" past the prefix, split gives "A", "B" and "x", and removeLast leaves the two
    // titles.
    QStringList pieces = reply.mid(16).split(u';');
    pieces.removeLast();   // what no ";" ends
    return pieces;
}

QString parseCredit(const QString &reply) { return reply.mid(6).trimmed(); }

QString completeNumber(const QString &gsm)
{
    QString n = gsm.trimmed();
    // Only a hyphen is dropped: a number stored another way ("05321234567")
    // must not lose a digit and reach someone else.
    if (n.size() > 3 && n.at(3) == u'-') n.remove(3, 1);
    if (n.size() != 10) return {};
    for (QChar c : n)
        if (c < u'0' || c > u'9') return {};
    return n;
}

QStringList completeNumbers(const QStringList &gsms)
{
    QStringList out;
    for (const QString &g : gsms)
        if (const QString n = completeNumber(g); !n.isEmpty()) out << n;
    return out;
}

QString numberText(const QStringList &numbers)
{
    QStringList lines;
    for (const QString &n : numbers) lines << n + u',';
    QString text = lines.join(QStringLiteral("\r\n"));
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString transliterate(const QString &message)
{
    static const QString from = QStringLiteral("çğıöşüÇĞİÖŞÜ");
    // Must stay the same length and order as `from`: the index found there picks the letter here.
    static const QString to = QStringLiteral("cgiosuCGIOSU");
    QString out = message;
    for (QChar &c : out)
        if (const qsizetype i = from.indexOf(c); i >= 0) c = to.at(i);
    return out;
}

QString counterText(int column) { return QStringLiteral("%1/%2").arg(column).arg(LineLimit); }

bool refusesKey(const QString &counterLabel, bool boxEmpty, bool backspace)
{
    // The label is compared as text, so it must come from counterText; "159/160" still lets the
    // key through.
    return !boxEmpty && !backspace && counterLabel == counterText(LineLimit);
}

} // namespace messaging
