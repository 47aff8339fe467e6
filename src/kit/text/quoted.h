#pragma once
// A value a message quotes (a typed text, a cell of an imported file) is cut
// to a length a reader takes in at a glance: a message carrying two million
// letters of a crafted cell tells no more, and laying it out froze a window
// for over a minute.
#include <QString>

namespace kit {

// How many characters of a value a message quotes.
constexpr int QuotedValueLength = 40;

// `text` cut to `length` characters with "…" after it; as it is when shorter.
// A letter written as two UTF-16 units is never cut in half.
QString cutText(const QString &text, int length);

// The value as a message quotes it: cutText(value, QuotedValueLength).
inline QString quotedValue(const QString &value) { return cutText(value, QuotedValueLength); }

} // namespace kit
