// Saving and cancelling a sales invoice through its services: the checks and
// their messages, the rows of each kind after a save and after a second one,
// numbers drawn inside the transaction (also by two workstations at once), a
// failure injected on the way leaving nothing, the payment's rows and keys,
// cards moved between saves, the cancel, a bill of retail sales, and four
// workstations moving money and goods on the same cards at once.
#include "cashbank/postings.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "sales/billing.h"
#include "sales/invoicesave.h"
#include "sales/retailsale.h"
#include "stock/stockledger.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <map>
#include <thread>

using kit::Money;
using testsupport::SalesFixture;
using Payment = collections::InvoicePayment;

namespace {

// Amounts enter the tests as decimal text, so a value such as 33.3333 never passes through a
// double on its way into Money.
Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }
// Wraps the Money itself in the variant, so a dataset field or a request row receives a Money
// value and not its text.
QVariant mv(Money v) { return QVariant::fromValue(v); }

// One invoice line as literals; price and serial have defaults, so {"S1", "2"} means two at 100
// without a serial number. The members are bare pointers, so text that is not a literal must
// outlive the call that reads the Line.
struct Line {
    const char *code;
    const char *quantity;
    const char *price = "100";
    const char *serial = "";
};

// Fills a payment as the payment question would leave it. The kind is read as UTF-8 because "Kredi
// Kartı" holds a letter Latin-1 lacks; the codes and amounts are plain ASCII.
Payment payment(const char *kind, const char *box, const char *cash, const char *bank, const char *bankAmount)
{
    Payment p;
    p.kind = QString::fromUtf8(kind);
    p.date = QDate::currentDate();
    p.staff = QStringLiteral("Ayşe");
    p.note = QStringLiteral("peşin");
    p.box = QString::fromLatin1(box);
    p.bank = QString::fromLatin1(bank);
    p.cash = m(cash);
    p.bankAmount = m(bankAmount);
    // Both posting flags follow from whether a box or bank was named. A test that wants a box
    // named but no cash posted into it has to clear toBox afterwards, as payments() does.
    p.toBox = !p.box.isEmpty();
    p.toBank = !p.bank.isEmpty();
    p.fresh = true;
    return p;
}

} // namespace

// Every test works on the same server tables and the same editor buffers. Qt Test runs the private
// slots in the order they are declared and calls init() before each function and each data row, so
// no test may count on rows left by another. The helpers above the slots build requests from the
// buffers and read results back with plain SQL, apart from the services under test.
class TestInvoiceSave : public QObject {
    Q_OBJECT
    SalesFixture fx;
    kit::MemTable *taken = nullptr;   // the editor's hafizaservis
    kit::MemTable *sales = nullptr;   // the editor's p_arsiv

    // The fixture's connection belongs to the test thread. Writers in threads open connections of
    // their own, since a Qt SQL connection may be used only from the thread that created it.
    kit::Connection &db() { return fx.db(); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) { return db().scalar(sql, v); }
    // An invalid or NULL result turns into 0 here, so a zero can mean either a stored zero or no
    // row at all.
    int count(const QString &sql, const QVariantList &v = {}) { return scalar(sql, v).toInt(); }
    Money money(const QString &sql, const QVariantList &v = {}) { return kit::moneyFromVariant(scalar(sql, v)); }
    Money accountBalance(const char *code)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = :K"), {QString::fromLatin1(code)});
    }
    Money boxBalance(const char *box)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = :K"), {QString::fromLatin1(box)});
    }
    Money bankBalance(const char *bank)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM banka WHERE BANKA_NO = :K"), {QString::fromLatin1(bank)});
    }
    // The column name is spliced into the statement because SQL cannot bind an identifier; pass
    // literals only. The query has no WHERE, as the parameters are read as a single row.
    int counter(const char *column) { return count(QStringLiteral("SELECT %1 FROM parametreler").arg(QLatin1String(column))); }
    // The table and the condition become part of the SQL text, while values belong in v and are
    // bound. The default condition 1 = 1 keeps the statement valid when the whole table is to be
    // counted.
    int rows(const char *table, const QString &where = QStringLiteral("1 = 1"), const QVariantList &v = {})
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where), v);
    }

    // A new invoice in the editor's buffers, computed line by line as the
    // editor computes it, gathered as "Kaydet" gathers it.
    sales::SaveRequest invoice(const char *account, std::initializer_list<Line> lines, const QString &odeme = sales::OpenInvoice)
    {
        // The buffers are shared by every call, so each call starts by resetting them. What is
        // returned is a request of its own: tests collect a dozen of them and save them after the
        // buffers have moved on to other invoices.
        DataModule2->startInvoice(TDataModule2::InvoiceKind::Sales);
        // Rows left here by an earlier retail bill would otherwise reach the next request, because
        // gather() hands the p_arsiv buffer to gatherRequest every time.
        TDataModule2::emptyBuffer(taken);
        TDataModule2::emptyBuffer(sales);
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        const QString code = QString::fromLatin1(account);
        h.fieldByName(QStringLiteral("HESAP_KODU")).setValue(code);
        h.fieldByName(QStringLiteral("HESAP_ADI")).setValue(code + QStringLiteral(" Ltd."));
        h.fieldByName(QStringLiteral("VNO")).setValue(QStringLiteral("1234567890"));
        h.fieldByName(QStringLiteral("IL")).setValue(QStringLiteral("Ankara"));
        h.fieldByName(QStringLiteral("ILCE")).setValue(QStringLiteral("Çankaya"));
        h.fieldByName(QStringLiteral("ODEME")).setValue(odeme);
        // The balance the editor shows before the save. It is deliberately different from the
        // stored one, which starts at nothing, so the tests can tell which of the two DEVIRBAKIYE
        // is built on: 100 + 660 gives 760.
        h.fieldByName(QStringLiteral("HESAPBAKIYE")).setValue(mv(m("100")));
        h.post();
        kit::Dataset &l = *DataModule2->faturahafiza;
        for (const Line &line : lines) {
            l.append();
            l.fieldByName(QStringLiteral("STOKKODU")).setValue(QString::fromLatin1(line.code));
            l.fieldByName(QStringLiteral("STOKCINSI")).setValue(QString::fromLatin1(line.code) + QStringLiteral(" parça"));
            l.fieldByName(QStringLiteral("MIKTAR")).setValue(mv(m(line.quantity)));
            l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(mv(m(line.price)));
            l.fieldByName(QStringLiteral("KDV")).setValue(mv(m("20")));
            l.fieldByName(QStringLiteral("PARA_BIRIMI")).setValue(QStringLiteral("TL"));
            // The cost of one unit. The stock movement stores it for the whole line, so 3 units
            // must come out as 180.
            l.fieldByName(QStringLiteral("MALIYET")).setValue(mv(m("60")));
            l.fieldByName(QStringLiteral("SERINO")).setValue(QString::fromLatin1(line.serial));
            // Has to run while the appended row is still open for editing, after its inputs are
            // set and before post(), because it works on the current line and fills in that line's
            // amounts.
            DataModule2->recomputeInvoiceLine();
            l.post();
        }
        // An invoice started without lines has nothing to total yet; the retail test calls with an
        // empty list and lets the sale supply the lines afterwards.
        if (lines.size() > 0) DataModule2->recomputeInvoiceTotals();
        return gather(account);
    }
    // Separate from invoice() so that a test can change the buffers in between and gather again,
    // as the retail bill does once the sale's line has been taken in. It reads the buffers as they
    // stand at the call.
    sales::SaveRequest gather(const char *shownAccount)
    {
        sales::SaveRequest r = sales::gatherRequest(*DataModule2->faturaust, *DataModule2->faturahafiza,
                                                    *DataModule2->faturaservis, *sales, {},
                                                    {QStringLiteral("TEMELFATURA"), QStringLiteral("false"),
                                                     QStringLiteral("SATIS"), QStringLiteral("10"), QString(), QStringLiteral("0")});
        r.links.servis = QStringLiteral("0");
        // The account card the editor has on screen, given apart from the header's HESAP_KODU. A
        // test that moves the invoice to another account must change both.
        r.shownAccount = QString::fromLatin1(shownAccount);
        // This host name is expected back in the HOST column of the account row.
        r.host = QStringLiteral("KASA-PC");
        r.ip = QStringLiteral("10.0.0.5");
        return r;
    }
    // The same invoice reopened after `saved`: what the next "Kaydet" gathers.
    static sales::SaveRequest again(sales::SaveRequest r, const sales::Saved &saved)
    {
        // The request arrives by value, so the caller's copy stays as it was and can be reopened
        // again. With the stored, loaded and typed numbers all equal the save sees no change of
        // number; a test of a renumbered invoice then changes typedNumber alone.
        r.isNew = false;
        r.storedRef = r.loadedNumber = r.typedNumber = saved.number;
        r.eId = saved.eId;
        r.loadedVersion = saved.version;
        return r;
    }
    // The invoice `saved` as an editor on `conn` reopens it: its stored version with it.
    static sales::SaveRequest reopenedOn(kit::Connection &conn, sales::SaveRequest r, const sales::Saved &saved)
    {
        r = again(r, saved);
        // Replaces the version taken from the save by the one on the server at this moment. The
        // time of the call therefore decides how old the copy is: it must come before the other
        // workstation's save or cancel if the copy is meant to be outdated.
        r.loadedVersion = kit::storedVersion(conn, {QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), saved.number});
        return r;
    }
    // Every table a sales invoice writes, as the server sums it up.
    QStringList stored()
    {
        // Comparing two of these lists shows that an operation wrote nothing, the number counters
        // in parametreler included. Cash, bank, audit and retail tables are not in the list, so
        // tests that care about those check them separately.
        return testsupport::checksums(db(), QStringLiteral("fatura_ust, fatura_alt, e_fatura, stok_hareket, stok, "
                                                           "hesaphareket, hesapkart, serinotablo, parametreler"));
    }
    // Overwrites the value in place. A column the row does not hold is passed over without an
    // error, so the name must match exactly or the request stays as it was.
    static void set(sales::Row &row, const char *column, const QVariant &v)
    {
        for (auto &[c, value] : row)
            if (c == QLatin1String(column)) value = v;
    }
    // Turns a refusal into its message; an empty string means the call was accepted. Only the two
    // refusal types are caught, so a database error or a version conflict passes through and fails
    // the test instead of looking like a refusal.
    static QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const sales::SaveRefused &e) {
            return e.message();
        } catch (const sales::billing::BillingRefused &e) {
            return e.message();
        }
        return {};
    }
    // Makes the server reject each INSERT into the table with an error, in the middle of whatever
    // transaction is running. Updates and deletes still work. The trigger stays on the server
    // after the test, so a table used here must also be in the list of dropTriggers().
    void addFailTrigger(const char *table)
    {
        db().exec(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'yazılamadı'")
                      .arg(QLatin1String(table)));
    }
    void dropTriggers()
    {
        // The names follow the fail_ pattern of addFailTrigger. IF EXISTS lets this run before
        // every test, whether or not a trigger was made.
        for (const char *t : {"hesaphareket", "stok_hareket", "e_fatura", "kasahareket", "fatura_alt", "islem_logs"})
            db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(QLatin1String(t)));
    }

private slots:
    void initTestCase()
    {
        // When this check fails Qt Test runs none of the test functions, so a server that cannot
        // be reached gives one message and not a long row of failures.
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        session().userName = QStringLiteral("kasiyer");
        // The two buffers stand in for tables that belong to the editor window. They are made
        // once, with this object as parent, and emptied by invoice() for each new invoice.
        taken = new kit::MemTable(QStringLiteral("hafizaservis"),
                                  {{QStringLiteral("SERVISNO"), kit::FieldType::String, 50, {}},
                                   {QStringLiteral("STOKKODU"), kit::FieldType::String, 25, {}},
                                   {QStringLiteral("STOKCINSI"), kit::FieldType::String, 150, {}},
                                   {QStringLiteral("MIKTAR"), kit::FieldType::Money, 0, {}}},
                                  this);
        sales = new kit::MemTable(QStringLiteral("p_arsiv"),
                                  {{QStringLiteral("FATURANO"), kit::FieldType::String, 30, {}},
                                   {QStringLiteral("PERAKENDE_REFNO"), kit::FieldType::String, 15, {}}},
                                  this);
        taken->open();
        sales->open();
    }
    void cleanupTestCase() { fx.close(); }

    void init()
    {
        // A trigger outlives the test that created it, even when that test stopped at a failed
        // check, so it has to go before this test writes anything.
        dropTriggers();
        // Cleaning up before the test and not after it means a test that broke off half way leaves
        // nothing behind for the next one.
        for (const char *t : {"fatura_ust", "fatura_alt", "e_fatura", "stok_hareket", "stok", "hesaphareket", "hesapkart",
                              "kasa", "kasahareket", "banka", "bankahareket", "serinotablo", "islem_logs", "perakende_ana",
                              "perakende_tablo", "p_arsiv"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The series stands at 7, so the next number drawn is 8, written as SF, the year 2024 and
        // five digits: SF202400008. The expected numbers and counters in the tests all start from
        // here. TAHSILATREFNO at 0 makes the first collection number 1.
        db().exec(QStringLiteral("UPDATE parametreler SET SFONTAKI = 'SF', SFYIL = 2024, SFUZUNLUK = 5, SFREFNO = 7, "
                                 "TAHSILATREFNO = 0"));
        fx.addCard({"S1", "Balata", "869001", "TL", "100", "20"});
        fx.addCard({"S2", "Filtre", "869002", "TL", "100", "20"});
        // Accounts, box and bank start without totals and without journal rows, so any balance
        // found later was written by the test or by the services it calls.
        for (const char *a : {"C1", "C2"})
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:K, :K2, :A)"),
                      {QString::fromLatin1(a), QString::fromLatin1(a), QString::fromLatin1(a) + QStringLiteral(" Ltd.")});
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa')"));
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat')"));
        // The serial number begins as available on S2; a sale must turn its DURUM to 'Stokda Yok'
        // and a cancel must turn it back.
        db().exec(QStringLiteral("INSERT INTO serinotablo (STOK_KODU, SERINO, DURUM) VALUES ('S2', 'SR-9', 'Mevcut')"));
    }

    // ---------------------------------------------------------------- checks

    // Each row breaks one thing of a sound invoice; the first check that
    // fails speaks, and nothing is written.
    void checks_data()
    {
        // Mostly the header column to overwrite. The words "lines" and "identity" and the names
        // MIKTAR and FATURANO are told apart in checks(), because they need more than one header
        // value changed.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no payment kind") << "ODEME" << "" << "Lütfen Fatura Türünü Seçiniz.";
        QTest::newRow("no date") << "FATURATARIH" << "" << "Lütfen Fatura Tarihini Yazınız";
        QTest::newRow("no lines") << "lines" << "" << "Malzeme Listesi Boş Lütfen Malzeme Ekleyiniz.";
        QTest::newRow("no customer") << "HESAP_KODU" << "" << "Lütfen Müşteri Seçimi Yapınız.";
        QTest::newRow("tax number of 9") << "VNO" << "123456789" << "Vergi Kimlik Numarası 10 Karakter Olmalıdır";
        QTest::newRow("identity number of 10") << "identity" << "1234567890" << "Kimlik Numarası 11 Karakter Olmalıdır";
        QTest::newRow("no province") << "IL" << "" << "Lütfen İl Tanımı Yapınız";
        QTest::newRow("no district") << "ILCE" << "" << "Lütfen İlçe Tanımı Yapınız";
        // checks() writes its own -1 for this row, so changing the value here alone has no effect.
        QTest::newRow("negative quantity") << "MIKTAR" << "-1" << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        // The number is held by a purchase invoice, which shows that a number must be unused
        // across the kinds of invoice, not just among sales.
        QTest::newRow("typed number taken") << "FATURANO" << "SF-ESKI" << "SF-ESKI Nolu Fatura Daha Önceden Kaydedilmiştir.";
    }
    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Present for every row of the data and not only the last, which is why the count of
        // headers at the end is 1 and not 0.
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU) VALUES ('SF-ESKI', 'SF-ESKI', 'Alış Faturası')"));
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}});
        if (field == QLatin1String("lines")) {
            r.lines.clear();
        } else if (field == QLatin1String("identity")) {
            // Without the tax editor the check goes by F_KIMLIKNO and its 11 characters. VNO still
            // holds ten digits at this point, so the refusal can only come from the identity
            // number.
            r.taxEditorShown = false;
            set(r.header, "F_KIMLIKNO", value);
        } else if (field == QLatin1String("MIKTAR")) {
            set(r.lines.front(), "MIKTAR", mv(m("-1")));
        } else if (field == QLatin1String("FATURANO")) {
            set(r.header, "FATURANO", value);
            // The request carries the number twice, in the header row and as the text typed in the
            // editor; both have to say the same for this to look like a number entered by hand.
            r.typedNumber = value;
        } else {
            set(r.header, qPrintable(field), value);
        }
        // Same order as in the editor: the first half looks at the request alone, the second also
        // asks the database. A refusal in the first half leaves the lambda at once, so the second
        // never runs and the message is that of the first broken rule.
        QCOMPARE(refusal([&] {
                     sales::checkBeforeQuestion(r);
                     sales::checkAfterQuestion(db(), r, {});
                 }),
                 message);
        // The one header is SF-ESKI from the top of the test. The checks themselves must not write
        // anything, whichever of them speaks.
        QCOMPARE(rows("fatura_ust"), 1);
        QCOMPARE(rows("stok_hareket"), 0);
    }

    // ---------------------------------------------------------------- the rows of a save

    void plainInvoiceSavedTwice()
    {
        // Two lines share the card S1, so its total has to add them up (2 + 3 = 5), while the
        // movements stay three separate rows. The third line brings in another card, another price
        // and a serial number.
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}, {"S1", "3"}, {"S2", "1", "50", "SR-9"}});
        const sales::Saved first = sales::saveInvoice(db(), r);
        QCOMPARE(first.number, QStringLiteral("SF202400008"));
        // The length of a UUID in text form without braces: 32 hexadecimal digits and 4 hyphens.
        QCOMPARE(first.eId.size(), 36);
        QCOMPARE(counter("SFREFNO"), 8);

        // The same checks run after the first save and again after a second save of the same
        // request. A re-save that added rows without replacing the old ones would show 6 lines and
        // a balance of 1320 in the second pass.
        for (int pass = 1; pass <= 2; ++pass) {
            const QVariantList n{first.number};
            QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = :N AND REFNO = FATURANO AND TURU = 'Satış Faturası' "
                                                       "AND E_ID <> ''"), n), 1);
            QCOMPARE(rows("fatura_alt", QStringLiteral("REFNO = :N AND FATURA_CINSI = 'Satış Faturası' AND TURU = 'Açık Fatura'"), n), 3);
            QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = :N AND GC = 'Çıkış' AND ISLEM = 'Satış Faturası'"), n), 3);
            // 3 units at a cost of 60 each. The condition on MIKTAR picks the second line, as both
            // S1 lines share one card.
            QCOMPARE(money(QStringLiteral("SELECT MALIYET FROM stok_hareket WHERE REFNO = :N AND MIKTAR = 3"), n), m("180"));
            QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S1'")), m("5"));
            // Nothing was ever received on S2, so selling one takes the balance below zero. The
            // save does not refuse this.
            QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'S2'")), m("-1"));
            QCOMPARE(scalar(QStringLiteral("SELECT DURUM FROM serinotablo WHERE SERINO = 'SR-9'")).toString(),
                     QStringLiteral("Stokda Yok"));
            QCOMPARE(rows("e_fatura", QStringLiteral("E_ID = :E AND BELGENO = :N AND DURUM_KODU = '1'"), {first.eId, first.number}), 1);
            // The line before finds the right draft; this one rules out a second draft under some
            // other identifier.
            QCOMPARE(rows("e_fatura"), 1);
            // 2 + 3 at 100 and 1 at 50, VAT 20 %: 660; the balance shown was 100.
            QSqlQuery d = db().exec(QStringLiteral("SELECT BORC, ALACAK, BAKIYE, DEVIRBAKIYE, ISLEM, ISLEMTURU, YER, DURUM, "
                                                   "ACIKLAMA, HOST FROM hesaphareket WHERE ISLEMNO = :N"),
                                    n);
            QVERIFY(d.next());
            QCOMPARE(kit::moneyFromVariant(d.value(0)), m("660"));
            QCOMPARE(kit::moneyFromVariant(d.value(1)), Money());
            QCOMPARE(kit::moneyFromVariant(d.value(2)), m("660"));
            // 760 in both passes. Before the second save the stored balance is already 660, yet
            // the request still carries the shown 100, and the figure follows the request.
            QCOMPARE(kit::moneyFromVariant(d.value(3)), m("760"));
            QCOMPARE(d.value(4).toString(), QStringLiteral("Açık Fatura"));
            QCOMPARE(d.value(5).toString(), QStringLiteral("Satış Faturası"));
            QCOMPARE(d.value(6).toString(), QStringLiteral("Satış Faturası"));
            QCOMPARE(d.value(7).toString(), QStringLiteral("B"));
            QCOMPARE(d.value(8).toString(), first.number + QStringLiteral(" Nolu Satış Faturası"));
            QCOMPARE(d.value(9).toString(), QStringLiteral("KASA-PC"));
            // An open invoice posts the debit alone. A second row under this number would be a
            // payment nobody made.
            QVERIFY(!d.next());
            QCOMPARE(accountBalance("C1"), m("660"));
            if (pass == 1) {
                // Placed at the end of the first pass, so the second pass examines what the
                // re-save left.
                const sales::Saved second = sales::saveInvoice(db(), again(r, first));
                QCOMPARE(second.number, first.number);
                QCOMPARE(second.eId, first.eId);
                // Saving an invoice that already has a number must not draw another one.
                QCOMPARE(counter("SFREFNO"), 8);
            }
        }
    }

    void drawnNumberSkipsStoredOnes()
    {
        // A number typed by hand earlier, which the series reaches now.
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU) VALUES ('SF202400008', 'SF202400008', "
                                 "'Satış Faturası')"));
        // 8 is taken by the row above, so the draw goes on to 9, and the counter is left at the
        // number really used.
        QCOMPARE(sales::saveInvoice(db(), invoice("C1", {{"S1", "1"}})).number, QStringLiteral("SF202400009"));
        QCOMPARE(counter("SFREFNO"), 9);
    }

    // A line's card deleted on another workstation while the invoice was
    // open: the save is refused with the stock card's message and writes
    // nothing, neither the other line nor the number.
    void lineOfADeletedCardRefusesTheSave()
    {
        // Gathered before the card goes away, so the request still names S2 as an editor opened
        // earlier would.
        const sales::SaveRequest r = invoice("C1", {{"S1", "2"}, {"S2", "1"}});
        {
            // The inner scope ends the second workstation before the save begins, so its
            // connection plays no part in what follows.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            b.conn.exec(QStringLiteral("DELETE FROM stok WHERE STOK_KODU = 'S2'"));
        }
        // Taken after the deletion, because the stock table is part of the comparison and the
        // deletion has changed it already.
        const QStringList before = stored();
        QString message;
        // Cast to int to match what conflictOf returns, since QCOMPARE needs both sides to be of
        // one type.
        QCOMPARE(testsupport::conflictOf([&] { sales::saveInvoice(db(), r); }, &message), int(kit::RecordConflict::Removed));
        QCOMPARE(message, QStringLiteral("S2 Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir."));
        QCOMPARE(stored(), before);
    }

    void changedNumber()
    {
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}});
        const sales::Saved first = sales::saveInvoice(db(), r);
        // A purchase invoice holds the number this time, so the refusal again has to look beyond
        // sales invoices.
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU) VALUES ('BASKA', 'BASKA', 'Alış Faturası')"));

        sales::SaveRequest taken = again(r, first);
        taken.typedNumber = QStringLiteral("BASKA");
        const QString refused = QStringLiteral("BASKA Nolu Fatura Daha Önceden Kaydedilmiştir.\rLütfen Fatura Numarasını Kontrol Ediniz");
        QCOMPARE(refusal([&] { sales::checkChangedNumber(db(), taken); }), refused);
        // The save makes the same check itself and refuses with the same text. A number taken
        // between the editor's check and the save is therefore still caught.
        QCOMPARE(refusal([&] { sales::saveInvoice(db(), taken); }), refused);
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = :N"), {first.number}), 1);

        // A free number moves the whole invoice. Lines, movements, the account row and the draft
        // must be found under ELLE-1 and nothing may remain under the old number.
        sales::SaveRequest moved = again(r, first);
        moved.typedNumber = QStringLiteral("ELLE-1");
        QCOMPARE(sales::saveInvoice(db(), moved).number, QStringLiteral("ELLE-1"));
        for (const char *t : {"fatura_alt", "stok_hareket"})
            QCOMPARE(rows(t, QStringLiteral("REFNO = :N"), {first.number}), 0);
        QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = :N"), {first.number}), 0);
        QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = 'ELLE-1'")), 1);
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = 'ELLE-1'")), 1);
        QCOMPARE(rows("e_fatura", QStringLiteral("BELGENO = 'ELLE-1'")), 1);
        // The draft went along with the invoice. Two rows would mean the old one had been left
        // behind.
        QCOMPARE(rows("e_fatura"), 1);
        // 2 × 100 plus 20 % is 240, owed once. An account row surviving under the old number would
        // make it 480.
        QCOMPARE(accountBalance("C1"), m("240"));
    }

    // ---------------------------------------------------------------- all or nothing

    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        // Each row names the table whose INSERT is made to fail, so the save breaks off at a
        // different point each time and must undo whatever it had written up to there.
        QTest::newRow("draft refused") << "e_fatura";
        QTest::newRow("a line refused") << "fatura_alt";
        QTest::newRow("a movement refused") << "stok_hareket";
        QTest::newRow("the cash row refused") << "kasahareket";
        QTest::newRow("the account row refused") << "hesaphareket";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, table);
        // A saved invoice, then a new one and a second save of the first, both failing.
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}}, sales::ClosedInvoice);
        // The invoice is paid in cash because otherwise no row would be written to kasahareket and
        // the trigger on that table would never fire.
        r.payment = payment("Nakit", "K1", "240", "", "0");
        const sales::Saved first = sales::saveInvoice(db(), r);
        // Identifier and total in one string, so a draft that was replaced shows up as well as one
        // that was only updated.
        const QString draftBefore = scalar(QStringLiteral("SELECT CONCAT(E_ID, '/', GENELTOPLAM) FROM e_fatura")).toString();
        const int tahsilat = counter("TAHSILATREFNO");

        // Set after the first save has gone through, so only the two saves below meet it.
        addFailTrigger(qPrintable(table));
        // A new invoice on the other account and card: 4 × 100 plus VAT is 480. Nothing of C2 or
        // S2 existed before, so any trace of it afterwards comes from this save.
        sales::SaveRequest fresh = invoice("C2", {{"S2", "4"}}, sales::ClosedInvoice);
        fresh.payment = payment("Nakit", "K1", "480", "", "0");
        QVERIFY_THROWS_EXCEPTION(kit::DbError, sales::saveInvoice(db(), fresh));
        // The harder case: a re-save replaces rows that already exist, so undoing it must bring
        // back the old 2 units and 240, not merely remove the new 9 units and 1080.
        sales::SaveRequest bigger = again(invoice("C1", {{"S1", "9"}}, sales::ClosedInvoice), first);
        bigger.payment = payment("Nakit", "K1", "1080", "", "0");
        QVERIFY_THROWS_EXCEPTION(kit::DbError, sales::saveInvoice(db(), bigger));

        // The number and the collection number went back; the first invoice stands as it was.
        QCOMPARE(counter("SFREFNO"), 8);
        // The collection number is drawn by the same transaction as the rows, so it goes back with
        // them and leaves no gap.
        QCOMPARE(counter("TAHSILATREFNO"), tahsilat);
        QCOMPARE(rows("fatura_ust"), 1);
        QCOMPARE(rows("fatura_alt"), 1);
        QCOMPARE(money(QStringLiteral("SELECT MIKTAR FROM stok_hareket")), m("2"));
        QCOMPARE(rows("stok_hareket", QStringLiteral("STOK_KODU = 'S2'")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(E_ID, '/', GENELTOPLAM) FROM e_fatura")).toString(), draftBefore);
        // The debit and the credit of the first invoice, 240 each, which is why the balance of C1
        // below is zero.
        QCOMPARE(rows("hesaphareket"), 2);
        QCOMPARE(rows("kasahareket"), 1);
        QCOMPARE(accountBalance("C1"), Money());
        QCOMPARE(accountBalance("C2"), Money());
        QCOMPARE(boxBalance("K1"), m("240"));
        QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S1'")), m("2"));
    }

    // Two workstations saving at once never store one number twice, and no
    // save is lost.
    void concurrentSavesDrawDistinctNumbers()
    {
        constexpr int PerWriter = 6;
        std::vector<sales::SaveRequest> requests;
        // All requests are built here on the test thread, since they come out of shared editor
        // buffers. Even ones go to C2 and odd ones to C1, so with the split below each writer
        // keeps to one account, and the two meet on the stock cards and the number counter.
        for (int i = 0; i < 2 * PerWriter; ++i) requests.push_back(invoice(i % 2 ? "C1" : "C2", {{"S1", "1"}, {"S2", "1"}}));
        // One slot for each writer, touched by that writer alone until it is joined, so no lock is
        // needed.
        QStringList numbers[2], failures[2];
        // Copied before the threads start, so that they do not have to reach for the test thread's
        // connection.
        const kit::Connection::Params params = db().params();
        auto writer = [&](int w) {
            // Opened inside the thread that uses it, under a name of its own: Qt keeps connections
            // by name, and two writers sharing one would replace each other's.
            kit::Connection conn(QStringLiteral("werk%1").arg(w));
            if (!conn.open(params)) {
                failures[w] << conn.lastError();
                return;
            }
            for (int i = w; i < 2 * PerWriter; i += 2) {
                try {
                    numbers[w] << sales::saveInvoice(conn, requests[size_t(i)]).number;
                } catch (const std::exception &e) {
                    // An exception that left the thread's function would end the whole program.
                    // The text is kept and judged on the test thread, where the QVERIFY macros can
                    // stop the test.
                    failures[w] << QString::fromUtf8(e.what());
                }
            }
        };
        std::thread a(writer, 0), b(writer, 1);
        // Both writers must have ended before their lists are read below.
        a.join();
        b.join();
        QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable((failures[0] + failures[1]).join(u'\n')));
        QStringList all = numbers[0] + numbers[1];
        all.removeDuplicates();
        QCOMPARE(all.size(), 2 * PerWriter);
        QCOMPARE(rows("fatura_ust"), 2 * PerWriter);
        // The series started at 7, so twelve saves end at 19. A higher figure would mean that a
        // number was drawn and lost.
        QCOMPARE(counter("SFREFNO"), 7 + 2 * PerWriter);
        // Every invoice takes one S1, so the total must be 12. A lower value would mean that one
        // writer's total had overwritten the other's.
        QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S1'")), Money(2 * PerWriter));
        // Each invoice is 1 + 1 units at 100 plus VAT, 240, and twelve of them make 2880 over the
        // two accounts.
        QCOMPARE(accountBalance("C1") + accountBalance("C2"), Money(240 * 2 * PerWriter));
    }

    // ---------------------------------------------------------------- payment

    // A closed invoice of 240 (2 × 100 + 20 % VAT) and how it was paid.
    void payments_data()
    {
        QTest::addColumn<QString>("kind");     // empty: the question answered No
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("bankAmount");
        QTest::addColumn<bool>("toBox");
        // the credit row: ALACAK, KASAREFNO is the number, BANKAREFNO is the number, KASA_ONAY, BANKA_ONAY
        QTest::addColumn<QString>("credit");
        QTest::addColumn<bool>("cashKey");
        QTest::addColumn<bool>("bankKey");
        QTest::addColumn<QString>("balance");   // the account's
        QTest::addColumn<QString>("boxTotal");
        QTest::addColumn<QString>("bankTotal");
        QTest::newRow("cash") << "Nakit" << "K1" << "240" << "" << "0" << true << "240" << true << false << "0" << "240" << "0";
        QTest::newRow("card") << "Kredi Kartı" << "" << "0" << "B1" << "240" << false << "240" << false << true << "0" << "0"
                              << "240";
        // 100 into the box and 140 to the bank make one credit row of 240, which carries both keys
        // and both marks.
        QTest::newRow("split") << "Nakit + Kredi Kartı" << "K1" << "100" << "B1" << "140" << true << "240" << true << true
                               << "0" << "100" << "140";
        // 90 paid of 240 leaves 150 owed; the invoice counts as closed all the same.
        QTest::newRow("partial cash") << "Nakit" << "K1" << "90" << "" << "0" << true << "90" << true << false << "150"
                                      << "90" << "0";
        // The customer's debt is settled in full, but no cash row is written and the box does not
        // change.
        QTest::newRow("cash not put into the box") << "Nakit" << "K1" << "240" << "" << "0" << false << "240" << false
                                                   << false << "0" << "0" << "0";
        // A closed invoice without payment details still gets a credit for the whole total. It has
        // no kind, no keys to a box or bank, and no collection number is drawn for it.
        QTest::newRow("answered No") << "" << "" << "0" << "" << "0" << false << "240" << false << false << "0" << "0" << "0";
    }
    void payments()
    {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(QString, bankAmount);
        QFETCH(bool, toBox);
        QFETCH(QString, credit);
        QFETCH(bool, cashKey);
        QFETCH(bool, bankKey);
        QFETCH(QString, balance);
        QFETCH(QString, boxTotal);
        QFETCH(QString, bankTotal);
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}}, sales::ClosedInvoice);
        // With an empty kind the request's payment stays unset, which is not the same as a payment
        // of zero.
        if (!kind.isEmpty()) {
            r.payment = payment(qPrintable(kind), qPrintable(box), qPrintable(cash), qPrintable(bank), qPrintable(bankAmount));
            // payment() sets toBox whenever a box is named. The row for cash not put into the box
            // names K1 and wants false, so the flag from the data has the last word.
            r.payment->toBox = toBox;
        }
        const QString no = sales::saveInvoice(db(), r).number;

        // The debit carries the same ISLEMNO and YER. ISLEMTURU 'Tahsilat' is what singles out the
        // credit row.
        QSqlQuery c = db().exec(QStringLiteral("SELECT ALACAK, KASAREFNO, BANKAREFNO, KASA_ONAY, BANKA_ONAY, ISLEM, NAKIT, "
                                               "BANKA, DEVIRBAKIYE, PERSONELADI FROM hesaphareket "
                                               "WHERE ISLEMNO = :N AND ISLEMTURU = 'Tahsilat' AND YER = 'Satış Faturası'"),
                                {no});
        QVERIFY(c.next());
        QCOMPARE(kit::moneyFromVariant(c.value(0)), Money::fromString(credit));
        // The key is the invoice number itself, and the cash row found below carries it in its
        // KASAREFNO too, which ties the two together. Without a posting it must be blank; a NULL
        // and an empty text both compare equal to QString().
        QCOMPARE(c.value(1).toString(), cashKey ? no : QString());
        QCOMPARE(c.value(2).toString(), bankKey ? no : QString());
        QCOMPARE(c.value(3).toString(), cashKey ? QStringLiteral("X") : QString());
        QCOMPARE(c.value(4).toString(), bankKey ? QStringLiteral("X") : QString());
        QCOMPARE(c.value(5).toString(), kind);
        QCOMPARE(kit::moneyFromVariant(c.value(6)), Money::fromString(cash));
        QCOMPARE(kit::moneyFromVariant(c.value(7)), Money::fromString(bankAmount));
        // Carried forward from the shown balance of 100, less the credit: a payment of 90 gives 10
        // and one of 240 gives -140. The invoice's own debit is not part of this figure.
        QCOMPARE(kit::moneyFromVariant(c.value(8)), Money(100) - Money::fromString(credit));
        QCOMPARE(c.value(9).toString(), kind.isEmpty() ? QString() : QStringLiteral("Ayşe"));
        QVERIFY(!c.next());

        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = :N AND ISLEMADI = 'Satış Faturası' AND ISLEMTURU = 'Tahsilat' "
                                                    "AND KASABORC = :C AND HESAP_KODU = 'C1'"),
                      {no, cash}),
                 cashKey ? 1 : 0);
        // The count above finds the right row; this one makes sure there is no other under a
        // different key or amount.
        QCOMPARE(rows("kasahareket"), cashKey ? 1 : 0);
        // In the split case the bank row also notes the cash part in NAKIT. ACIKLAMA is the
        // payment's note, a hyphen and the bank's name from its card.
        QCOMPARE(rows("bankahareket", QStringLiteral("BANKAREFNO = :N AND ISLEMADI = 'Satış Faturası' AND BANKABORC = :B "
                                                     "AND NAKIT = :C AND ACIKLAMA = 'peşin-Ziraat'"),
                      {no, bankAmount, cash}),
                 bankKey ? 1 : 0);
        QCOMPARE(rows("bankahareket"), bankKey ? 1 : 0);
        QCOMPARE(accountBalance("C1"), Money::fromString(balance));
        QCOMPARE(boxBalance("K1"), Money::fromString(boxTotal));
        QCOMPARE(bankBalance("B1"), Money::fromString(bankTotal));
        // A collection number belongs to a real payment, so answering No leaves the counter at 0.
        QCOMPARE(counter("TAHSILATREFNO"), kind.isEmpty() ? 0 : 1);
        // The header keeps what the payment took.
        QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(KASA_NO, '/', BANKA_NO) FROM fatura_ust")).toString(), box + u'/' + bank);
    }

    // Paid to the kuruş of a grand total with more decimals: nothing stays owed.
    void paidToTheKurus()
    {
        // 3 × 33.3333 is 99.9999, and with 20 % VAT 119.99988, which rounds to the 120.00 paid.
        sales::SaveRequest r = invoice("C1", {{"S1", "3", "33.3333"}}, sales::ClosedInvoice);
        const Money total = kit::moneyFromVariant(sales::rowValue(r.header, QStringLiteral("GENELTOPLAM")));
        // Guards the premise of the test. If the total already came out in whole kuruş, the zero
        // balance below would prove nothing.
        QVERIFY(total != total.rounded(2));
        r.payment = payment("Nakit", "K1", "120", "", "0");
        sales::saveInvoice(db(), r);
        // Comparing the unrounded total with the payment would leave -0.00012 on the account.
        QCOMPARE(accountBalance("C1"), Money());
        QCOMPARE(boxBalance("K1"), m("120"));
    }

    // A re-save that moves the invoice to another account and the payment to
    // a bank leaves the old cards as their journals say; turning it open
    // takes the money back out.
    void resaveMovesCards()
    {
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}}, sales::ClosedInvoice);
        r.payment = payment("Nakit", "K1", "240", "", "0");
        const sales::Saved first = sales::saveInvoice(db(), r);
        QCOMPARE(boxBalance("K1"), m("240"));

        sales::SaveRequest moved = again(r, first);
        set(moved.header, "HESAP_KODU", QStringLiteral("C2"));
        moved.shownAccount = QStringLiteral("C2");
        // The new payment names no box, so the request tells the save through shownBox which box
        // the earlier cash went into; that card has to be brought back to zero.
        moved.shownBox = QStringLiteral("K1");
        moved.payment = payment("Gelen Havale", "", "0", "B1", "240");
        // Afterwards C1 holds no row, C2 holds a debit and a credit of 240, K1 is empty again and
        // B1 has the 240.
        const sales::Saved second = sales::saveInvoice(db(), moved);
        QCOMPARE(rows("hesaphareket", QStringLiteral("HESAP_KODU = 'C1'")), 0);
        QCOMPARE(money(QStringLiteral("SELECT BORC_TOPLAM FROM hesapkart WHERE HESAP_KODU = 'C1'")), Money());
        QCOMPARE(money(QStringLiteral("SELECT BORC_TOPLAM FROM hesapkart WHERE HESAP_KODU = 'C2'")), m("240"));
        QCOMPARE(accountBalance("C2"), Money());
        QCOMPARE(boxBalance("K1"), Money());
        QCOMPARE(bankBalance("B1"), m("240"));

        // Built from the second save's result, because the first one's version is out of date by
        // now. The copy still carries the bank payment; with ODEME set to open, that payment must
        // no longer be posted.
        sales::SaveRequest open = again(moved, second);
        set(open.header, "ODEME", sales::OpenInvoice);
        open.shownBank = QStringLiteral("B1");
        sales::saveInvoice(db(), open);
        QCOMPARE(rows("bankahareket"), 0);
        QCOMPARE(bankBalance("B1"), Money());
        QCOMPARE(accountBalance("C2"), m("240"));
        // CONCAT gives NULL as soon as one part is NULL, so this also shows that the cleared
        // header holds empty codes and zero amounts. The five decimals are those of the stored
        // columns.
        QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(KASA_NO, BANKA_NO, '/', NAKIT + BANKA) FROM fatura_ust")).toString(),
                 QStringLiteral("/0.00000"));
    }

    // ---------------------------------------------------------------- cancel

    void cancelTakesItAllBack()
    {
        // Another document typed under the same number, and goods in before.
        db().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, GC, ISLEM, STOK_KODU, MIKTAR, SAYIM) VALUES "
                                 "('SF202400008', 'Giriş', 'Stok Hareketi', 'S1', 10, 'false')"));
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}, {"S1", "3"}, {"S2", "1", "100", "SR-9"}}, sales::ClosedInvoice);
        // Six units at 100 plus VAT come to 720. Paying 200 and 160 puts money on the box, the
        // bank and the account at once and leaves 360 owed, so the cancel has a total to take back
        // on every kind of card.
        r.payment = payment("Nakit + Kredi Kartı", "K1", "200", "B1", "160");
        const sales::Saved s = sales::saveInvoice(db(), r);
        QCOMPARE(s.number, QStringLiteral("SF202400008"));
        // 10 came in through the other document and 5 went out with the two S1 lines.
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'S1'")), m("5"));

        sales::cancelInvoice(db(), {s.number, s.version, s.eId, QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("B1"),
                                    QStringLiteral("kasiyer")});
        for (const char *t : {"fatura_ust", "fatura_alt", "e_fatura", "hesaphareket", "kasahareket", "bankahareket"})
            QCOMPARE(rows(t), 0);
        // The rows to delete cannot be chosen by REFNO alone: the other document has the same
        // number and differs in ISLEM and GC.
        QCOMPARE(rows("stok_hareket"), 1);   // the other document's movement stays
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'S1'")), m("10"));
        QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S2'")), Money());
        QCOMPARE(scalar(QStringLiteral("SELECT DURUM FROM serinotablo WHERE SERINO = 'SR-9'")).toString(), QStringLiteral("Mevcut"));
        QCOMPARE(accountBalance("C1"), Money());
        QCOMPARE(boxBalance("K1"), Money());
        QCOMPARE(bankBalance("B1"), Money());
        QCOMPARE(rows("islem_logs", QStringLiteral("ISLEM_YERI = 'fatura' AND ISLEM_ADI = 'Fatura iptal' AND KULLANICI = 'kasiyer'")), 1);
    }

    void cancelGoesOnWhenTheAuditFails()
    {
        const sales::Saved s = sales::saveInvoice(db(), invoice("C1", {{"S1", "2"}}));
        // Set after the save, so that only the cancel's audit row is affected.
        addFailTrigger("islem_logs");
        // Reopened without its e-invoice identifier: the draft cannot be found, the rest goes.
        sales::cancelInvoice(db(), {s.number, s.version, QString(), QStringLiteral("C1"), QString(), QString(), QStringLiteral("kasiyer")});
        QCOMPARE(rows("fatura_ust"), 0);
        QCOMPARE(rows("stok_hareket"), 0);
        // The audit insert failed and the cancel still stands. Unlike the rows of the invoice, the
        // audit entry is not a condition for the cancel.
        QCOMPARE(rows("islem_logs"), 0);
        QCOMPARE(accountBalance("C1"), Money());
        // The draft is looked up by its identifier, and without one it stays in the table.
        QCOMPARE(rows("e_fatura"), 1);
    }

    // ---------------------------------------------------------------- two workstations on one invoice

    // A and B both show the invoice (3 at 910: 3.276 TL). A saves 6 at 1.045
    // (7.524 TL); B's copy, loaded before, is refused and A's invoice stays
    // whole. A's own next save goes through.
    void olderCopyIsRefused()
    {
        const sales::Saved first = sales::saveInvoice(db(), invoice("C1", {{"S1", "3", "910"}}));
        QCOMPARE(money(QStringLiteral("SELECT GENELTOPLAM FROM fatura_ust")), m("3276"));
        testsupport::Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        // Both copies read their version before A saves, so they start equal and B's becomes the
        // older one. The contents come from the shared buffers; only the version is read through
        // the workstation's connection.
        const sales::SaveRequest onA = reopenedOn(a.conn, invoice("C1", {{"S1", "6", "1045"}}), first);
        sales::SaveRequest onB = reopenedOn(b.conn, invoice("C1", {{"S1", "3", "910"}}), first);
        set(onB.header, "ACIKLAMA", QStringLiteral("B'nin notu"));

        const sales::Saved savedA = sales::saveInvoice(a.conn, onA);
        QCOMPARE(savedA.number, first.number);
        // Taken between the two saves, so the comparison below covers B's attempt alone.
        const QStringList afterA = stored();
        QString message;
        QCOMPARE(testsupport::conflictOf([&] { sales::saveInvoice(b.conn, onB); }, &message),
                 int(kit::RecordConflict::Changed));
        QCOMPARE(message, QStringLiteral("Bu kayıt siz açtıktan sonra başka bir kullanıcı tarafından değiştirildi; "
                                         "kaydınız yapılmadı. Lütfen kaydı yeniden açınız."));
        QCOMPARE(stored(), afterA);
        QCOMPARE(money(QStringLiteral("SELECT GENELTOPLAM FROM fatura_ust")), m("7524"));
        QCOMPARE(money(QStringLiteral("SELECT MIKTAR FROM fatura_alt")), m("6"));
        QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S1'")), m("6"));
        QCOMPARE(accountBalance("C1"), m("7524"));
        // B's note must not have slipped in, even though the note is not what the two workstations
        // disagree about.
        QCOMPARE(scalar(QStringLiteral("SELECT ACIKLAMA FROM fatura_ust")).toString(), QString());

        // A saves again from its window, with the version its save returned.
        const sales::Saved twice = sales::saveInvoice(a.conn, again(onA, savedA));
        // This save stores the same values again, and the version must rise all the same.
        // Otherwise a copy loaded between the two saves would still count as current.
        QVERIFY(twice.version > savedA.version);
        QCOMPARE(rows("fatura_ust"), 1);
        QCOMPARE(accountBalance("C1"), m("7524"));
        // B reopened now has the newest copy and saves it.
        sales::saveInvoice(b.conn, reopenedOn(b.conn, onB, twice));
        // B's 3 at 910 replaces A's figures now, because its version is the newest.
        QCOMPARE(money(QStringLiteral("SELECT GENELTOPLAM FROM fatura_ust")), m("3276"));
    }

    // The collection of a paid invoice cancelled on the customer's card
    // leaves the invoice on account: an editor still holding it paid has an
    // older copy, and its save would take the money again.
    void paymentCancelledOnTheCardMakesTheCopyOld()
    {
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}}, sales::ClosedInvoice);
        r.payment = payment("Nakit", "K1", "240", "", "0");
        const sales::Saved first = sales::saveInvoice(db(), r);
        testsupport::Workstation b(QStringLiteral("ws-b"));
        // B's copy is a full one, payment included, with the version from before the collection is
        // cancelled.
        const sales::SaveRequest onB = reopenedOn(b.conn, r, first);
        // Debit and credit share the invoice number; ALACAK > 0 picks the credit, which is the
        // collection.
        const int collection =
            scalar(QStringLiteral("SELECT SN FROM hesaphareket WHERE ISLEMNO = :N AND ALACAK > 0"), {first.number}).toInt();
        // The result of readMovement is dereferenced directly, so the row must exist; the SELECT
        // above has just supplied its key.
        collections::cancelMovement(db(), *collections::readMovement(db(), collection));
        QCOMPARE(scalar(QStringLiteral("SELECT ODEME FROM fatura_ust")).toString(), sales::OpenInvoice);

        const QStringList afterCancel = stored();
        // Nobody has saved the invoice in the meantime. The refusal depends on the cancelled
        // collection raising the invoice's version along with changing its ODEME.
        QCOMPARE(testsupport::conflictOf([&] { sales::saveInvoice(b.conn, onB); }), int(kit::RecordConflict::Changed));
        QCOMPARE(stored(), afterCancel);
        // The cash journal is not part of stored(), so it is checked by itself: B's save must not
        // have put the 240 back into it.
        QCOMPARE(rows("kasahareket"), 0);
        QCOMPARE(accountBalance("C1"), m("240"));
    }

    // A cancels the invoice B still shows; B's save is refused and stores
    // nothing again: no header, line, draft, movement or account row.
    void removedInvoiceIsNotStoredAgain_data()
    {
        QTest::addColumn<QString>("odeme");
        QTest::newRow("on account") << sales::OpenInvoice;
        QTest::newRow("paid") << sales::ClosedInvoice;
    }
    void removedInvoiceIsNotStoredAgain()
    {
        QFETCH(QString, odeme);
        // Three units at 100 plus VAT are 360, the amount paid in the second data row. The serial
        // number is there to show that a refused save does not mark it sold again.
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}, {"S2", "1", "100", "SR-9"}}, odeme);
        if (odeme == sales::ClosedInvoice) r.payment = payment("Nakit", "K1", "360", "", "0");
        const sales::Saved first = sales::saveInvoice(db(), r);
        testsupport::Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        // B loads its copy while the invoice still exists; after the cancel there would be no
        // version left to read.
        const sales::SaveRequest onB = reopenedOn(b.conn, r, first);
        sales::cancelInvoice(a.conn, {first.number, first.version, first.eId, QStringLiteral("C1"), QStringLiteral("K1"), QString(),
                                      QStringLiteral("kasiyer")});
        const QStringList afterCancel = stored();

        QString message;
        // With the header gone there is no version to compare, and that must be reported as
        // Removed and not pass for a new invoice.
        QCOMPARE(testsupport::conflictOf([&] { sales::saveInvoice(b.conn, onB); }, &message),
                 int(kit::RecordConflict::Removed));
        QCOMPARE(message, QStringLiteral("Bu kayıt siz açtıktan sonra başka bir kullanıcı tarafından silindi; "
                                         "kaydınız yapılmadı."));
        QCOMPARE(stored(), afterCancel);
        for (const char *t : {"fatura_ust", "fatura_alt", "e_fatura", "stok_hareket", "hesaphareket", "kasahareket"})
            QCOMPARE(rows(t), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT DURUM FROM serinotablo WHERE SERINO = 'SR-9'")).toString(), QStringLiteral("Mevcut"));
        QCOMPARE(accountBalance("C1"), Money());
        QCOMPARE(boxBalance("K1"), Money());
    }

    void cancelFromAnOlderCopyIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        for (const char *meanwhile : {"saved", "cancelled", "never stored"}) QTest::newRow(meanwhile) << QString::fromLatin1(meanwhile);
    }
    // B shows an invoice that A then saves again or cancels, or B cancels a
    // number that was never stored. B's cancel is refused with the save's
    // message and writes nothing: no row, no total, no audit row.
    void cancelFromAnOlderCopyIsRefused()
    {
        QFETCH(QString, meanwhile);
        sales::SaveRequest r = invoice("C1", {{"S1", "2"}}, sales::ClosedInvoice);
        r.payment = payment("Nakit", "K1", "240", "", "0");
        const sales::Saved first = sales::saveInvoice(db(), r);
        testsupport::Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        // Built before A does anything, so its version is the one from before A's save. The values
        // go by position: number, version, e-invoice identifier, account, box, bank, user.
        sales::CancelRequest onB{first.number, kit::storedVersion(b.conn, {QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), first.number}),
                                 first.eId, QStringLiteral("C1"), QStringLiteral("K1"), QString(), QStringLiteral("kasiyer")};
        if (meanwhile == u"saved") {
            sales::saveInvoice(a.conn, reopenedOn(a.conn, r, first));
        } else if (meanwhile == u"cancelled") {
            // A uses the very same request. It is still current at this moment, so it succeeds and
            // makes B's attempt the second cancel of one invoice.
            sales::cancelInvoice(a.conn, onB);
        } else {
            // Only the number changes; version and identifier still belong to the real invoice.
            // The cancel must go by the number, find no header and leave the real invoice
            // untouched.
            onB.ref = QStringLiteral("SF202499999");
        }
        // Taken after A's action and with the cash and audit tables added, as those are written by
        // a cancel but not covered by stored().
        const QStringList before = stored() + testsupport::checksums(db(), QStringLiteral("kasa, kasahareket, islem_logs"));
        QString message;
        const bool changed = meanwhile == u"saved";
        QCOMPARE(testsupport::conflictOf([&] { sales::cancelInvoice(b.conn, onB); }, &message),
                 int(changed ? kit::RecordConflict::Changed : kit::RecordConflict::Removed));
        QCOMPARE(message, changed ? kit::recordChangedText() : kit::recordRemovedText());
        QCOMPARE(stored() + testsupport::checksums(db(), QStringLiteral("kasa, kasahareket, islem_logs")), before);
        QCOMPARE(rows("islem_logs"), meanwhile == u"cancelled" ? 1 : 0);   // A's cancel's own
    }

    // ---------------------------------------------------------------- retail sales

    // A registered customer's sale is already on the account ("Doğrudan
    // Satış"); the invoice that bills it adds nothing but what it goes beyond
    // the sale, and moves no stock.
    void retailBillCountsTheSaleOnce()
    {
        db().exec(QStringLiteral("INSERT INTO perakende_ana (REFNO, DURUM, TARIH, HESAP_KODU, HESAP_ADI, DOLAR_KUR, EURO_KUR) "
                                 "VALUES ('P1', '', CURDATE(), 'C1', 'C1 Ltd.', 30, 35)"));
        db().exec(QStringLiteral("INSERT INTO perakende_tablo (REFNO, STOK_KODU, STOK_ADI, PARA_BIRIMI, KDV, BIRIMFIYATI, "
                                 "BIRIMFIYATYTL, TOPLAMTUTARYTL, ISKBIRIMFIYATYTL, KDVTUTARIYTL, SATIRTOPLAMYTL, MIKTAR) "
                                 "VALUES ('P1', 'S1', 'Balata', 'TL', 20, 100, 100, 200, 100, 40, 240, 2)"));
        // Written straight into the journal, so the card's own total does not know of the 240 yet.
        // The save has to arrive at 240 by summing the journal, and billing the sale a second time
        // would give 480.
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAP_KODU, ISLEMNO, ISLEMTURU, YER, BORC, ALACAK) VALUES "
                                 "('C1', 'P1', 'Doğrudan Satış', 'Doğrudan Satış', 240, 0)"));
        // The request returned here is dropped. The call is made for the empty invoice it leaves
        // in the buffers.
        invoice("C1", {});
        sales::billing::takeSale(db(), QStringLiteral("P1"), QString(), {*taken, *sales});
        QCOMPARE(DataModule2->faturahafiza->recordCount(), 1);
        // Gathered again because the line and the link to P1 entered the buffers only with
        // takeSale.
        sales::SaveRequest r = gather("C1");
        const QString no = sales::saveInvoice(db(), r).number;

        QCOMPARE(accountBalance("C1"), m("240"));
        // The goods left with the retail sale; a movement here would take them from stock twice.
        QCOMPARE(rows("stok_hareket"), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT DURUM FROM perakende_ana WHERE REFNO = 'P1'")).toString(),
                 QStringLiteral("Faturalandırıldı"));
        QCOMPARE(rows("p_arsiv", QStringLiteral("FATURANO = :N AND PERAKENDE_REFNO = 'P1'"), {no}), 1);
        // Saved again: still one link, still counted once.
        sales::saveInvoice(db(), again(r, {no, scalar(QStringLiteral("SELECT E_ID FROM fatura_ust")).toString()}));
        QCOMPARE(rows("p_arsiv"), 1);
        QCOMPARE(accountBalance("C1"), m("240"));
    }

    // ---------------------------------------------------------------- four workstations

    // Four workstations, each on a connection of its own, doing money and
    // goods at once on the same cards: collections and payments on three
    // accounts into one cash box, sales invoices (open and paid into that
    // box) with lines on five stock cards, retail sales on those cards and
    // accounts, and cancels of invoices and sales. Every writer takes its
    // locks in one order, the number counter last, so nothing fails; no
    // number is given twice, and every stored total equals its journal.
    void fourWorkstationsOnSharedCards()
    {
        // 200 operations in all, enough for every kind to occur, which is checked at the end.
        constexpr int Workstations = 4, Operations = 50;
        const QStringList cards{"S1", "S2", "S3", "S4", "S5"};
        const QStringList accounts{"C1", "C2", "C3"};
        fx.addCard({"S3", "Kayış", "869003", "TL", "100", "20"});
        fx.addCard({"S4", "Buji", "869004", "TL", "100", "20"});
        fx.addCard({"S5", "Silecek", "869005", "TL", "100", "20"});
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('C3', 'C3', 'C3 Ltd.')"));
        // init() resets only the invoice and collection series, so the retail sale and payment
        // counters are set here.
        db().exec(QStringLiteral("UPDATE parametreler SET SATISREFNO = 0, TEDIYEREFNO = 0"));

        // The invoices are gathered from the editor's buffers here, on the
        // window thread; the workstations only save them.
        std::vector<sales::SaveRequest> invoices;
        // Over the twelve invoices the accounts repeat every 3 and the first card every 5, so
        // requests overlap in changing combinations. The card order also varies: number 0 lists S1
        // before S2, number 3 lists S4 before S1, and number 2 has S3 on both lines.
        for (int i = 0; i < 12; ++i) {
            // Named variables, because the Line structs keep only pointers into this text and it
            // must live until invoice() has read it.
            const QByteArray account = accounts.at(i % 3).toLatin1();
            const QByteArray a = cards.at(i % 5).toLatin1(), b = cards.at((i * 3 + 1) % 5).toLatin1();
            // Numbers 3, 7 and 11 are paid, the other nine stay on account. Each comes to 3 units
            // at 100 plus VAT, 360.
            const bool closed = i % 4 == 3;
            sales::SaveRequest r = invoice(account.constData(), {{a.constData(), "1"}, {b.constData(), "2"}},
                                           closed ? sales::ClosedInvoice : sales::OpenInvoice);
            if (closed) {
                r.payment = payment("Nakit", "K1", "360", "", "0");
                r.shownBox = QStringLiteral("K1");
            }
            invoices.push_back(r);
        }

        struct Workstation {
            std::map<QString, QStringList> numbers;   // by kind of document
            QStringList failures;
            std::map<QString, int> done;              // operations that stood, by name
        };
        // Sized before any thread starts and not resized afterwards, so each thread's reference to
        // its own element stays valid and no two threads write to the same one.
        std::vector<Workstation> team(Workstations);
        const kit::Connection::Params params = db().params();
        const auto run = [&](int w) {
            Workstation &me = team[size_t(w)];
            kit::Connection conn(QStringLiteral("workstation%1").arg(w));
            if (!conn.open(params)) {
                me.failures << conn.lastError();
                return;
            }
            // A fixed seed for each workstation gives it the same sequence of draws in every run.
            // How the four interleave still differs from run to run.
            QRandomGenerator rng(quint32(7700 + w));
            sales::RetailSales retail(conn);
            // A workstation cancels only documents it saved itself, so no other one can have
            // cancelled them before, and the version its save returned is still the current one.
            QList<sales::Saved> myInvoices;
            QStringList mySales;
            for (int i = 0; i < Operations; ++i) {
                // Declared outside the try block so that the handler can say which operation
                // failed.
                QString op;
                try {
                    const QString account = accounts.at(int(rng.bounded(3)));
                    // Of eight equal draws, two are money postings, three invoices, two retail
                    // sales and one a cancel, so more documents are made than cancelled.
                    switch (rng.bounded(8)) {
                    case 0:
                    case 1: {
                        op = rng.bounded(2) ? QStringLiteral("collection") : QStringLiteral("payment");
                        collections::MoneyPosting p;
                        p.direction = op == u"collection" ? collections::Direction::Collection : collections::Direction::Payment;
                        p.kind = collections::PayKind::Cash;
                        p.date = QDate::currentDate();
                        p.accountCode = account;
                        p.accountName = account + QStringLiteral(" Ltd.");
                        p.box = QStringLiteral("K1");
                        p.boxName = QStringLiteral("Merkez Kasa");
                        // The upper bound is exclusive: amounts run from 1 to 499.
                        p.cash = Money(int(rng.bounded(1, 500)));
                        me.numbers[op] << collections::saveMoneyPosting(conn, p);
                        break;
                    }
                    case 2:
                    case 3:
                    case 4: {
                        op = QStringLiteral("invoice");
                        // The prepared requests are only read here, and several workstations may
                        // save the same one. Each save stores a new invoice with a number of its
                        // own.
                        const sales::Saved saved = sales::saveInvoice(conn, invoices[size_t(rng.bounded(int(invoices.size())))]);
                        me.numbers[op] << saved.number;
                        myInvoices << saved;
                        break;
                    }
                    case 5:
                    case 6: {
                        op = QStringLiteral("retail sale");
                        sales::RetailSale sale;
                        sale.customerType = sales::customertype::Registered;
                        sale.accountCode = sale.accountRef = account;
                        sale.accountName = sale.customerName = account + QStringLiteral(" Ltd.");
                        const int quantity = int(rng.bounded(1, 4));
                        // The amounts are worked out by hand because no editor computes them here.
                        // For 3 units: gross 300, VAT 60, total 360. With a single line, the
                        // totals of the sale are those of the line.
                        sales::RetailLine l;
                        l.code = cards.at(int(rng.bounded(5)));
                        l.name = l.code + QStringLiteral(" parça");
                        l.currency = QStringLiteral("TL");
                        l.quantity = quantity;
                        l.unitPrice = Money(100);
                        l.vatRate = Money(20);
                        l.gross = Money(100 * quantity);
                        l.vat = Money(20 * quantity);
                        l.total = Money(120 * quantity);
                        sale.lines << l;
                        sale.subtotal = l.gross;
                        sale.vat = l.vat;
                        sale.grandTotal = l.total;
                        sales::RetailPayment pay;
                        pay.kind = sales::paykind::Cash;
                        pay.date = QDate::currentDate();
                        pay.box = QStringLiteral("K1");
                        pay.cashAmount = pay.paid = l.total;
                        pay.cashPosted = true;
                        const QString no = retail.save(sale, pay);
                        me.numbers[op] << no;
                        mySales << no;
                        break;
                    }
                    default:
                        // Which list is tried depends on a coin toss, and an empty invoice list
                        // falls through to the retail sales.
                        if (rng.bounded(2) && !myInvoices.isEmpty()) {
                            op = QStringLiteral("invoice cancel");
                            sales::CancelRequest c;
                            // Taken out of the list before the cancel, so the same invoice cannot
                            // be picked again and refused as already removed.
                            const sales::Saved saved = myInvoices.takeAt(int(rng.bounded(int(myInvoices.size()))));
                            // Account, box and bank are not filled in, unlike in the cancel tests
                            // above. The totals compared at the end still have to match, so the
                            // cancel must reach those cards without being told.
                            c.ref = saved.number;
                            c.loadedVersion = saved.version;
                            c.eId = saved.eId;
                            c.user = QStringLiteral("kasiyer");
                            sales::cancelInvoice(conn, c);
                        } else if (!mySales.isEmpty()) {
                            op = QStringLiteral("retail cancel");
                            const QString no = mySales.takeAt(int(rng.bounded(int(mySales.size()))));
                            // A retail save returns only its number, so the version is read from
                            // the server right before the cancel.
                            retail.cancel(no, kit::storedVersion(conn, {QStringLiteral("perakende_ana"), QStringLiteral("REFNO"), no}));
                        } else {
                            // Nothing to cancel yet. Going straight to the next round keeps an
                            // operation without a name out of the counts.
                            continue;
                        }
                    }
                    // Reached only when nothing was thrown, so these counts can be held against
                    // the rows in the tables.
                    ++me.done[op];
                } catch (const std::exception &e) {
                    // The workstation carries on after a failure, so one run collects them all.
                    me.failures << op + QStringLiteral(": ") + QString::fromUtf8(e.what());
                }
            }
        };
        // A status row holds the name and then the value. A server that does not report this
        // variable yields 0.
        const auto deadlocks = [this] {
            QSqlQuery q = db().exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'"));
            return q.next() ? q.value(1).toLongLong() : 0;
        };
        const qint64 deadlocksBefore = deadlocks();
        std::vector<std::thread> threads;
        for (int w = 0; w < Workstations; ++w) threads.emplace_back(run, w);
        // The team's results are read only once all threads have ended; until then each thread may
        // still be writing to its own.
        for (std::thread &t : threads) t.join();
        // Counted server-wide: other test binaries may add to them. Each was
        // run again whole by the retry.
        qInfo("%lld deadlocks met", deadlocks() - deadlocksBefore);

        QStringList failures;
        std::map<QString, QStringList> numbers;
        std::map<QString, int> done;
        for (const Workstation &w : team) {
            failures += w.failures;
            for (const auto &[kind, list] : w.numbers) numbers[kind] += list;
            for (const auto &[op, n] : w.done) done[op] += n;
        }
        // The first five are enough to see the cause; one fault tends to repeat itself across many
        // operations.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
        // A kind of operation that never took place would let the checks below pass without having
        // tested it.
        for (const char *op : {"collection", "payment", "invoice", "retail sale", "invoice cancel", "retail cancel"})
            QVERIFY2(done[QString::fromLatin1(op)] > 0, op);
        // No number twice, within a kind and across the kinds that share a series.
        for (const auto &[kind, list] : numbers) {
            QStringList unique = list;
            unique.removeDuplicates();
            QCOMPARE(unique.size(), list.size());
        }
        // Looks at the stored rows as well as at the numbers returned, grouped by number so that
        // each duplicate shows up once.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT FATURANO FROM fatura_ust GROUP BY FATURANO "
                                      "HAVING COUNT(*) > 1) AS d")),
                 0);
        // Every save that stood left one header and every cancel took one away. A save stored
        // twice by a retry, or a cancel that did only half its work, would break this balance.
        QCOMPARE(rows("fatura_ust"), done["invoice"] - done["invoice cancel"]);
        QCOMPARE(rows("perakende_ana"), done["retail sale"] - done["retail cancel"]);

        // Every stored total is its journal's.
        for (const QString &a : accounts)
            QCOMPARE(cashbank::storedAccountTotals(db(), a), cashbank::accountJournalTotals(db(), a));
        // The one box receives cash from all four workstations, so it is where a total overwritten
        // by a concurrent save is most likely to show.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K1")), cashbank::cashJournalTotals(db(), QStringLiteral("K1")));
        stock::StockLedger ledger(db());
        // The stored figures of each card against the sum of its movements, the invoice lines,
        // retail sales and cancels of all workstations together.
        for (const QString &c : cards) QCOMPARE(ledger.storedTotals(c), ledger.journalTotals(c));
    }
};

// The .moc file included below is needed because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
ARVELON_DB_TEST_MAIN(TestInvoiceSave)
#include "tst_invoicesave.moc"
