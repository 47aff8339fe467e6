// The retail payment step's rules and the basket export, as pure functions:
// the paid amount at the money decimals, the layout of each payment kind,
// the save's checks in their order, and the excel.csv text.
#include "sales/forms/retailexport.h"
#include "sales/retailpayment.h"
#include "sales/retailsale.h"

#include <QTest>

using kit::Money;
namespace paykind = sales::paykind;

namespace {
Money M(const QString &text) { return Money::fromString(text); }
} // namespace

class TestRetailRules : public QObject {
    Q_OBJECT

private slots:
    // "Toplam Ödenen" and "Kalan Tutar": to 1/10000 first, then to HANE,
    // ties to the even digit both times; what rounds as the total does is
    // the total itself.
    void paidAmounts_data()
    {
        QTest::addColumn<int>("hane");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("0 decimals, 2.5 to the even 2") << 0 << "10" << "2.5" << "0" << "2" << "8";
        QTest::newRow("0 decimals, 3.5 to the even 4") << 0 << "10" << "3.5" << "0" << "4" << "6";
        QTest::newRow("1 decimal, 0.25 to 0.2") << 1 << "1" << "0.25" << "0" << "0.2" << "0.8";
        QTest::newRow("1 decimal, 0.75 to 0.8") << 1 << "1" << "0.5" << "0.25" << "0.8" << "0.2";
        QTest::newRow("2 decimals, a tie at the fourth decimal first")
            << 2 << "100" << "0.12345" << "0" << "0.12" << "99.88";
        QTest::newRow("2 decimals, 1.015 to 1.02") << 2 << "1.02" << "1.015" << "0" << "1.02" << "0";
        // Paid as the total shows, the total is paid to its last digit.
        QTest::newRow("2 decimals, the total paid as shown") << 2 << "1.015" << "1.015" << "0" << "1.015" << "0";
        QTest::newRow("2 decimals, the total typed as shown") << 2 << "3499.99998" << "3500" << "0" << "3499.99998"
                                                              << "0";
        QTest::newRow("paid above the total leaves a negative rest") << 2 << "576" << "300" << "300" << "600" << "-24";
        QTest::newRow("5 decimals keep only four of the amount") << 5 << "2" << "1.234567" << "0" << "1.2346" << "0.7654";
    }
    void paidAmounts()
    {
        QFETCH(int, hane);
        QFETCH(QString, total);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(QString, paid);
        QFETCH(QString, remaining);
        const sales::PaidAmounts a = sales::paidAmounts(M(total), M(cash), M(bank), hane);
        QCOMPARE(a.paid, M(paid));
        QCOMPARE(a.remaining, M(remaining));
    }

    // What the cash box and the bank account receive: a payment that settles
    // the total carries it to the last digit, whether the amount was typed
    // as shown or left as the step filled it in; of two sides the cash part
    // takes what the decimals hid. A payment that settles nothing stays as typed.
    void settledParts_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("cashPart");
        QTest::addColumn<QString>("bankPart");
        QTest::newRow("cash typed as shown") << "384.12346" << "384.12" << "0" << "384.12346" << "0";
        QTest::newRow("cash as filled in") << "384.12346" << "384.12346" << "0" << "384.12346" << "0";
        QTest::newRow("card typed as shown") << "384.12346" << "0" << "384.12" << "0" << "384.12346";
        QTest::newRow("both sides: the cash part takes the rest")
            << "384.12346" << "200" << "184.12" << "200.00346" << "184.12";
        QTest::newRow("typed above a total shown rounded up") << "3499.99998" << "3500" << "0" << "3499.99998" << "0";
        QTest::newRow("part of the total") << "384.12346" << "300" << "0" << "300" << "0";
        QTest::newRow("more than the total") << "384.12346" << "400" << "0" << "400" << "0";
    }
    void settledParts()
    {
        QFETCH(QString, total);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(QString, cashPart);
        QFETCH(QString, bankPart);
        const sales::PaidAmounts a = sales::paidAmounts(M(total), M(cash), M(bank), 2);
        QCOMPARE(a.cash, M(cashPart));
        QCOMPARE(a.bank, M(bankPart));
        // What the account is credited with is what the box and the bank received.
        QCOMPARE(a.cash + a.bank, a.paid == M(total) ? M(total) : M(cash) + M(bank));
    }

    // Each kind's panels, ticks and cleared sides; the four tests in their
    // order, and no layout for any other text.
    void paymentLayout_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("expected");   // cash panel, bank panel, cash tick, bank tick, clear cash, clear bank
        QTest::newRow("Nakit") << paykind::Cash << true << "101001";
        QTest::newRow("Kredi Kartı") << paykind::CreditCard << true << "010110";
        QTest::newRow("Gelen Havale as Kredi Kartı") << paykind::IncomingTransfer << true << "010110";
        QTest::newRow("Nakit + Kredi Kartı") << paykind::CashAndCard << true << "111100";
        QTest::newRow("Açık Hesap") << paykind::OpenAccount << true << "000011";
        QTest::newRow("other text") << "nakit" << false << "";
    }
    void paymentLayout()
    {
        QFETCH(QString, kind);
        QFETCH(bool, known);
        QFETCH(QString, expected);
        const auto l = sales::paymentLayout(kind);
        QCOMPARE(l.has_value(), known);
        if (!l) return;
        const bool got[] = {l->cashPanel, l->bankPanel, l->cashTicked, l->bankTicked, l->clearCash, l->clearBank};
        QString text;
        for (bool b : got) text += b ? u'1' : u'0';
        QCOMPARE(text, expected);
    }

    // The save's checks stop at the first that fails, with its icon and focus.
    void paymentChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cashPanel");
        QTest::addColumn<bool>("bankPanel");
        QTest::addColumn<QString>("cashName");
        QTest::addColumn<QString>("bankName");
        QTest::addColumn<bool>("dateEmpty");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("walkIn");
        QTest::addColumn<QString>("message");   // empty: accepted
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("focus");
        const int none = int(sales::PaymentField::None);
        QTest::newRow("cash in order") << paykind::Cash << true << false << "Merkez" << "" << false << "576" << true
                                       << "" << false << none;
        QTest::newRow("bank before cash")
            << paykind::CashAndCard << true << true << "" << "" << true << "0" << false << "Lütfen Banka Seçimi Yapınız"
            << true << int(sales::PaymentField::BankCode);
        QTest::newRow("cash box without a name") << paykind::Cash << true << false << "" << "" << false << "576" << false
                                                 << "Lütfen Kasa Seçimi Yapınız" << true
                                                 << int(sales::PaymentField::CashCode);
        QTest::newRow("date before the amount")
            << paykind::CreditCard << false << true << "" << "Ziraat" << true << "0" << false
            << "Lütfen Tahsilat Tarihini Giriniz." << false << int(sales::PaymentField::Date);
        QTest::newRow("card without an amount") << paykind::CreditCard << false << true << "" << "Ziraat" << false << "0"
                                                << false << "Lütfen Ödenen Tutarı Belirtiniz." << false << none;
        QTest::newRow("open account tests neither date nor amount")
            << paykind::OpenAccount << false << false << "" << "" << true << "0" << false << "" << false << none;
        QTest::newRow("walk-in on open account")
            << paykind::OpenAccount << false << false << "" << "" << true << "0" << true
            << "Tahsilat Bilgileri Kayıtsız Müşteri için Geçerli Değildir" << true << none;
        QTest::newRow("paid above the total is accepted")
            << paykind::Cash << true << false << "Merkez" << "" << false << "1000" << false << "" << false << none;
    }
    void paymentChecks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cashPanel);
        QFETCH(bool, bankPanel);
        QFETCH(QString, cashName);
        QFETCH(QString, bankName);
        QFETCH(bool, dateEmpty);
        QFETCH(QString, paid);
        QFETCH(bool, walkIn);
        QFETCH(QString, message);
        QFETCH(bool, error);
        QFETCH(int, focus);
        const auto r = sales::checkPayment({kind, cashPanel, bankPanel, cashName, bankName, dateEmpty, M(paid), walkIn});
        QCOMPARE(r.has_value(), !message.isEmpty());
        if (!r) return;
        QCOMPARE(r->text, message);
        QCOMPARE(r->error, error);
        QCOMPARE(int(r->focus), focus);
    }

    // The basket file: a name with ";" and quotes stays one field, a dollar
    // price carries "Dolar" while its lira total carries the settings'
    // currency, and the text is UTF-8 with its byte order mark.
    void exportText()
    {
        sales::RetailExportTexts t;
        t.number = QStringLiteral("STS000007");
        t.date = QStringLiteral("01.03.2026");
        t.accountCode = QStringLiteral("M000001");
        t.customerName = QStringLiteral("Öz; \"Kardeşler\"");
        t.subtotal = QStringLiteral("1.500,00 TL");
        t.discount = QStringLiteral("0,00 TL");
        t.vat = QStringLiteral("300,00 TL");
        t.grandTotal = QStringLiteral("1.800,00 TL");
        const sales::RetailLine dollar{.code = "YAG-1", .name = "Yağ 5W30; 4 lt", .colour = "Sarı", .currency = "Dolar",
                                       .quantity = 2, .unitPrice = M("10"), .total = M("720")};
        const sales::RetailLine lira{.code = "FLT-1", .name = "Filtre", .currency = "TL", .quantity = 1,
                                     .unitPrice = M("1234.5"), .total = M("1080")};

        const QByteArray bytes = sales::retailCsv(t, {dollar, lira}, QStringLiteral(",0.00"), QStringLiteral("TL"));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        const QStringList expected = {
            QStringLiteral("Fiş No ;STS000007"),
            QStringLiteral("Tarih ;01.03.2026"),
            QStringLiteral("Müşteri Kodu ;M000001"),
            QStringLiteral("Müşteri Adı ;\"Öz; \"\"Kardeşler\"\"\""),
            QStringLiteral("Açıklama ;"),
            QString(),
            QString(),
            QStringLiteral("Stok Kodu;Stok Adı;Renk;Marka;Model;Miktar;Birim Fiyatı;Tutar"),
            QStringLiteral("YAG-1;\"Yağ 5W30; 4 lt\";Sarı;;;2;10,00 Dolar;720,00 TL"),
            QStringLiteral("FLT-1;Filtre;;;;1;1.234,50 TL;1.080,00 TL"),
            QString(),
            QString(),
            QStringLiteral(" ; ; ; ; ; ; Tutar;1.500,00 TL"),
            QStringLiteral(" ; ; ; ; ; ; İskonto Tutarı;0,00 TL"),
            QStringLiteral(" ; ; ; ; ; ; Kdv Tutarı;300,00 TL"),
            QStringLiteral(" ; ; ; ; ; ; Toplam Tutar;1.800,00 TL"),
            QString(),
        };
        QCOMPARE(lines, expected);
    }

    // A text typed into the basket or its header that a spreadsheet would run
    // as a formula is written as text, in every field that holds one; the
    // quantity, prices and totals (a negative discount among them) stay
    // numbers, and the lines keep their layout.
    void exportTextNeverRunsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char *t : {"=perakende HYPERLINK(\"http://x\")", "+90 555", "-5 indirim", "@SUM(A1)", "\t=1+1", "\r=1+1"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void exportTextNeverRunsWhatWasTyped()
    {
        QFETCH(QString, typed);
        sales::RetailExportTexts t;
        t.number = t.date = t.accountCode = t.customerName = t.note = typed;
        t.subtotal = QStringLiteral("100,00 TL");
        t.discount = QStringLiteral("-10,00 TL");
        t.vat = QStringLiteral("18,00 TL");
        t.grandTotal = QStringLiteral("108,00 TL");
        const sales::RetailLine line{.code = typed, .name = typed, .make = typed, .model = typed, .colour = typed,
                                     .currency = "TL", .quantity = 2, .unitPrice = M("-5"), .total = M("-10")};
        const QByteArray bytes = sales::retailCsv(t, {line}, QStringLiteral(",0.00"), QStringLiteral("TL"));
        // The file read back as a spreadsheet splits it: lines at CR LF, fields
        // at ";" outside quotes, a quoted field's doubled quotes as one.
        QList<QStringList> lines;
        QStringList fields;
        QString cell;
        bool quoted = false;
        const QString text = QString::fromUtf8(bytes.mid(3));
        const auto at = [&text](qsizetype i) { return i < text.size() ? text[i] : QChar(); };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted) {
                if (c == u'"' && at(i + 1) == u'"') cell += text[++i];
                else if (c == u'"') quoted = false;
                else cell += c;
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u';') {
                fields << cell;
                cell.clear();
            } else if (c == u'\r' && at(i + 1) == u'\n') {
                fields << cell;
                lines << fields;
                fields.clear();
                cell.clear();
                ++i;
            } else {
                cell += c;
            }
        }
        QVERIFY(!quoted && fields.isEmpty() && cell.isEmpty());
        QCOMPARE(lines.size(), 15);
        const QString asText = u'\'' + typed;
        for (int header = 0; header < 5; ++header) QCOMPARE(lines[header].value(1), asText);
        QCOMPARE(lines[8], (QStringList{asText, asText, asText, asText, asText, QStringLiteral("2"), QStringLiteral("-5,00 TL"),
                                         QStringLiteral("-10,00 TL")}));
        QCOMPARE(lines[12], (QStringList{" ", " ", " ", " ", " ", " ", QStringLiteral(" İskonto Tutarı"), QStringLiteral("-10,00 TL")}));
    }
};

QTEST_APPLESS_MAIN(TestRetailRules)
#include "tst_retailrules.moc"
