/*
 * Changes letter case by the Turkish i rules and compares texts on top of that. The
 * case-insensitive tests fold both sides with trLower, and trCompare works on the same folded
 * texts, weighing them letter by letter with trSortWeight.
 */
#include "kit/text/turkish.h"

#include <iterator>

namespace kit {

namespace {

constexpr char16_t DottedCapitalI = u'\u0130'; // İ
constexpr char16_t DotlessSmallI = u'\u0131';  // ı

// Lower-case letters in Turkish order, with q, w, x where a Turkish keyboard
// puts them in the extended alphabet.
constexpr char16_t Alphabet[] = u"abc\u00e7defg\u011fh\u0131ijklmno\u00f6pqrs\u015ftu\u00fcvwxyz";
constexpr int AlphabetSize = int(std::size(Alphabet)) - 1;

int alphabetIndex(QChar c)
{
    for (int i = 0; i < AlphabetSize; ++i)
        if (Alphabet[i] == c.unicode()) return i;
    return -1;
}

int cmp(uint a, uint b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

// Three bands keep the groups apart: plain ASCII signs and digits below 0x80, alphabet letters
// from 0x80 by position, everything else from 0x10000. So "a" weighs 0x80, "b" 0x81 and "ç" 0x83.
uint trSortWeight(QChar c)
{
    int idx = alphabetIndex(c);
    // Only letters missing from the alphabet are taken apart: "â" gets the weight of "a", while
    // "ç" was found above and keeps its own.
    if (idx < 0 && c.decompositionTag() == QChar::Canonical) {
        const QString base = c.decomposition();
        if (!base.isEmpty()) idx = alphabetIndex(base[0]);
    }
    if (idx >= 0) return 0x80 + uint(idx);
    if (c.unicode() < 0x80) return c.unicode();
    return 0x10000 + c.unicode();
}

QString trUpper(const QString &s)
{
    QString t = s;
    for (QChar &c : t) {
        // Done before toUpper(), which would turn i into a dotless I.
        if (c == u'i') c = QChar(DottedCapitalI);
        else if (c == QChar(DotlessSmallI)) c = u'I';
    }
    return t.toUpper();
}

QString trLower(const QString &s)
{
    QString t = s;
    for (QChar &c : t) {
        // İ must go first: Unicode lower-cases it to two characters, and trCompare needs positions
        // to match.
        if (c == u'I') c = QChar(DotlessSmallI);
        else if (c == QChar(DottedCapitalI)) c = u'i';
    }
    return t.toLower();
}

QString trFold(const QString &s) { return trLower(s); }

bool trEqualsCI(const QString &a, const QString &b) { return trFold(a) == trFold(b); }
bool trStartsWithCI(const QString &h, const QString &n) { return trFold(h).startsWith(trFold(n)); }
bool trContainsCI(const QString &h, const QString &n) { return trFold(h).contains(trFold(n)); }
bool trEndsWithCI(const QString &h, const QString &n) { return trFold(h).endsWith(trFold(n)); }

int trCompare(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    const QString fa = trFold(a);
    const QString fb = trFold(b);
    const qsizetype n = qMin(fa.size(), fb.size());
    // Letters first, then accents, then (if asked) case.
    for (qsizetype i = 0; i < n; ++i)
        if (const int r = cmp(trSortWeight(fa[i]), trSortWeight(fb[i]))) return r;
    if (fa.size() != fb.size()) return fa.size() < fb.size() ? -1 : 1;
    for (qsizetype i = 0; i < n; ++i)
        if (const int r = cmp(fa[i].unicode(), fb[i].unicode())) return r;
    // The case pass compares each folded letter with its original by position, so it needs equal
    // lengths.
    if (cs == Qt::CaseInsensitive || a.size() != fa.size() || b.size() != fb.size()) return 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A letter that folding changed was upper case; the text with the lower-case letter comes
        // first.
        const bool ua = a[i] != fa[i];
        const bool ub = b[i] != fb[i];
        if (ua != ub) return ua ? 1 : -1;
    }
    return 0;
}

} // namespace kit
