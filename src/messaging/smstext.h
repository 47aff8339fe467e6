#pragma once
// The texts the SMS gateway exchanges, without a window or a connection:
// reading its replies, the numbers and the message a send carries, and the
// per-line character counter of the message box.
#include <QString>
#include <QStringList>

namespace messaging {

// The sender-titles reply: past its first 16 characters, every piece a ";"
// ends is a title (text after the last ";" is none).
QStringList parseTitles(const QString &reply);
// The remaining-credit reply: what follows its first 6 characters.
QString parseCredit(const QString &reply);

// A listed number as the gateway takes it: the ten digits of "5xx-xxxxxxx"
// (a hyphen after the third digit dropped); empty for anything else.
QString completeNumber(const QString &gsm);
// The complete numbers of a list, in order; the others are left out.
QStringList completeNumbers(const QStringList &gsms);
// The send's `numaralar`: each number followed by "," on a line of its own
// (CR LF between lines), the whole in single quotes.
QString numberText(const QStringList &numbers);

// The message as sent: the twelve Turkish letters ç ğ ı ö ş ü Ç Ğ İ Ö Ş Ü
// become c g i o s u C G I O S U; every other character stays.
QString transliterate(const QString &message);

// The counter beside the message box: the caret's column in its line, of 160.
inline constexpr int LineLimit = 160;
QString counterText(int column);
// Whether a typed key is refused before it reaches the box: when the box is
// not empty and the counter reads exactly "160/160", every key but Backspace.
bool refusesKey(const QString &counterLabel, bool boxEmpty, bool backspace);

} // namespace messaging
