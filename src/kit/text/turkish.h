#pragma once

#include <QString>
#include <Qt>

namespace kit {

// Case rules of Turkish: i ↔ İ and ı ↔ I; every other letter as Unicode has it.
// Deliberately independent of the system locale and of ICU.
QString trUpper(const QString &s);
QString trLower(const QString &s);

// A key for case-insensitive comparison (the Turkish lower case): "IŞIK" and
// "ışık" fold alike, "ISPARTA" and "isparta" do not.
QString trFold(const QString &s);

bool trEqualsCI(const QString &a, const QString &b);
bool trStartsWithCI(const QString &haystack, const QString &needle);
bool trContainsCI(const QString &haystack, const QString &needle);
bool trEndsWithCI(const QString &haystack, const QString &needle);

// Turkish alphabetical order for sorting: a b c ç d e f g ğ h ı i j k l m n o ö
// p (q) r s ş t u ü v (w x) y z; digits and punctuation before letters; an
// accented letter (â, î, û) sorts with its base letter and after it on a tie.
// Case sensitive: on an otherwise equal pair lower case comes first.
// Returns <0, 0 or >0.
int trCompare(const QString &a, const QString &b, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The primary weight trCompare gives one character of trFold's result: ASCII
// non-letters keep their code, the alphabet's letters follow in Turkish order
// from 0x80, anything else from 0x10000 on; an accented letter outside the
// alphabet (â, î, û, é...) weighs as its base letter. For precomputed sort keys.
uint trSortWeight(QChar folded);

// For std::sort and friends.
inline bool trLessThan(const QString &a, const QString &b) { return trCompare(a, b) < 0; }

} // namespace kit
