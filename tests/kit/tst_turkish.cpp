/*
 * Pins down the Turkish text rules, the date conversions and the switch texts of the kit by
 * comparing their results with fixed expectations. Most tests are tables: a function ending in
 * _data fills rows, and its partner fetches the columns by name and runs once for each row. Case
 * mapping, case-blind matching and ordering rest on the same letter pairs, so several tests put
 * one text through two functions and ask for agreeing answers. The date and switch tests also
 * cover the values that stand for nothing: a null, an empty text, the day 1899-12-30.
 */
#include "kit/text/dates.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The slots share no members and leave nothing behind, so each can be run alone, moved or extended
// with rows without touching the others.
class TestTurkishText : public QObject
{
    Q_OBJECT

private slots:
    void caseMapping_data();
    void caseMapping();
    void equalsIgnoringCase_data();
    void equalsIgnoringCase();
    void searchIgnoringCase_data();
    void searchIgnoringCase();
    void compareOrder_data();
    void compareOrder();
    void sortsWordsInTurkishOrder();
    void caseSensitiveCompare();
    void tiesAsTheCollationHasThem_data();
    void tiesAsTheCollationHasThem();
    void datesFromVariants_data();
    void datesFromVariants();
    void dateTexts();
    void switches_data();
    void switches();
};

void TestTurkishText::caseMapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");

    QTest::newRow("dotted and dotless i") << u"ıiIİ"_s << u"IİIİ"_s << u"ıiıi"_s;
    QTest::newRow("city") << u"istanbul"_s << u"İSTANBUL"_s << u"istanbul"_s;
    QTest::newRow("ISPARTA lowers to dotless") << u"ISPARTA"_s << u"ISPARTA"_s << u"ısparta"_s;
    QTest::newRow("all special letters") << u"çğöşü ÇĞÖŞÜ"_s << u"ÇĞÖŞÜ ÇĞÖŞÜ"_s << u"çğöşü çğöşü"_s;
    QTest::newRow("mixed") << u"Işık Şahin"_s << u"IŞIK ŞAHİN"_s << u"ışık şahin"_s;
    QTest::newRow("digits and signs untouched") << u"a-1/b.2"_s << u"A-1/B.2"_s << u"a-1/b.2"_s;
    QTest::newRow("circumflex") << u"kâğıt"_s << u"KÂĞIT"_s << u"kâğıt"_s;
}

void TestTurkishText::caseMapping()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QCOMPARE(kit::trUpper(text), upper);
    QCOMPARE(kit::trLower(text), lower);
    // Only agreement is asked of the fold: both spellings must reach the same form, whichever form
    // that is.
    QCOMPARE(kit::trFold(upper), kit::trFold(lower));
}

void TestTurkishText::equalsIgnoringCase_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("IŞIK ışık") << u"IŞIK"_s << u"ışık"_s << true;
    QTest::newRow("İzmir izmir") << u"İzmir"_s << u"izmir"_s << true;
    QTest::newRow("ISPARTA isparta") << u"ISPARTA"_s << u"isparta"_s << false;
    QTest::newRow("ISPARTA ısparta") << u"ISPARTA"_s << u"ısparta"_s << true;
    QTest::newRow("ÇİĞDEM çiğdem") << u"ÇİĞDEM"_s << u"çiğdem"_s << true;
    QTest::newRow("c and ç differ") << u"cam"_s << u"çam"_s << false;
    QTest::newRow("different length") << u"ali"_s << u"alim"_s << false;
}

void TestTurkishText::equalsIgnoringCase()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(kit::trEqualsCI(a, b), equal);
    // Equality and ordering must give the same verdict on these rows. Texts that tie only by the
    // collation's rules, such as kar and kâr, are tested further down with the compare functions
    // alone.
    QCOMPARE(kit::trCompare(a, b) == 0, equal);
}

void TestTurkishText::searchIgnoringCase_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("ends");

    QTest::newRow("prefix") << u"İSTANBUL OTO"_s << u"istanbul"_s << true << true << false;
    // The needle's İ has to meet the i of filtresi, and the match lies in mid-text, so only the
    // contains check succeeds.
    QTest::newRow("inside") << u"Yağ filtresi"_s << u"FİLTRE"_s << false << true << false;
    QTest::newRow("suffix") << u"Fren balatası"_s << u"BALATASI"_s << false << true << true;
    QTest::newRow("dotless is not dotted") << u"KIRMIZI"_s << u"kirmizi"_s << false << false << false;
    // A null needle counts as found at the start, inside and at the end of the text.
    QTest::newRow("empty needle") << u"abc"_s << QString() << true << true << true;
}

void TestTurkishText::searchIgnoringCase()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(bool, starts);
    QFETCH(bool, contains);
    QFETCH(bool, ends);
    QCOMPARE(kit::trStartsWithCI(haystack, needle), starts);
    QCOMPARE(kit::trContainsCI(haystack, needle), contains);
    QCOMPARE(kit::trEndsWithCI(haystack, needle), ends);
}

// In the rows for neighbouring letters the later letters point the other way. In cuma and çam, u
// comes after a, so treating ç as a mere accented c would put çam first and fail the row.
void TestTurkishText::compareOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    // Each row: a sorts strictly before b (case-insensitively).
    QTest::newRow("c before ç") << u"cuma"_s << u"çam"_s;
    QTest::newRow("ç before d") << u"çay"_s << u"dal"_s;
    QTest::newRow("g before ğ") << u"gz"_s << u"ğa"_s;
    QTest::newRow("ğ before h") << u"ğz"_s << u"ha"_s;
    QTest::newRow("ı before i") << u"ız"_s << u"ia"_s;
    QTest::newRow("I before İ") << u"IŞIK"_s << u"İNCE"_s;
    QTest::newRow("o before ö") << u"oz"_s << u"öa"_s;
    QTest::newRow("ö before p") << u"öz"_s << u"pa"_s;
    QTest::newRow("s before ş") << u"sz"_s << u"şa"_s;
    QTest::newRow("ş before t") << u"şz"_s << u"ta"_s;
    QTest::newRow("u before ü") << u"uz"_s << u"üa"_s;
    QTest::newRow("ü before v") << u"üz"_s << u"va"_s;
    QTest::newRow("prefix first") << u"kar"_s << u"kara"_s;
    QTest::newRow("digits before letters") << u"9"_s << u"a"_s;
    QTest::newRow("blank before letters") << u"ak su"_s << u"aksu"_s;
    // The second letters, h and l, decide. By code point the capital A would have put ALİ first.
    QTest::newRow("case does not decide") << u"ahmet"_s << u"ALİ"_s;
    // With â weighed as a, the first two letters tie and ğ before t decides.
    QTest::newRow("circumflex with its letter") << u"kağıt"_s << u"kâtip"_s;
    QTest::newRow("blank before punctuation") << u"a b"_s << u"a-b"_s;
    QTest::newRow("punctuation in the collation's order") << u"a-b"_s << u"a.b"_s;
    // This goes against code point order, where the dollar sign (U+0024) comes before the percent
    // sign (U+0025).
    QTest::newRow("percent before dollar") << u"%1"_s << u"$1"_s;
    QTest::newRow("symbols before digits") << u"+"_s << u"0"_s;
    // Here the longer text comes first, unlike kar before kara, so a rule that the shorter text
    // wins cannot replace the collation's weights.
    QTest::newRow("a trailing tab before the end") << u"kar\t"_s << u"kar"_s;
}

void TestTurkishText::compareOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(kit::trCompare(a, b) < 0);
    // Swapping the arguments must turn the sign round; a sort relies on that.
    QVERIFY(kit::trCompare(b, a) > 0);
    // Asking for case must not overturn an order that the letters have already settled.
    QVERIFY(kit::trCompare(a, b, Qt::CaseSensitive) < 0);
}

void TestTurkishText::sortsWordsInTurkishOrder()
{
    QStringList words = {u"Zeytin"_s, u"şeker"_s, u"Çorba"_s, u"ıhlamur"_s, u"İncir"_s,
                         u"ceviz"_s, u"Üzüm"_s, u"sucuk"_s, u"ot"_s, u"Ördek"_s,
                         u"ugur"_s, u"Ilık"_s, u"dağ"_s, u"gazete"_s, u"ğ"_s};
    // No two of these words tie, so the result is fully determined even though std::sort does not
    // keep the order of equal elements.
    std::sort(words.begin(), words.end(), kit::trLessThan);
    const QStringList expected = {u"ceviz"_s, u"Çorba"_s, u"dağ"_s, u"gazete"_s, u"ğ"_s,
                                  u"ıhlamur"_s, u"Ilık"_s, u"İncir"_s, u"ot"_s, u"Ördek"_s,
                                  u"sucuk"_s, u"şeker"_s, u"ugur"_s, u"Üzüm"_s, u"Zeytin"_s};
    QCOMPARE(words, expected);
}

void TestTurkishText::caseSensitiveCompare()
{
    QCOMPARE(kit::trCompare(u"Işık"_s, u"ışık"_s, Qt::CaseInsensitive), 0);
    QVERIFY(kit::trCompare(u"ışık"_s, u"Işık"_s, Qt::CaseSensitive) < 0);
    QVERIFY(kit::trCompare(u"Işık"_s, u"ışık"_s, Qt::CaseSensitive) > 0);
    QCOMPARE(kit::trCompare(u"Işık"_s, u"Işık"_s, Qt::CaseSensitive), 0);
    // Letters still decide before case does.
    QVERIFY(kit::trCompare(u"Ali"_s, u"bora"_s, Qt::CaseSensitive) < 0);
}

// What the database's collation takes for equal, the grid's order does too
// (a sorted list keeps such rows as the server sent them); the case-sensitive
// order still tells them apart.
void TestTurkishText::tiesAsTheCollationHasThem_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("circumflex") << u"kar"_s << u"kâr"_s;
    // é is no letter of the Turkish alphabet and weighs the same as e, whereas ç or ş are letters
    // with places of their own.
    QTest::newRow("accent outside the alphabet") << u"Rene"_s << u"René"_s;
    // Blanks at the end carry no weight, so texts of different length can tie.
    QTest::newRow("trailing blanks") << u"kar"_s << u"kar  "_s;
    QTest::newRow("a control character") << u"ka\u0001r"_s << u"kar"_s;
    // ß weighs as two letters s, so a text of six characters ties with one of seven. Comparing
    // position by position would not find this.
    QTest::newRow("sharp s") << u"straße"_s << u"strasse"_s;
    QTest::newRow("dotless I") << u"IRMAK"_s << u"ırmak"_s;
}

void TestTurkishText::tiesAsTheCollationHasThem()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QCOMPARE(kit::trCompare(a, b), 0);
    // Precomputed sort keys have to give the same tie as the direct comparison, or a list sorted
    // by keys would differ from one sorted by texts.
    QCOMPARE(kit::trCompareKeys(kit::trSortKey(a), kit::trSortKey(b)), 0);
    QVERIFY(kit::trCompare(a, b, Qt::CaseSensitive) != 0);
    // This compares the numbers themselves, so the two directions must return exact opposites and
    // not just opposite signs.
    QCOMPARE(kit::trCompare(a, b, Qt::CaseSensitive), -kit::trCompare(b, a, Qt::CaseSensitive));
}

// An invalid QDate in the second column means that the value must be read as no date.
void TestTurkishText::datesFromVariants_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<QDate>("date");

    QTest::newRow("null") << QVariant() << QDate();
    QTest::newRow("null date") << QVariant(QMetaType::fromType<QDate>()) << QDate();
    // The database's day for no date, 1899-12-30, has to come back invalid, whether it arrives as
    // a date, a date with time or a text.
    QTest::newRow("empty day") << QVariant(QDate(1899, 12, 30)) << QDate();
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << QDate(2024, 2, 29);
    // The time is dropped without rounding: one minute before midnight still belongs to 1 July.
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2023, 7, 1), QTime(23, 59))) << QDate(2023, 7, 1);
    QTest::newRow("empty day as date time") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << QDate();
    QTest::newRow("sql text") << QVariant(u"2024-01-31"_s) << QDate(2024, 1, 31);
    QTest::newRow("sql date time text") << QVariant(u"2024-01-31 10:20:30"_s) << QDate(2024, 1, 31);
    // The display form puts the day first, so 05.03.2022 is 5 March and not 3 May.
    QTest::newRow("display text") << QVariant(u"05.03.2022"_s) << QDate(2022, 3, 5);
    QTest::newRow("zero date text") << QVariant(u"0000-00-00"_s) << QDate();
    QTest::newRow("zero date time text") << QVariant(u"0000-00-00 00:00:00"_s) << QDate();
    QTest::newRow("empty day text") << QVariant(u"1899-12-30"_s) << QDate();
    // A day the calendar lacks is refused, not carried over into March.
    QTest::newRow("impossible day") << QVariant(u"2023-02-30"_s) << QDate();
    QTest::newRow("empty text") << QVariant(QString()) << QDate();
}

void TestTurkishText::datesFromVariants()
{
    QFETCH(QVariant, variant);
    QFETCH(QDate, date);
    const QDate got = kit::dateFromVariant(variant);
    // Validity is compared first; where no date is expected, that settles the row.
    QCOMPARE(got.isValid(), date.isValid());
    if (date.isValid()) QCOMPARE(got, date);
}

void TestTurkishText::dateTexts()
{
    QCOMPARE(kit::emptyDate(), QDate(1899, 12, 30));
    QVERIFY(kit::isEmptyDate(QDate()));
    QVERIFY(kit::isEmptyDate(QDate(1899, 12, 30)));
    // Only the one day stands for empty; the day after it is an ordinary date.
    QVERIFY(!kit::isEmptyDate(QDate(1899, 12, 31)));
    QCOMPARE(kit::dateText(QDate(2024, 3, 5)), u"05.03.2024"_s);
    QCOMPARE(kit::dateText(QDate()), QString());
    QCOMPARE(kit::dateText(kit::emptyDate()), QString());
    QCOMPARE(kit::sqlDate(QDate(2024, 3, 5)), u"2024-03-05"_s);
    // No date is shown as an empty text but goes to SQL as 1899-12-30, which dateFromVariant turns
    // back into no date.
    QCOMPARE(kit::sqlDate(QDate()), u"1899-12-30"_s);
}

void TestTurkishText::switches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTrue");
    QTest::addColumn<bool>("isFalse");
    QTest::addColumn<bool>("isX");

    QTest::newRow("True") << u"True"_s << true << false << false;
    QTest::newRow("true") << u"true"_s << true << false << false;
    QTest::newRow("TRUE") << u"TRUE"_s << true << false << false;
    QTest::newRow("1") << u"1"_s << true << false << false;
    QTest::newRow("False") << u"False"_s << false << true << false;
    QTest::newRow("FALSE") << u"FALSE"_s << false << true << false;
    // The texts are not symmetric: 1 counts as true, but 0 does not count as false.
    QTest::newRow("0 is neither") << u"0"_s << false << false << false;
    QTest::newRow("Evet is neither") << u"Evet"_s << false << false << false;
    // An empty text is neither true nor false, so a caller cannot take one check as the negation
    // of the other.
    QTest::newRow("empty") << QString() << false << false << false;
    QTest::newRow("X") << u"X"_s << false << false << true;
    QTest::newRow("x") << u"x"_s << false << false << true;
    // The whole text must be the single letter; starting with it is not enough.
    QTest::newRow("XX") << u"XX"_s << false << false << false;
}

void TestTurkishText::switches()
{
    QFETCH(QString, text);
    QFETCH(bool, isTrue);
    QFETCH(bool, isFalse);
    QFETCH(bool, isX);
    QCOMPARE(kit::isTrueText(text), isTrue);
    QCOMPARE(kit::isFalseText(text), isFalse);
    QCOMPARE(kit::isXText(text), isX);
    QCOMPARE(kit::trueFalseText(true), u"True"_s);
    QCOMPARE(kit::trueFalseText(false), u"False"_s);
    QCOMPARE(kit::xText(true), u"X"_s);
    QCOMPARE(kit::xText(false), QString());
    // What the writer produces, the readers must recognise, so a change of spelling on one side
    // alone fails here.
    QVERIFY(kit::isTrueText(kit::trueFalseText(true)) && kit::isFalseText(kit::trueFalseText(false)));
}

// Runs with a QCoreApplication and no display. The include below brings in the meta-object code
// that a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(TestTurkishText)
#include "tst_turkish.moc"
