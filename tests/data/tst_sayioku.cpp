// Amounts in words as the invoice and receipt prints show them.
#include "data/sayioku.h"

#include <QTest>

using kit::Money;

// Checks money amounts in words, Turkish case change and whole numbers in words. Qt Test runs each
// check once for every row of the _data slot that shares its name, and the columns are fetched by
// name, so both slots must agree on names and types. Amounts stay text until the check turns them
// into Money, so the decimals that the rounding rows depend on are written out in full.
class TestSayiOku : public QObject {
    Q_OBJECT

private slots:
    void amountInWords_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");

        // The thousands group of 1235 is exactly one, which reads "bin" and not "Birbin"; the .5
        // is worded as fifty kuruş.
        QTest::newRow("lira and kuruş, as built") << 0 << "1235.5" << "binİkiyüzOtuzBeş  TL Elli  KR";
        QTest::newRow("lira and kuruş, upper") << 1 << "1235.5" << "BİNİKİYÜZOTUZBEŞ  TL ELLİ  KR";
        QTest::newRow("lira and kuruş, lower") << 2 << "1235.5" << "binikiyüzotuzbeş  tl elli  kr";
        QTest::newRow("any other mode is upper") << 7 << "1235.5" << "BİNİKİYÜZOTUZBEŞ  TL ELLİ  KR";
        QTest::newRow("two million") << 1 << "2000000" << "İKİMİLYON  TL";
        QTest::newRow("kuruş alone") << 1 << "0.75" << "YETMİŞBEŞ  KR";
        QTest::newRow("one hundred") << 1 << "100" << "YÜZ  TL";
        QTest::newRow("one thousand") << 1 << "1000" << "BİN  TL";
        QTest::newRow("million, hundreds of thousands") << 0 << "1200100" << "BirMilyonİkiyüzbinyüz  TL";
        QTest::newRow("one million one thousand") << 0 << "1001000" << "BirMilyonbin  TL";
        QTest::newRow("a trillion and two billion") << 0 << "1002000000000" << "BirTrilyonİkiMilyar  TL";
        // The groups are 3, 456, 789, 012 and 345; the leading zero of 012 adds no word.
        QTest::newRow("every group") << 0 << "3456789012345"
                                     << "ÜçTrilyonDörtyüzElliAltıMilyarYediyüzSeksenDokuzMilyonOnİkibinÜçyüzKırkBeş  TL";
        QTest::newRow("zero") << 1 << "0" << "";
        QTest::newRow("negative") << 1 << "-12.5" << "";
        QTest::newRow("negative kuruş only") << 0 << "-0.5" << "";
        QTest::newRow("a half kuruş goes to the even one, down") << 0 << "2.125" << "İki  TL Onİki  KR";
        QTest::newRow("a half kuruş goes to the even one, up") << 0 << "2.135" << "İki  TL OnDört  KR";
        QTest::newRow("just above a half rounds up") << 0 << "2.12501" << "İki  TL OnÜç  KR";
        // Rounding has to reach the lira: 5.996 becomes 6.00, so six lira are worded and no kuruş.
        QTest::newRow("a hundred kuruş carry into the lira") << 0 << "5.996" << "Altı  TL";
        QTest::newRow("a hundred kuruş alone make one lira") << 1 << "0.999" << "BİR  TL";
        QTest::newRow("half a kuruş alone is nothing") << 0 << "0.005" << "";
        QTest::newRow("carry across a thousand") << 0 << "999.999" << "bin  TL";
    }
    void amountInWords()
    {
        QFETCH(int, mode);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(sayioku::TutarYazi(mode, Money::fromString(amount)), words);
    }

    void caseChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        // Plain Unicode mapping would pair i with I; here i pairs with İ and ı with I, in both
        // directions.
        QTest::newRow("dotted and dotless i") << "ıiIİ" << "IİIİ" << "ıiıi";
        QTest::newRow("every Turkish letter") << "ğüşöçĞÜŞÖÇ" << "ĞÜŞÖÇĞÜŞÖÇ" << "ğüşöçğüşöç";
        QTest::newRow("digits, blanks and other letters stay") << "Ab 12 é-x" << "AB 12 é-X" << "ab 12 é-x";
    }
    void caseChange()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QCOMPARE(sayioku::TurkceHarfCevir(text, true), upper);
        QCOMPARE(sayioku::TurkceHarfCevir(text, false), lower);
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("words");
        // The cast is needed because the streamed type must match the qint64 column.
        QTest::newRow("zero is empty") << qint64(0) << "";
        QTest::newRow("eleven") << qint64(11) << "OnBir";
        QTest::newRow("one thousand one") << qint64(1001) << "binBir";
        QTest::newRow("two thousand") << qint64(2000) << "İkibin";
        // The number has sixteen digits; the leading 7 lies beyond the five groups of three and is
        // dropped, which leaves 5.
        QTest::newRow("only the last fifteen digits") << qint64(7'000'000'000'000'005) << "Beş";
    }
    void wholeNumbers()
    {
        QFETCH(qint64, n);
        QFETCH(QString, words);
        QCOMPARE(sayioku::SayiYazi(n), words);
    }
};

QTEST_GUILESS_MAIN(TestSayiOku)
#include "tst_sayioku.moc"
