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

// The order of the database's collation (utf8mb4_turkish_ci: the server's
// Unicode order with the Turkish alphabet a b c ç d e f g ğ h ı i j k l m n
// o ö p (q) r s ş t u ü v (w x) y z), so a list sorted here and one the
// server sorts agree row for row:
// - blanks, then punctuation and symbols in the server's order, then digits
//   (one by one: "10" before "9"), then letters;
// - letter case and accents outside the alphabet (â, î, é) do not decide:
//   "kar", "KAR" and "kâr" are equal, as I/ı and İ/i are;
// - trailing blanks do not count ("a " equals "a"; PAD SPACE);
// - control characters are ignored, "ß" counts as "ss".
// Exact for Latin text (up to U+0236); other scripts follow the Latin
// letters by code point. Case sensitive: on an otherwise equal pair the
// accent, then lower case before upper, decides (never 0 for texts that
// differ in letters). Returns <0, 0 or >0.
int trCompare(const QString &a, const QString &b, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// trCompare's case-insensitive order as a key made once per text, for
// sorting many: the collation's weights, characters it ignores left out.
// Two keys compare with trCompareKeys exactly as trCompare compares their texts.
QString trSortKey(const QString &s);
int trCompareKeys(const QString &a, const QString &b);

// For std::sort and friends.
inline bool trLessThan(const QString &a, const QString &b) { return trCompare(a, b) < 0; }

} // namespace kit
