#pragma once
// What a message for the user says of a value or a failure. A value it quotes
// (a typed text, a cell of an imported file) is cut to a length a reader
// takes in at a glance: a message carrying two million letters of a crafted
// cell tells no more, and laying it out froze a window for over a minute. An
// exception's text is the user's only when it is ours.
#include <QString>

#include <exception>

namespace kit {

// How many characters of a value a message quotes.
constexpr int QuotedValueLength = 40;

// `text` cut to `length` characters with "…" after it; as it is when shorter.
// A letter written as two UTF-16 units is never cut in half.
QString cutText(const QString &text, int length);

// The value as a message quotes it: cutText(value, QuotedValueLength).
inline QString quotedValue(const QString &value) { return cutText(value, QuotedValueLength); }

// An exception's text as the user reads it. Ours carry a Turkish text for the
// user, shown as it stands; the standard library's (std::bad_alloc,
// std::out_of_range ...) a programmer's English word, which never stands
// alone: a Turkish sentence, the word after it in brackets.
QString exceptionText(const std::exception &e);

} // namespace kit
