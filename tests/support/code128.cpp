/*
 * Reads bars back into bytes in steps: runs of equal modules become widths, widths become symbol
 * values, and the values are decoded under the current code set. Anything that does not fit gives
 * an empty result.
 */
#include "support/code128.h"

#include "kit/report/barcode.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>

namespace testsupport {

QByteArray readCode128(const QString &modules)
{
    // The element widths, bar first; six elements a symbol, seven for the stop.
    QList<int> widths;
    // Measures runs of equal modules: 11010010000 gives 2, 1, 1, 2, 1, 4.
    for (qsizetype i = 0; i < modules.size();) {
        qsizetype n = 1;
        while (i + n < modules.size() && modules[i + n] == modules[i]) ++n;
        widths << int(n);
        i += n;
    }
    QHash<QString, int> byPattern;
    for (int s = 0; kit::report::barcode::code128Pattern(s); ++s)
        byPattern.insert(QString::fromLatin1(kit::report::barcode::code128Pattern(s)), s);
    QList<int> sym;
    for (qsizetype at = 0; at < widths.size();) {
        // Only the stop symbol has seven elements, so exactly seven left means the stop.
        const qsizetype n = widths.size() - at == 7 ? 7 : 6;
        if (at + n > widths.size()) return {};
        QString pattern;
        for (qsizetype k = 0; k < n; ++k) pattern += QChar(u'0' + widths[at + k]);
        const auto found = byPattern.constFind(pattern);
        if (found == byPattern.cend()) return {};
        sym << *found;
        at += n;
    }
    if (sym.size() < 3 || sym.front() < 103 || sym.front() > 105 || sym.back() != 106) return {};
    int check = sym.front();
    // The start symbol counts once, each later one times its position: start 104 and a single 33
    // give 137, and 137 % 103 = 34.
    for (qsizetype k = 1; k < sym.size() - 2; ++k) check += int(k) * sym[k];
    if (check % 103 != sym[sym.size() - 2]) return {};

    QByteArray out;
    char set = "ABC"[sym.front() - 103];
    bool shifted = false;
    for (qsizetype k = 1; k < sym.size() - 2; ++k) {
        const int v = sym[k];
        if (set == 'C') {
            if (v < 100) out += QByteArray::number(v).rightJustified(2, '0');
            else if (v == 100 || v == 101) set = v == 100 ? 'B' : 'A';
            else return {};
            continue;
        }
        // FNC4 raises the next character by 128: in set B, 92 after it gives 92 + 32 + 128 = 252.
        if (v == 99) set = 'C';
        else if ((set == 'A' && v == 101) || (set == 'B' && v == 100)) shifted = true;   // FNC4
        else if (v == 100 || v == 101) set = v == 100 ? 'B' : 'A';
        else if (v >= 96) return {};   // FNC1-3 and SHIFT: not read here
        else {
            const int c = set == 'B' ? v + 32 : (v < 64 ? v + 32 : v - 64);
            out += char(c + (shifted ? 128 : 0));
            shifted = false;
        }
    }
    return out;
}

QString typedByTurkishScanner(const QByteArray &bytes)
{
    // Where Qt has no converter for this code page, the text comes back empty.
    QStringDecoder cp1254("windows-1254");
    return cp1254.isValid() ? cp1254.decode(bytes) : QString();
}

QString typedByLatin1Scanner(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

} // namespace testsupport
