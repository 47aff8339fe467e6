// Barcodes the report engine draws: EAN-13 and EAN-8 with their check
// digits, and Code 128.
#include "kit/report/barcode.h"
#include "kit/report/engine.h"
#include "kit/report/pagepainter.h"
#include "support/code128.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

using namespace kit::report;
using namespace Qt::StringLiterals;

namespace {

// The check digit as the stock card's barcode rule states it, counted from
// the left: EAN-13 weighs the even positions 3, EAN-8 the odd ones.
int checkFromTheLeft(const QString &digits)
{
    // The weighted digits are summed and the check digit lifts that sum to the next multiple of
    // ten. For 590123412345 the odd indexes give 9+1+3+1+3+5 = 22, times 3 = 66, the even ones
    // 5+0+2+4+2+4 = 17, so s = 83 and the result is 7.
    int s = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits[i].digitValue();
        // Twelve digits select the EAN-13 weights and any other length gets those of EAN-8, so
        // callers pass the digits without the check digit. 9638507 gives 3 × (9+3+5+7) + (6+8+0) =
        // 86, hence 4.
        const bool heavy = digits.size() == 12 ? (i % 2 == 1) : (i % 2 == 0);
        s += heavy ? 3 * d : d;
    }
    // The outer remainder turns 10 into 0 when the sum already ends in 0; twelve zeros therefore
    // give 0, not 10.
    return (10 - s % 10) % 10;
}

// Reads EAN modules back into digits with the published digit patterns.
QString decodeEan(const QString &modules)
{
    // Only the L patterns are listed. A right-hand symbol is the L pattern inverted, and a G
    // symbol is that inverted pattern read backwards: 0 is 0001101 in L, 1110010 on the right and
    // 0100111 in G.
    static const QStringList L{u"0001101"_s, u"0011001"_s, u"0010011"_s, u"0111101"_s, u"0100011"_s,
                               u"0110001"_s, u"0101111"_s, u"0111011"_s, u"0110111"_s, u"0001011"_s};
    // The string is taken by value, here and in the next helper, so the shared static table keeps
    // its patterns.
    auto invert = [](QString s) {
        for (QChar &c : s) c = c == u'1' ? u'0' : u'1';
        return s;
    };
    auto reversed = [](QString s) {
        std::reverse(s.begin(), s.end());
        return s;
    };
    // In EAN-13 the first digit has no symbol of its own: the L/G pattern of the left half carries
    // it, and the index in this list is that digit.
    static const QStringList firstDigitParity{u"LLLLLL"_s, u"LLGLGG"_s, u"LLGGLG"_s, u"LLGGGL"_s, u"LGLLGG"_s,
                                              u"LGGLLG"_s, u"LGGGLL"_s, u"LGLGLG"_s, u"LGLGGL"_s, u"LGGLGL"_s};
    // 95 modules are 3 + 6 × 7 + 5 + 6 × 7 + 3, and 67 are 3 + 4 × 7 + 5 + 4 × 7 + 3. half counts
    // the symbols on each side of the centre guard.
    const int half = modules.size() == 95 ? 6 : 4;
    // A failure returns a word in place of digits, so the comparison in the calling test fails and
    // shows which step went wrong.
    if (!modules.startsWith(u"101"_s) || !modules.endsWith(u"101"_s) || modules.mid(3 + 7 * half, 5) != u"01010")
        return u"guards"_s;
    QString digits, parity;
    for (int k = 0; k < 2 * half; ++k) {
        // Symbols right of the centre are shifted by its five modules. In EAN-13 symbol 5 starts
        // at 38 and symbol 6 at 3 + 42 + 5 = 50.
        const int at = 3 + 7 * k + (k >= half ? 5 : 0);
        const QString sym = modules.mid(at, 7);
        int d = -1;
        for (int v = 0; v < 10; ++v) {
            // Only left-half symbols add to parity, so it ends up with exactly half letters when
            // each of them is recognised.
            if (k < half && sym == L[v]) { d = v; parity += u'L'; }
            else if (k < half && sym == reversed(invert(L[v]))) { d = v; parity += u'G'; }
            else if (k >= half && sym == invert(L[v])) d = v;
        }
        if (d < 0) return u"symbol %1"_s.arg(k);
        digits += QString::number(d);
    }
    if (half == 6) {
        // For 4006381333931 the left half reads LGLLGG, found at index 4, which is put back in
        // front of the twelve digits read from the symbols.
        const int first = int(firstDigitParity.indexOf(parity));
        if (first < 0) return u"parity"_s;
        digits.prepend(QString::number(first));
    } else if (parity != u"LLLL") {
        return u"parity"_s;
    }
    return digits;
}

// Code 128 modules from element widths, bar first.
QString modulesOf(const QStringList &widths)
{
    // Elements alternate between bar and space, so even positions become runs of 1 and odd ones
    // runs of 0: 211214 turns into 11010010000.
    QString out;
    for (const QString &w : widths)
        for (int k = 0; k < w.size(); ++k) out += QString(w[k].digitValue(), k % 2 == 0 ? u'1' : u'0');
    return out;
}

} // namespace

// The expected values come from outside the encoder: literal digits and symbols, the weighting
// rule above, the EAN decoder above and the Code 128 reader from the test support. A mistake in
// the engine is thus not repeated in what it is compared with.
class TestReportBarcode : public QObject {
    Q_OBJECT

private slots:
    // A check of -1 stands for data that eanCheckDigit must refuse. It takes the digits without
    // their check digit, so a complete 13-digit code is refused as well.
    void eanCheckDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("check");
        QTest::newRow("EAN-13 4006381333931") << u"400638133393"_s << 1;
        QTest::newRow("EAN-13 5901234123457") << u"590123412345"_s << 7;
        QTest::newRow("EAN-13 from the stock card's range") << u"869000000000"_s << 5;
        QTest::newRow("EAN-13 all zero") << u"000000000000"_s << 0;
        QTest::newRow("EAN-8 96385074") << u"9638507"_s << 4;
        QTest::newRow("EAN-8 55123457") << u"5512345"_s << 7;
        QTest::newRow("EAN-8 73513537") << u"7351353"_s << 7;
        QTest::newRow("too short") << u"12345"_s << -1;
        QTest::newRow("with a check digit already") << u"4006381333931"_s << -1;
        QTest::newRow("a letter") << u"40063813339A"_s << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void eanCheckDigits()
    {
        QFETCH(QString, digits);
        QFETCH(int, check);
        QCOMPARE(barcode::eanCheckDigit(digits), check);
        if (check >= 0) {
            QVERIFY(barcode::isValidEan(digits + QString::number(check)));
            // The next digit is always a wrong one, and the remainder keeps it a single digit when
            // check is 9.
            QVERIFY(!barcode::isValidEan(digits + QString::number((check + 1) % 10)));
        }
    }

    void checkDigitsAgreeWithTheStockCardRule()
    {
        // The stock card draws codes 8690000000000 + r and 89999999 + r.
        QRandomGenerator rng(20240305);
        // The generator is seeded with a constant, so a failing draw comes up again on the next
        // run.
        for (int i = 0; i < 500; ++i) {
            // bounded() excludes its limit, so the largest number is 8691410065406, still 13
            // digits, and left(12) always drops exactly the last one.
            const QString ean13 = QString::number(Q_INT64_C(8690000000000) + rng.bounded(1410065407)).left(12);
            QCOMPARE(barcode::eanCheckDigit(ean13), checkFromTheLeft(ean13));
            // The range ends at 99999998, so there are always eight digits to cut down to seven.
            const QString ean8 = QString::number(89999999 + rng.bounded(10000000)).left(7);
            QCOMPARE(barcode::eanCheckDigit(ean8), checkFromTheLeft(ean8));
        }
    }

    // width is both the expected module count and what tells the test which type Auto should have
    // chosen. The rows without a check digit expect it added to the printed text as well as to the
    // bars.
    void eanModulesReadBack_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("width");
        QTest::newRow("EAN-13 with check") << u"4006381333931"_s << u"4006381333931"_s << 95;
        QTest::newRow("EAN-13 check added") << u"590123412345"_s << u"5901234123457"_s << 95;
        // A leading 0 is carried by six L symbols, the one pattern without a G in it.
        QTest::newRow("EAN-13 first digit 0") << u"0012345678905"_s << u"0012345678905"_s << 95;
        QTest::newRow("EAN-8 with check") << u"96385074"_s << u"96385074"_s << 67;
        QTest::newRow("EAN-8 check added") << u"5512345"_s << u"55123457"_s << 67;
    }
    void eanModulesReadBack()
    {
        QFETCH(QString, data);
        QFETCH(QString, printed);
        QFETCH(int, width);
        const barcode::Encoded e = barcode::encode(BarcodeType::Auto, data);
        QVERIFY2(e.ok(), qPrintable(e.error));
        QCOMPARE(e.type, width == 95 ? BarcodeType::Ean13 : BarcodeType::Ean8);
        QCOMPARE(e.text, printed);
        QCOMPARE(e.modules.size(), width);
        QCOMPARE(decodeEan(e.modules), printed);
    }

    // For the two wrong check digits the text looked for is the right one, which
    // eanCheckDigits_data also gives: 400638133393 takes 1 and 9638507 takes 4.
    void wrongEanDataIsReportedNotDrawn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("wrong check digit") << int(BarcodeType::Ean13) << u"4006381333932"_s << u"1"_s;
        QTest::newRow("EAN-8 wrong check") << int(BarcodeType::Ean8) << u"96385075"_s << u"4"_s;
        QTest::newRow("letters") << int(BarcodeType::Ean13) << u"40063813339X"_s << u"EAN-13"_s;
        QTest::newRow("EAN-8 too long") << int(BarcodeType::Ean8) << u"123456789"_s << u"EAN-8"_s;
    }
    void wrongEanDataIsReportedNotDrawn()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(QString, mentions);
        const barcode::Encoded e = barcode::encode(BarcodeType(type), data);
        QVERIFY(!e.ok());
        // A refused code must leave no modules behind, so that nothing is left to draw as bars.
        QVERIFY(e.modules.isEmpty());
        QVERIFY2(e.error.contains(mentions), qPrintable(e.error));
    }

    // The list holds the start symbol, the data, the check symbol and the stop, 106. The check is
    // the start value plus each symbol times its position, modulo 103: ABC gives 104 + 33 + 2 × 34
    // + 3 × 35 = 310, remainder 1.
    void code128Symbols_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QList<int>>("symbols");
        QTest::newRow("letters in set B") << u"ABC"_s << QList<int>{104, 33, 34, 35, 1, 106};
        QTest::newRow("lower case") << u"a"_s << QList<int>{104, 65, 66, 106};
        QTest::newRow("digits pack in set C") << u"1234"_s << QList<int>{105, 12, 34, 82, 106};
        QTest::newRow("switch to C for a long run") << u"AB12345678"_s << QList<int>{104, 33, 34, 99, 12, 34, 56, 78, 57, 106};
        // Set C takes digits in pairs, so of five digits the 1 is written in B as 17, then 99
        // switches to C for 23 and 45.
        QTest::newRow("odd run gives one digit to B") << u"X12345"_s << QList<int>{104, 56, 17, 99, 23, 45, 87, 106};
        QTest::newRow("control character in set A") << u"\tA"_s << QList<int>{103, 73, 33, 36, 106};
        // Two digits cost two symbols in B, but three through set C: the switch, the pair and the
        // switch back.
        QTest::newRow("short digit run stays in B") << u"A12B"_s << QList<int>{104, 33, 17, 18, 34, (104 + 33 + 2 * 17 + 3 * 18 + 4 * 34) % 103, 106};
    }
    void code128Symbols()
    {
        QFETCH(QString, data);
        QFETCH(QList<int>, symbols);
        QCOMPARE(barcode::code128Symbols(data), symbols);
    }

    void code128Modules()
    {
        const barcode::Encoded e = barcode::encode(BarcodeType::Auto, u"ABC"_s);
        QVERIFY(e.ok());
        QCOMPARE(e.type, BarcodeType::Code128);
        // Start B, A, B, C, check 1, stop: the published bar patterns.
        QCOMPARE(e.modules, modulesOf({u"211214"_s, u"111323"_s, u"131123"_s, u"131321"_s, u"222122"_s, u"2331112"_s}));
        // The start and stop are also spelled out as modules, so this check does not rest on
        // modulesOf.
        QVERIFY(e.modules.startsWith(u"11010010000"_s));
        QVERIFY(e.modules.endsWith(u"1100011101011"_s));
        // Start, three letters and check take 11 modules each; the stop has 13 because of its
        // closing bar.
        QCOMPARE(e.modules.size(), 11 * 5 + 13);
        // Every printable character is one symbol of 11 modules: start, character, check, stop.
        for (ushort c = 32; c < 127; ++c) QCOMPARE(barcode::encodeCode128(QString(QChar(c))).modules.size(), 11 * 3 + 13);
        QVERIFY(!barcode::encodeCode128(u"Ωmega"_s).ok());
        QVERIFY(!barcode::encodeCode128(QString()).ok());
    }

    // Text of the Turkish code page goes into the bars as that page's bytes,
    // those above 127 after FNC4: a scanner set to the page types back the
    // text printed under the bars.
    void code128ReadsBackAsTyped_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("a job number of Şükrü") << u"SRVŞü2612140A1B2C3"_s;
        QTest::newRow("every Turkish letter") << u"ŞşĞğİıÇçÖöÜü"_s;
        // FNC4 exists in sets A and B only, so the letter cannot be written from set C and the
        // digit runs on both sides must be left and entered properly.
        QTest::newRow("a Turkish letter between digit runs") << u"123456Ğ7890"_s;
        // Less 128, the byte of € is 0, a control character of set A, while that of ç is 0x67, a
        // lower case letter of set B. The row thus forces changes of set among the shifted bytes.
        QTest::newRow("set A and B around shifted bytes") << u"\tç€a…"_s;
        QTest::newRow("plain ASCII") << u"STK-001"_s;
    }
    void code128ReadsBackAsTyped()
    {
        QFETCH(QString, data);
        const barcode::Encoded e = barcode::encodeCode128(data);
        QVERIFY2(e.ok(), qPrintable(e.error));
        QCOMPARE(e.text, data);
        // The bars are read back to bytes and the bytes to text, so a wrong set, a missing shift
        // or a wrong byte shows up as a different string.
        QCOMPARE(testsupport::typedByTurkishScanner(testsupport::readCode128(e.modules)), data);
    }

    // Every character of the code page is carried as its own byte; a
    // character the page lacks is refused, naming it, rather than drawn as
    // another.
    void code128CarriesTheTurkishCodePageOnly()
    {
        int carried = 0;
        for (int b = 32; b < 256; ++b) {
            const QString c = testsupport::typedByTurkishScanner(QByteArray(1, char(b)));
            // This must come before c[0], which needs at least one character.
            QVERIFY(!c.isEmpty());
            // The page has no character there (or a control character).
            if (c[0] == QChar::ReplacementCharacter || c[0].category() == QChar::Other_Control) continue;
            QCOMPARE(testsupport::readCode128(barcode::encodeCode128(u"X"_s + c).modules), QByteArray("X") + char(b));
            ++carried;
        }
        QCOMPARE(carried, 95 + 25 + 96);   // ASCII, the page's 25 at 0x80-0x9F, 0xA0-0xFF
        // Ð is 0xD0 in Latin-1, where the Turkish page has Ğ, so an encoder that took Latin-1
        // bytes would draw another letter here.
        for (const QString &lacked : {u"Ω"_s, u"Ð"_s, u"ž"_s, u"✓"_s}) {
            const barcode::Encoded e = barcode::encodeCode128(u"SRV"_s + lacked);
            QVERIFY(!e.ok());
            QVERIFY2(e.error.contains(lacked), qPrintable(e.error));
        }
    }

    // Both lengths of each EAN count, with the check digit and without it. Ten digits fit neither
    // and go to Code 128, and blanks around the data do not count towards the length.
    void autoChoosesByLength_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("type");
        QTest::newRow("13 digits") << u"8690000000005"_s << int(BarcodeType::Ean13);
        QTest::newRow("12 digits") << u"869000000000"_s << int(BarcodeType::Ean13);
        QTest::newRow("8 digits") << u"96385074"_s << int(BarcodeType::Ean8);
        QTest::newRow("7 digits") << u"9638507"_s << int(BarcodeType::Ean8);
        QTest::newRow("10 digits") << u"1234567890"_s << int(BarcodeType::Code128);
        QTest::newRow("a stock code") << u"STK-001"_s << int(BarcodeType::Code128);
        QTest::newRow("blanks around") << u" 96385074 "_s << int(BarcodeType::Ean8);
    }
    void autoChoosesByLength()
    {
        QFETCH(QString, data);
        QFETCH(int, type);
        QCOMPARE(int(barcode::encode(BarcodeType::Auto, data).type), type);
    }

    // A long number under the bars prints smaller, inside the bars' width,
    // instead of running past the label's edge.
    void textUnderTheBarsKeepsToTheirWidth()
    {
        Template t;
        t.page.setCustomSize(50, 30);
        t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 0;
        // The bars' box runs from 6 to 6 + 38 = 44 mm on a 50 mm page, which leaves white on both
        // sides where a text running over would show.
        t.addBand(BandType::ReportTitle, u"T"_s, 30)
            .addBarcode(u"B"_s, {6, 2, 38, 20}, BarcodeType::Code128, u"869053217486905321748690532174"_s);
        const QImage page = renderPageImage(render(t, {}).pages[0], 300);
        // The scale is taken from the image itself, so the check holds whatever whole number of
        // pixels 50 mm was rounded to.
        const double perMm = page.width() / 50.0;
        bool inked = false;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                // Pixels lighter than mid grey are taken for the soft edge of a stroke, not for
                // ink; the 0.3 mm below allows for the rounding of positions to pixels.
                if (qGray(page.pixel(x, y)) >= 128) continue;
                inked = true;
                QVERIFY2(x >= (6 - 0.3) * perMm && x <= (44 + 0.3) * perMm, qPrintable(QStringLiteral("ink at %1 mm").arg(x / perMm)));
            }
        }
        // Without this a blank page would pass, since the loop would find no ink to check.
        QVERIFY(inked);
    }
};

// Drawing text into an image needs Qt's GUI application object, which this macro creates before
// the tests run.
QTEST_MAIN(TestReportBarcode)
#include "tst_reportbarcode.moc"
