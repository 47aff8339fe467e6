/*
 * Runs table-driven Qt tests over Money, a decimal amount held as a 64-bit count of millionths,
 * and over the reading and writing of numbers around it. Most tests come as a pair: the slot
 * ending in _data fills a table, and the slot of the same name runs once for each row and fetches
 * its columns. Text takes two routes here, storage text with a decimal point through
 * Money::fromString and typed Turkish text through kit::parseNumber. Expected amounts are mostly
 * written as storage text, so fromString is the yardstick of the later tests; its own test
 * compares raw integers instead. Results that may throw go through outcome, which turns them into
 * comparable text.
 */
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/numbers.h"

#include <QtTest>

using kit::Money;

namespace kit {
// Readable failure messages for QCOMPARE on Money.
char *toString(const Money &m) { return qstrdup(m.toString(6).toUtf8().constData()); }
} // namespace kit

namespace {
// Shorthand for amounts in the tests without a table. It passes no success flag, so it is meant
// for literals known to be well formed.
Money m(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// What an operation gives, as text: the value, or "overflow" / "error" for what it threw.
template <class F>
QString outcome(F f)
{
    // Only the two number exceptions become text. Another exception type would leave outcome and
    // end the test as an unexpected failure.
    try {
        // Six decimals are Money's full scale, so this text loses nothing and two different
        // amounts cannot look equal.
        return f().toString(6);
    } catch (const kit::MoneyOverflow &) {
        // Handlers are tried in order. Keep this one first: if MoneyOverflow were a kind of
        // NumberError, the reverse order would report overflows as "error".
        return QStringLiteral("overflow");
    } catch (const kit::NumberError &) {
        return QStringLiteral("error");
    }
}

using S = kit::ParsedNumber;
} // namespace

// Qt Test finds the private slots through the meta-object and calls them itself, so a new test
// needs only a declaration here and a body. A _data slot must keep the exact name of its test, or
// the test runs without its rows.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data();
    void fromString();
    void parseNumber_data();
    void parseNumber();
    void columnLimits_data();
    void columnLimits();
    // This slot has no _data partner, so it runs once and holds its cases in its body.
    void refusalNamesTheFieldAndTheLimit();
    void toStringRounds_data();
    void toStringRounds();
    void arithmetic_data();
    void arithmetic();
    void overflowIsAnError_data();
    void overflowIsAnError();
    void divisionByZeroGivesZero();
    void intConstructionAndComparison();
    void variants_data();
    void variants();
    void formatNumber_data();
    void formatNumber();
    void haneFormat_data();
    void haneFormat();
};

// The raw column counts millionths, so the expected values do not depend on any other Money
// function.
void TestMoney::fromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");

    // 1234.5 × 1,000,000 = 1,234,500,000.
    QTest::newRow("decimal") << "1234.5" << true << Q_INT64_C(1234500000);
    QTest::newRow("small negative") << "-0.00001" << true << Q_INT64_C(-10);
    QTest::newRow("whole") << "12" << true << Q_INT64_C(12000000);
    QTest::newRow("blanks") << "  3.25 " << true << Q_INT64_C(3250000);
    QTest::newRow("plus sign") << "+7.1" << true << Q_INT64_C(7100000);
    QTest::newRow("no leading digit") << ".5" << true << Q_INT64_C(500000);
    QTest::newRow("trailing point") << "5." << true << Q_INT64_C(5000000);
    QTest::newRow("empty is zero") << "" << true << Q_INT64_C(0);
    QTest::newRow("blank is zero") << "   " << true << Q_INT64_C(0);
    QTest::newRow("DECIMAL column text") << "-1500.00000" << true << Q_INT64_C(-1500000000);
    // 0.0000005 is half a millionth, and a half goes away from zero: raw 1. The next row lies just
    // under the half and gives 0, so digits past the seventh must not be rounded up first.
    QTest::newRow("7th decimal rounds up") << "0.0000005" << true << Q_INT64_C(1);
    QTest::newRow("7th decimal rounds down") << "0.00000049999" << true << Q_INT64_C(0);
    QTest::newRow("negative rounds away from zero") << "-2.0000005" << true << Q_INT64_C(-2000001);
    // Rounding 999999.5 millionths carries through all six decimals into the whole part and gives
    // raw 1000000.
    QTest::newRow("carry through") << "0.9999995" << true << Q_INT64_C(1000000);
    // The raw value 9223372036854000000 still fits under the qint64 limit of 9223372036854775807.
    // One whole unit more, in the next row, would need 9223372036855000000 and is refused.
    QTest::newRow("largest whole part") << "9223372036854" << true << Q_INT64_C(9223372036854000000);
    QTest::newRow("overflow") << "9223372036855" << false << Q_INT64_C(0);
    QTest::newRow("exponent") << "1e3" << false << Q_INT64_C(0);
    // Storage text knows only the point. A comma is refused here, while parseNumber takes the same
    // text as 1.5.
    QTest::newRow("comma") << "1,5" << false << Q_INT64_C(0);
    QTest::newRow("two points") << "1.2.3" << false << Q_INT64_C(0);
    QTest::newRow("sign only") << "-" << false << Q_INT64_C(0);
    QTest::newRow("point only") << "." << false << Q_INT64_C(0);
    QTest::newRow("letters") << "abc" << false << Q_INT64_C(0);
    QTest::newRow("inner blank") << "1 2" << false << Q_INT64_C(0);
}

void TestMoney::fromString()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    // The flag starts as the opposite of what is expected, so the test also fails if fromString
    // never writes it.
    bool parsed = !ok;
    const Money v = Money::fromString(text, &parsed);
    QCOMPARE(parsed, ok);
    // Checked for refused texts too: their raw value must be 0, not a part read before the bad
    // character.
    QCOMPARE(v.raw(), raw);
}

// Typed text follows Turkish habits: the comma is the decimal sign, and points group thousands
// unless their position shows a decimal. The expected value is storage text, and a refused text
// must leave zero.
void TestMoney::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    // The status travels as int, so rows cast the enumerator and the test casts the parsed status
    // the same way.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("value");

    QTest::newRow("2x") << "2x" << int(S::NotANumber) << "0";
    QTest::newRow("3 adet") << "3 adet" << int(S::NotANumber) << "0";
    QTest::newRow("lone point is decimal") << "1.5" << int(S::Ok) << "1.5";
    QTest::newRow("comma is decimal") << "1,5" << int(S::Ok) << "1.5";
    QTest::newRow("grouped with comma") << "1.000,50" << int(S::Ok) << "1000.5";
    QTest::newRow("blanks around") << " 7 " << int(S::Ok) << "7";
    QTest::newRow("minus") << "-3" << int(S::Ok) << "-3";
    QTest::newRow("empty") << "" << int(S::Empty) << "0";
    QTest::newRow("blank") << "   " << int(S::Empty) << "0";
    QTest::newRow("exponent") << "1e3" << int(S::NotANumber) << "0";
    QTest::newRow("letters") << "abc" << int(S::NotANumber) << "0";
    // A lone point is ambiguous. With one to three digits before it and exactly three after, it
    // groups, so "1.234" is 1234. A leading zero, four whole digits or another number of decimals
    // makes it a decimal point, as the next three rows show.
    QTest::newRow("point and three digits groups") << "1.234" << int(S::Ok) << "1234";
    QTest::newRow("leading zero: a decimal") << "0.500" << int(S::Ok) << "0.5";
    QTest::newRow("four whole digits: a decimal") << "1234.56" << int(S::Ok) << "1234.56";
    QTest::newRow("four decimals") << "1.2345" << int(S::Ok) << "1.2345";
    QTest::newRow("comma only") << "1234,56" << int(S::Ok) << "1234.56";
    QTest::newRow("two points are grouping") << "1.234.567" << int(S::Ok) << "1234567";
    QTest::newRow("grouped millions with cents") << "-1.234.567,8" << int(S::Ok) << "-1234567.8";
    // A blank may stand between the sign and the digits.
    QTest::newRow("minus with blank") << "- 45" << int(S::Ok) << "-45";
    QTest::newRow("plus") << "+7,1" << int(S::Ok) << "7.1";
    QTest::newRow("dangling comma") << "12," << int(S::Ok) << "12";
    QTest::newRow("no leading digit") << ",5" << int(S::Ok) << "0.5";
    // A blank can group thousands as a point does, but only before a full group of three; "2 3"
    // below is refused rather than joined to 23.
    QTest::newRow("blank grouping") << "1 234,5" << int(S::Ok) << "1234.5";
    QTest::newRow("seventh decimal rounds") << "0,0000005" << int(S::Ok) << "0.000001";
    // The middle group has two digits, so the points cannot be grouping, and two of them cannot
    // both be decimal signs.
    QTest::newRow("irregular grouping") << "1.23.456" << int(S::NotANumber) << "0";
    QTest::newRow("two lone points") << "1.2.3" << int(S::NotANumber) << "0";
    QTest::newRow("two commas") << "1,2,3" << int(S::NotANumber) << "0";
    // Once the comma has opened the decimals, no point may follow. The English form is refused
    // instead of being read as another amount.
    QTest::newRow("point after comma") << "1,234.5" << int(S::NotANumber) << "0";
    QTest::newRow("inner blank") << "2 3" << int(S::NotANumber) << "0";
    QTest::newRow("currency text") << "1.234,56 TL" << int(S::NotANumber) << "0";
    QTest::newRow("lira sign") << "12,5₺" << int(S::NotANumber) << "0";
    QTest::newRow("currency first") << "TL 12" << int(S::NotANumber) << "0";
    QTest::newRow("sign only") << "-" << int(S::NotANumber) << "0";
    QTest::newRow("comma only, no digits") << "," << int(S::NotANumber) << "0";
    // A digit of another script is refused, even though Unicode classes it as a decimal digit.
    QTest::newRow("other digits") << "٣" << int(S::NotANumber) << "0";
    // In millionths this is 9223372036854775807, the largest qint64. The next row is one millionth
    // more.
    QTest::newRow("largest Money") << "9.223.372.036.854,775807" << int(S::Ok) << "9223372036854.775807";
    QTest::newRow("one past the largest Money") << "9.223.372.036.854,775808" << int(S::TooLarge) << "0";
    QTest::newRow("smallest Money") << "-9223372036854,775807" << int(S::Ok) << "-9223372036854.775807";
    // Money's range is symmetric. The raw value -9223372036854775808 would fit a qint64, yet it is
    // refused, so negating a Money always stays in range.
    QTest::newRow("one below the smallest Money") << "-9223372036854,775808" << int(S::TooSmall) << "0";
    QTest::newRow("largest DECIMAL(20,5) is beyond Money") << "999.999.999.999.999,99999" << int(S::TooLarge) << "0";
    // Forty digits overflow any 64-bit accumulator, so the reader has to notice the size while
    // reading; the answer is still TooLarge and not NotANumber.
    QTest::newRow("very long") << QString(40, u'9') << int(S::TooLarge) << "0";
}

void TestMoney::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, value);
    // Called without limits, the parser is bounded by Money's own range only.
    const kit::ParsedNumber n = kit::parseNumber(text);
    QCOMPARE(int(n.status), status);
    QCOMPARE(n.value, Money::fromString(value));
}

// The column kinds of the schema: INT, DECIMAL(20,5) and a narrow DECIMAL.
void TestMoney::columnLimits_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("value");

    QTest::newRow("INT largest") << "INT" << "2147483647" << int(S::Ok) << "2147483647";
    // 2147483648 is 2^31, one more than a signed 32-bit column holds; grouping points do not
    // change the check.
    QTest::newRow("INT one past") << "INT" << "2.147.483.648" << int(S::TooLarge) << "0";
    QTest::newRow("INT km of three billion") << "INT" << "3000000000" << int(S::TooLarge) << "0";
    QTest::newRow("INT smallest") << "INT" << "-2147483648" << int(S::Ok) << "-2147483648";
    QTest::newRow("INT one below") << "INT" << "-2147483649" << int(S::TooSmall) << "0";
    QTest::newRow("INT fraction") << "INT" << "12,5" << int(S::NotWhole) << "0";
    // A fraction of zeros is still a whole number, so only a decimal digit other than zero gives
    // NotWhole.
    QTest::newRow("INT whole with decimals") << "INT" << "12,0" << int(S::Ok) << "12";
    QTest::newRow("INT grouped") << "INT" << "120.500" << int(S::Ok) << "120500";
    // The column itself could hold up to 999999999999999.99999, which is more than Money can. The
    // working limit is therefore Money's largest value cut to the column's five decimals:
    // 9223372036854.77580.
    QTest::newRow("DECIMAL(20,5) largest Money it keeps") << "DECIMAL(20,5)" << "9223372036854,7758" << int(S::Ok)
                                                          << "9223372036854.7758";
    QTest::newRow("DECIMAL(20,5) one step past") << "DECIMAL(20,5)" << "9223372036854,77581" << int(S::TooLarge) << "0";
    QTest::newRow("DECIMAL(20,5) smallest") << "DECIMAL(20,5)" << "-9223372036854,7758" << int(S::Ok)
                                            << "-9223372036854.7758";
    QTest::newRow("DECIMAL(5,2) largest") << "DECIMAL(5,2)" << "999,99" << int(S::Ok) << "999.99";
    QTest::newRow("DECIMAL(5,2) one past") << "DECIMAL(5,2)" << "1000" << int(S::TooLarge) << "0";
    // This text is both out of range and too precise. The range is reported first, hence TooSmall
    // and not TooPrecise.
    QTest::newRow("DECIMAL(5,2) one below") << "DECIMAL(5,2)" << "-999,991" << int(S::TooSmall) << "0";
    QTest::newRow("DECIMAL(5,2) a third decimal") << "DECIMAL(5,2)" << "0,001" << int(S::TooPrecise) << "0";
    // Four digits follow the point, so it is read as a decimal and not as grouping; only then do
    // the decimals exceed the two allowed.
    QTest::newRow("DECIMAL(5,2) decimals after a point") << "DECIMAL(5,2)" << "1.1255" << int(S::TooPrecise) << "0";
    // Trailing zeros do not count as precision: 1,5000 needs one decimal and fits.
    QTest::newRow("DECIMAL(5,2) trailing zeros") << "DECIMAL(5,2)" << "1,5000" << int(S::Ok) << "1.5";
    // Money could keep this millionth, but a column of five decimals could not, so it is refused
    // rather than rounded away.
    QTest::newRow("DECIMAL(20,5) a sixth decimal") << "DECIMAL(20,5)" << "0,000001" << int(S::TooPrecise) << "0";
    // Rounded to millionths this would be exactly 1 and pass as whole. The check must therefore
    // look at the typed digits, before Money's rounding.
    QTest::newRow("INT a fraction too small to round") << "INT" << "1,0000001" << int(S::NotWhole) << "0";
}

void TestMoney::columnLimits()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, value);
    // A column name other than the first two falls through to DECIMAL(5,2). A new column kind
    // needs a branch of its own here, or its rows would run against the wrong limits.
    const kit::NumberLimits limits = column == u"INT"             ? kit::NumberLimits::int32()
                                     : column == u"DECIMAL(20,5)" ? kit::NumberLimits::decimal(20, 5)
                                                                  : kit::NumberLimits::decimal(5, 2);
    const kit::ParsedNumber n = kit::parseNumber(text, limits);
    QCOMPARE(int(n.status), status);
    QCOMPARE(n.value, Money::fromString(value));
}

void TestMoney::refusalNamesTheFieldAndTheLimit()
{
    // Parses and words the refusal with the same limits, because the message quotes a bound that
    // must belong to the check that failed.
    const auto refusal = [](const QString &typed, const kit::NumberLimits &l) {
        return kit::numberRefusal(kit::parseNumber(typed, l), QStringLiteral("Km"), typed, l);
    };
    const kit::NumberLimits km = kit::NumberLimits::int32();
    // The typed text is quoted as it was written, while the limit is always printed with Turkish
    // grouping.
    QCOMPARE(refusal(QStringLiteral("3.000.000.000"), km),
             QStringLiteral("Km alanına yazılan \"3.000.000.000\" çok büyük: en çok 2.147.483.647 olabilir."));
    QCOMPARE(refusal(QStringLiteral("-3000000000"), km),
             QStringLiteral("Km alanına yazılan \"-3000000000\" çok küçük: en az -2.147.483.648 olabilir."));
    // The blanks around the typed text are not quoted.
    QCOMPARE(refusal(QStringLiteral(" 2x "), km), QStringLiteral("Km alanına yazılan \"2x\" bir sayı değil."));
    QCOMPARE(refusal(QStringLiteral("1,5"), km), QStringLiteral("Km alanına yazılan \"1,5\" bir tam sayı değil."));
    // An exponent is not read at all, so this is no number rather than one that is too large.
    QCOMPARE(refusal(QStringLiteral("1e20"), kit::NumberLimits::decimal(20, 5)),
             QStringLiteral("Km alanına yazılan \"1e20\" bir sayı değil."));
    // The bound is the Money limit cut to the column's decimals, printed without its trailing
    // zero.
    QCOMPARE(refusal(QStringLiteral("10000000000000"), kit::NumberLimits::decimal(20, 5)),
             QStringLiteral("Km alanına yazılan \"10000000000000\" çok büyük: en çok 9.223.372.036.854,7758 olabilir."));
    QCOMPARE(refusal(QStringLiteral("0,001"), kit::NumberLimits::decimal(20, 2)),
             QStringLiteral("Km alanına yazılan \"0,001\" çok fazla ondalık basamaklı: en çok 2 ondalık basamak olabilir."));
    // An accepted number gives an empty message, so a caller can tell a refusal by the text being
    // there.
    QCOMPARE(refusal(QStringLiteral("7"), km), QString());
    QCOMPARE(refusal(QStringLiteral(""), km), QString());
}

// The second column is the number of decimals asked for. The output has exactly that many, padded
// with zeros when the value has fewer.
void TestMoney::toStringRounds_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("fixed decimals") << "12.5" << 5 << "12.50000";
    QTest::newRow("default binding") << "0" << 5 << "0.00000";
    QTest::newRow("half up") << "2.345" << 2 << "2.35";
    // Halves go away from zero on both sides, so -2.345 gives -2.35 and not -2.34.
    QTest::newRow("half away from zero") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half") << "2.344999" << 2 << "2.34";
    QTest::newRow("to whole") << "2.5" << 0 << "3";
    QTest::newRow("negative to whole") << "-2.5" << 0 << "-3";
    // The sign is decided after rounding: -0.004 becomes zero and must not print as -0.00.
    QTest::newRow("rounds to zero, no sign") << "-0.004" << 2 << "0.00";
    QTest::newRow("five decimals") << "0.000005" << 5 << "0.00001";
    QTest::newRow("six decimals") << "-0.000001" << 6 << "-0.000001";
    // 9.995 rounds to 10.00, so the carry has to reach the whole part and add a digit there.
    QTest::newRow("carry into whole") << "9.995" << 2 << "10.00";
    QTest::newRow("large") << "123456789012.345678" << 6 << "123456789012.345678";
}

void TestMoney::toStringRounds()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    const Money v = Money::fromString(value);
    QCOMPARE(v.toString(decimals), text);
    // rounded must follow the same rule as toString. Reading the expected text back gives the
    // amount it should return, such as 2.35 for 2.345 at two decimals.
    QCOMPARE(v.rounded(decimals), Money::fromString(text));
}

// Sums and differences are exact; products and quotients are rounded to six decimals with halves
// away from zero.
void TestMoney::arithmetic_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");

    QTest::newRow("sum") << "0.1" << "+" << "0.2" << "0.3";
    QTest::newRow("difference") << "10" << "-" << "10.000001" << "-0.000001";
    QTest::newRow("price × quantity") << "19.99" << "*" << "3" << "59.97";
    QTest::newRow("VAT") << "1234.56" << "*" << "0.18" << "222.2208";
    // The exact product is 1.000002000001, and the digits past the sixth are below half a
    // millionth.
    QTest::newRow("product exact to six") << "1.000001" << "*" << "1.000001" << "1.000002";
    QTest::newRow("product half away") << "0.000001" << "*" << "0.5" << "0.000001";
    QTest::newRow("negative product half away") << "-0.000001" << "*" << "0.5" << "-0.000001";
    // Both factors are 10^12 in raw form, so their raw product is 10^24 before it is scaled back.
    // It does not fit 64 bits although the result does, so the multiplication needs a wider
    // intermediate.
    QTest::newRow("large product") << "1000000" << "*" << "1000000" << "1000000000000";
    QTest::newRow("third") << "10" << "/" << "3" << "3.333333";
    QTest::newRow("two thirds rounds up") << "2" << "/" << "3" << "0.666667";
    QTest::newRow("negative quotient") << "-2" << "/" << "3" << "-0.666667";
    // 100 / 1.18 = 84.7457627…, which rounds up at the sixth decimal.
    QTest::newRow("unit price") << "100" << "/" << "1.18" << "84.745763";
    QTest::newRow("quotient of negatives") << "-1" << "/" << "-8" << "0.125";
}

void TestMoney::arithmetic()
{
    QFETCH(QString, a);
    QFETCH(QString, op);
    QFETCH(QString, b);
    QFETCH(QString, result);
    const Money x = Money::fromString(a), y = Money::fromString(b);
    Money r;
    // Anything other than the first three signs is taken as division, so a mistyped operator in a
    // row would divide.
    if (op == u"+") r = x + y;
    else if (op == u"-") r = x - y;
    else if (op == u"*") r = x * y;
    else r = x / y;
    QCOMPARE(r, Money::fromString(result));

    // The compound operators must agree with the plain ones, starting from the same left operand.
    Money acc = x;
    if (op == u"+") { acc += y; QCOMPARE(acc, r); }
    if (op == u"-") { acc -= y; QCOMPARE(acc, r); }
    // Rounding must not depend on the order of the factors.
    if (op == u"*") QCOMPARE(y * x, r);
}

// Every way a result can leave Money's range throws instead of wrapping or
// stopping at the limit: the cases seen stored wrong, and the edges.
void TestMoney::overflowIsAnError_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");

    const QString max = QStringLiteral("9223372036854.775807");
    QTest::newRow("largest plus nothing") << max << "+" << "0" << max;
    QTest::newRow("one past the largest") << max << "+" << "0.000001" << "overflow";
    QTest::newRow("one below the smallest") << "-" + max << "-" << "0.000001" << "overflow";
    QTest::newRow("minus a negative") << max << "-" << "-0.000001" << "overflow";
    // The two ends cancel to exactly 0, which works because the range is symmetric.
    QTest::newRow("largest and smallest") << max << "+" << "-" + max << "0";
    QTest::newRow("two vouchers of 9e12") << "9000000000000" << "+" << "9000000000000" << "overflow";
    // 9e12 × 1.2 = 1.08e13, past the limit of about 9.22e12, though both factors are ordinary
    // amounts.
    QTest::newRow("price 9e12 with VAT 20") << "9000000000000" << "*" << "1.2" << "overflow";
    QTest::newRow("VAT of a 9e12 price") << "9000000000000" << "*" << "20" << "overflow";
    QTest::newRow("quantity 1e6 × price 1e7") << "1000000" << "*" << "10000000" << "overflow";
    // 3037000 × 3037000 = 9,223,369,000,000, just under the limit, so the check must not refuse a
    // product merely for being close.
    QTest::newRow("largest product") << "3037000" << "*" << "3037000" << "9223369000000";
    QTest::newRow("largest times one") << max << "*" << "1" << max;
    // Dividing by 0.5 doubles the amount, so division needs a range check as well.
    QTest::newRow("largest halved back") << max << "/" << "0.5" << "overflow";
    QTest::newRow("by a whole number") << max << "*int" << "2" << "overflow";
    QTest::newRow("negated") << max << "neg" << "" << "-" + max;
    // The fraction .775807 rounds up to 9223372036855, a whole part that Money cannot hold.
    QTest::newRow("rounded up past the largest") << max << "round0" << "" << "overflow";
    QTest::newRow("whole number too large") << "" << "fromInt" << "9223372036855" << "overflow";
    QTest::newRow("largest whole number") << "" << "fromInt" << "9223372036854" << "9223372036854.000000";
}

void TestMoney::overflowIsAnError()
{
    QFETCH(QString, a);
    QFETCH(QString, op);
    QFETCH(QString, b);
    QFETCH(QString, result);
    // The lambda declares no return type, so every branch has to yield Money itself. Reading the
    // operands inside it also turns their exceptions into text.
    const QString got = outcome([&] {
        const Money x = a.isEmpty() ? Money() : Money::fromString(a);
        if (op == u"fromInt") return Money::fromInt(b.toLongLong());
        if (op == u"neg") return -x;
        if (op == u"round0") return x.rounded(0);
        // Passes a plain integer and not a Money, so the whole-number form of the product is
        // tested for overflow too.
        if (op == u"*int") return x * b.toLongLong();
        const Money y = Money::fromString(b);
        if (op == u"+") return x + y;
        if (op == u"-") return x - y;
        if (op == u"*") return x * y;
        return x / y;
    });
    // Expected amounts are brought to the six decimals that outcome prints, so "0" is compared as
    // "0.000000"; the word "overflow" is compared as it stands.
    QCOMPARE(got, result == u"overflow" ? result : Money::fromString(result).toString(6));
}

// Division by zero is defined as zero and does not throw, whether the divisor is a Money or a
// plain integer.
void TestMoney::divisionByZeroGivesZero()
{
    QCOMPARE(m("5") / Money(), Money());
    QCOMPARE(m("5") / 0, Money());
    QCOMPARE(m("10") / 4, m("2.5"));
    // Five millionths halved are 2.5, rounded to 3; the negative case below mirrors it.
    QCOMPARE(m("0.000005") / 2, m("0.000003"));
    QCOMPARE(m("-0.000005") / 2, m("-0.000003"));
    QCOMPARE(m("2.5") * 4, Money(10));
    QCOMPARE(3 * m("0.1"), m("0.3"));
}

void TestMoney::intConstructionAndComparison()
{
    // The constructor takes whole units, while fromRaw takes millionths: Money(7) has raw 7000000,
    // fromRaw(1) is 0.000001. Mixing them up is wrong by a factor of a million.
    QCOMPARE(Money(7).raw(), Q_INT64_C(7000000));
    QCOMPARE(Money::fromInt(-3), m("-3"));
    QCOMPARE(Money::fromRaw(1).toString(6), QStringLiteral("0.000001"));
    QVERIFY(Money().isZero());
    QVERIFY(m("0.000001") > Money());
    QVERIFY(m("-1") < 0);
    QVERIFY(m("2") == 2);
    QVERIFY(m("1.5") <= m("1.5"));
    // One millionth is enough to make two amounts differ; comparison has no tolerance.
    QVERIFY(m("1.5") != m("1.500001"));
    QCOMPARE(m("-4.25").abs(), m("4.25"));
    QCOMPARE(-m("4.25"), m("-4.25"));
    QCOMPARE(m("-4.25").sign(), -1);
    QCOMPARE(Money().sign(), 0);
    QCOMPARE(m("0.01").sign(), 1);
    QCOMPARE(m("1234.5").toDouble(), 1234.5);
}

// The values a database field or a program may hand over as QVariant. The words "error" and
// "overflow" in the value column stand for the exception expected.
void TestMoney::variants_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<QString>("value");

    QTest::newRow("money") << QVariant::fromValue(m("12.345678")) << "12.345678";
    QTest::newRow("decimal text") << QVariant(QStringLiteral("-1500.25000")) << "-1500.25";
    QTest::newRow("int") << QVariant(42) << "42";
    QTest::newRow("longlong") << QVariant(Q_INT64_C(5000000000)) << "5000000000";
    // In binary the sum is 0.30000000000000004. Passing it through six decimals removes the noise.
    QTest::newRow("double through six decimals") << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("double price") << QVariant(19.99) << "19.99";
    QTest::newRow("negative double") << QVariant(-1234.56) << "-1234.56";
    // A variant without a value and a null of a known type both read as zero, not as an error.
    QTest::newRow("null") << QVariant() << "0";
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << "0";
    QTest::newRow("empty text") << QVariant(QString()) << "0";
    QTest::newRow("garbage text is an error") << QVariant(QStringLiteral("abc")) << "error";
    // moneyFromVariant reads storage text only, so a comma is refused instead of guessed at.
    QTest::newRow("Turkish text is no storage text") << QVariant(QStringLiteral("1,5")) << "error";
    QTest::newRow("largest Money") << QVariant(QStringLiteral("9223372036854.775807")) << "9223372036854.775807";
    QTest::newRow("a stored total beyond Money") << QVariant(QStringLiteral("18000000000000.00000")) << "overflow";
    QTest::newRow("largest DECIMAL(20,5)") << QVariant(QStringLiteral("999999999999999.99999")) << "overflow";
    QTest::newRow("smallest DECIMAL(20,5)") << QVariant(QStringLiteral("-999999999999999.99999")) << "overflow";
    QTest::newRow("large double") << QVariant(1e13) << "overflow";
    QTest::newRow("not a number") << QVariant(qQNaN()) << "error";
    // Read as signed, this value would become -1 and pass as a valid amount. It has to be checked
    // as unsigned.
    QTest::newRow("large unsigned") << QVariant(Q_UINT64_C(18446744073709551615)) << "overflow";
}

void TestMoney::variants()
{
    QFETCH(QVariant, variant);
    QFETCH(QString, value);
    const QString got = outcome([&] { return kit::moneyFromVariant(variant); });
    if (value == u"error" || value == u"overflow") {
        QCOMPARE(got, value);
        // The checked reading says so instead of throwing.
        bool ok = true;
        // Only text has a counterpart in fromString. Both kinds of failure, bad text and overflow,
        // must clear the flag and give zero there.
        if (variant.metaType().id() == QMetaType::QString) {
            QCOMPARE(Money::fromString(variant.toString(), &ok), Money());
            QVERIFY(!ok);
        }
        // The steps below read value as an amount, which the words "error" and "overflow" are not.
        return;
    }
    QCOMPARE(kit::moneyFromVariant(variant), Money::fromString(value));

    // Money travels through QVariant unchanged and compares there.
    const QVariant round = QVariant::fromValue(Money::fromString(value));
    QCOMPARE(round.value<Money>(), Money::fromString(value));
    // Variants must compare by the amount they hold; here two separately built ones have to be
    // equal.
    QCOMPARE(round, QVariant::fromValue(Money::fromString(value)));
}

// In a pattern the comma asks for grouping and the point marks the decimals, while the output uses
// the Turkish signs the other way round. Semicolons part the sections for positive, negative and
// zero.
void TestMoney::formatNumber_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("money with currency") << ",0.00 TL" << "1234.5" << "1.234,50 TL";
    // A negative section supplies its own sign, so no second minus may be added. That is why the
    // next row can show brackets instead.
    QTest::newRow("negative section has its own minus") << ",0.00;-,0.00" << "-1234.5" << "-1.234,50";
    QTest::newRow("negative section without minus") << ",0.00;(,0.00)" << "-1234.5" << "(1.234,50)";
    QTest::newRow("half up") << "0" << "2.5" << "3";
    QTest::newRow("half away from zero") << "0" << "-2.5" << "-3";
    QTest::newRow("hash grouping") << "#,##0.00" << "1234567.891" << "1.234.567,89";
    QTest::newRow("zero") << ",0.00" << "0" << "0,00";
    QTest::newRow("rounds to zero, no minus") << ",0.00 TL" << "-0.004" << "0,00 TL";
    QTest::newRow("five decimals") << ",0.00000" << "1.5" << "1,50000";
    // Money has six decimals, and the places beyond them are filled with zeros.
    QTest::newRow("more decimals than money has") << "0.00000000" << "1.5" << "1,50000000";
    QTest::newRow("no grouping") << "0.00" << "1234567.5" << "1234567,50";
    // Rounding comes before grouping: 999.999 becomes 1000.00 and only then needs a separator.
    QTest::newRow("grouping below a thousand") << ",0.00" << "999.999" << "1.000,00";
    QTest::newRow("exact thousands") << ",0" << "-1000000" << "-1.000.000";
    QTest::newRow("whole part with padding") << "000" << "7" << "007";
    QTest::newRow("optional decimals dropped") << "0.##" << "3" << "3";
    QTest::newRow("optional decimals kept") << "0.0#" << "3.25" << "3,25";
    QTest::newRow("optional decimals trimmed") << "0.0#" << "3.5" << "3,5";
    // A # prints no digit for a zero whole part, where 0 would print one.
    QTest::newRow("optional whole part") << "#.00" << "0.5" << ",50";
    QTest::newRow("quoted literal") << "0.00 'USD'" << "12" << "12,00 USD";
    QTest::newRow("double quoted literal with pattern chars") << "\"Tutar: \"0.00" << "5" << "Tutar: 5,00";
    // The semicolon inside quotes is text and does not start a new section.
    QTest::newRow("quoted semicolon") << "0 'a;b'" << "5" << "5 a;b";
    // Without a negative section the minus goes in front of everything, the literal prefix
    // included.
    QTest::newRow("literal prefix gets minus first") << "'TL '0" << "-5" << "-TL 5";
    QTest::newRow("zero section") << ",0.00;-,0.00;'Yok'" << "0" << "Yok";
    // The section is chosen by the rounded value: -0.001 is zero at two decimals and takes the
    // zero section, not the negative one.
    QTest::newRow("zero section for a rounded zero") << ",0.00;-,0.00;'Yok'" << "-0.001" << "Yok";
    // An empty negative section counts as absent, so the first section is used with a minus added.
    QTest::newRow("empty negative section falls back") << ",0.00;;'Yok'" << "-2" << "-2,00";
    QTest::newRow("positive section for positives") << "0;(0);-" << "2" << "2";
    // Digits fill the places from the right, and the literal stays between them. The digits left
    // over, here the 1, go before the first place: 123-45.
    QTest::newRow("literal between digits") << "00-00" << "12345" << "123-45";
    QTest::newRow("empty pattern") << "" << "1234.5" << "1234,5";
}

void TestMoney::formatNumber()
{
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(kit::formatNumber(Money::fromString(value), pattern), text);
    // Again, with the pattern already read, and after the opposite sign and a
    // zero went through it.
    kit::formatNumber(-Money::fromString(value), pattern);
    kit::formatNumber(Money(), pattern);
    // The result must be the same as the first time, so whatever is kept for a pattern may not
    // carry a sign or a chosen section from one call to the next.
    QCOMPARE(kit::formatNumber(Money::fromString(value), pattern), text);
}

// Each row gives the pattern built from a decimal count and a currency, and the text that an
// amount takes with it.
void TestMoney::haneFormat_data()
{
    QTest::addColumn<int>("hane");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("two decimals") << 2 << "TL" << ",0.00 TL" << "1234.567" << "1.234,57 TL";
    // With no decimals the pattern has no point at all, and 1234.5 rounds up to 1235.
    QTest::newRow("no decimals") << 0 << "TL" << ",0 TL" << "1234.5" << "1.235 TL";
    QTest::newRow("five decimals") << 5 << "USD" << ",0.00000 USD" << "-0.5" << "-0,50000 USD";
    QTest::newRow("no currency") << 2 << "" << ",0.00" << "1" << "1,00";
    // Unquoted, the point in the currency would be read as the pattern's decimal mark, so such a
    // name is put in quotes.
    QTest::newRow("currency with a point is quoted") << 2 << "Y.TL" << ",0.00 \"Y.TL\"" << "1" << "1,00 Y.TL";
}

void TestMoney::haneFormat()
{
    QFETCH(int, hane);
    QFETCH(QString, currency);
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(kit::haneFormat(hane, currency), pattern);
    // formatMoney takes the count and currency directly; its text must match what the pattern
    // above describes.
    QCOMPARE(kit::formatMoney(Money::fromString(value), hane, currency), text);
}

// Makes a main with a QCoreApplication, so the tests run without a display. The moc include that
// follows is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
