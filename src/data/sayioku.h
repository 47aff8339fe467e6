#pragma once
// An amount of lira written out in Turkish words, as invoices and receipts
// print it under their totals: "binİkiyüzOtuzBeş  TL Elli  KR". Pure
// functions: the words are glued without blanks, the lira part ends in "  TL",
// the kuruş part in "  KR".
#include "kit/text/money.h"

#include <QString>
#include <QStringView>

namespace sayioku {

// The case a caller wants the words in.
enum Mode : int { AsBuilt = 0, Upper = 1, Lower = 2 };

// The amount's lira and kuruş in words. Kuruş are the fraction × 100 rounded to
// the nearest whole, a half going to the even one; a fraction that rounds to a
// full hundred kuruş is carried into the lira (5.996 reads "Altı  TL").
// Zero or a negative amount gives an empty text. `mode` AsBuilt returns the
// words as built, Lower in lower case and any other value in upper case, both
// with the Turkish letters.
QString TutarYazi(int mode, kit::Money amount);

// A whole number in words, empty for 0 or less. Only its last fifteen digits are
// spelled (up to the trillions).
QString SayiYazi(qint64 n);

// One group of three digit characters in words: "205" → "İkiyüzBeş", "100" → "yüz".
QString UcHaneYazi(QStringView digits);

// The text in upper (`upper` true) or lower case: ğüşiıöç pair with ĞÜŞİIÖÇ,
// a–z with A–Z; every other character stays as it is.
QString TurkceHarfCevir(const QString &text, bool upper);

} // namespace sayioku
