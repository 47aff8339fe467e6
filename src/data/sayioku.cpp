/*
 * Spells whole numbers and money amounts out in Turkish words. TutarYazi splits an amount into
 * lira and kuruş, has SayiYazi spell each part, and passes the joined text to TurkceHarfCevir when
 * another letter case is wanted. SayiYazi works in groups of three digits, which UcHaneYazi
 * spells.
 */
#include "data/sayioku.h"

namespace sayioku {

namespace {

const char16_t *const kOnes[10] = {u"", u"Bir", u"İki", u"Üç", u"Dört", u"Beş", u"Altı", u"Yedi", u"Sekiz", u"Dokuz"};
const char16_t *const kTens[10] = {u"", u"On", u"Yirmi", u"Otuz", u"Kırk", u"Elli", u"Altmış", u"Yetmiş", u"Seksen", u"Doksan"};

// Lower-case letters at 0..6, their upper-case partners at 7..13.
constexpr QStringView kTurkishLetters = u"ğüşiıöçĞÜŞİIÖÇ";

int digitAt(QStringView digits, int i)
{
    if (i >= digits.size()) return 0;
    const int d = digits.at(i).digitValue();
    return d < 0 ? 0 : d;
}

} // namespace

// Positions count from the left, so the caller pads with zeros: "005" gives "Beş", but "5" alone
// would give "Beşyüz".
QString UcHaneYazi(QStringView digits)
{
    const int a = digitAt(digits, 0), b = digitAt(digits, 1), c = digitAt(digits, 2);
    QString out;
    if (a >= 2) out = QString::fromUtf16(kOnes[a]) + QStringLiteral("yüz");
    else if (a == 1) out = QStringLiteral("yüz");
    return out + QString::fromUtf16(kTens[b]) + QString::fromUtf16(kOnes[c]);
}

QString SayiYazi(qint64 n)
{
    if (n <= 0) return {};
    const QString digits = (QString(15, u'0') + QString::number(n)).right(15);
    const auto group = [&](int from) { return QStringView(digits).mid(from, 3); };

    QString out = UcHaneYazi(group(12));
    // One thousand is plain "bin", without "Bir": 1234 becomes "binİkiyüzOtuzDört".
    if (const QString thousands = UcHaneYazi(group(9)); !thousands.isEmpty())
        out.prepend(group(9) == u"001" ? QStringLiteral("bin") : thousands + QStringLiteral("bin"));
    // Lowest group first, since each one is put in front of the text so far.
    const struct { int from; const char16_t *name; } larger[] = {{6, u"Milyon"}, {3, u"Milyar"}, {0, u"Trilyon"}};
    for (const auto &g : larger)
        if (const QString words = UcHaneYazi(group(g.from)); !words.isEmpty())
            out.prepend(words + QString::fromUtf16(g.name));
    return out;
}

QString TurkceHarfCevir(const QString &text, bool upper)
{
    QString out = text;
    for (QChar &ch : out) {
        // Looked up before the ASCII ranges, so that i pairs with İ and ı with I; the index modulo
        // 7 names the same letter in either case.
        if (const qsizetype at = kTurkishLetters.indexOf(ch); at >= 0) {
            ch = kTurkishLetters.at(at % 7 + (upper ? 7 : 0));
        } else if (upper && ch >= u'a' && ch <= u'z') {
            ch = QChar(ch.unicode() - u'a' + u'A');
        } else if (!upper && ch >= u'A' && ch <= u'Z') {
            ch = QChar(ch.unicode() - u'A' + u'a');
        }
    }
    return out;
}

QString TutarYazi(int mode, kit::Money amount)
{
    const qint64 raw = amount.raw();
    if (raw <= 0) return {};
    qint64 lira = raw / kit::Money::One;
    const qint64 fraction = raw % kit::Money::One; // millionths of a lira
    qint64 kurus = fraction / 10'000;
    const qint64 rest = fraction % 10'000;
    // An exact half goes to the even kuruş: 1.125 gives 12, 1.135 gives 14, and 1.995 reaches 100,
    // which is then carried to make 2 lira.
    if (rest > 5'000 || (rest == 5'000 && kurus % 2 == 1)) ++kurus;
    if (kurus == 100) {
        ++lira;
        kurus = 0;
    }

    QString text;
    if (lira > 0) text = SayiYazi(lira) + QStringLiteral("  TL");
    if (kurus > 0) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + SayiYazi(kurus) + QStringLiteral("  KR");
    if (mode == AsBuilt || text.isEmpty()) return text;
    return TurkceHarfCevir(text, mode != Lower);
}

} // namespace sayioku
