// The movement journal and the balance rule that derives a card's stored
// quantities from it, against a real period database.
#include "kit/db/connection.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"
#include "stock/stockledger.h"
#include "support/stocktotals.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using kit::Money;
using namespace stock;


namespace {
// Builds the amount from text rather than from a double, so an expected value such as "0.00001" is
// compared as the decimal that was written.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
}

// Drives the ledger through the default connection and then reads both tables back. Each test
// builds its own StockLedger, so the list of touched codes does not carry over from one test to
// the next; the rows do, until init() deletes them.
class TestStockLedger : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // Writes the stored quantities straight into the card, past the ledger. That lets a test plant
    // values its journal does not support, such as 99/1/98, and see whether a recompute replaces
    // them or leaves them alone.
    void addCard(const QString &code, const char *in = "0", const char *out = "0", const char *balance = "0")
    {
        conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE) "
                                   "VALUES (:K, :A, :G, :C, :B)"),
                    {code, code + QStringLiteral(" adı"), M(in).toString(), M(out).toString(), M(balance).toString()});
    }

    // Fills in just what the balance rule and the document lookups need. Every movement made here
    // gets the same document number, so tests that remove by document set refNo themselves before
    // posting.
    StockMovement movement(const QString &code, const QString &gc, const Money &qty, const QString &op = operation::Voucher)
    {
        StockMovement m;
        m.date = QDate(2026, 3, 2);
        m.refNo = QStringLiteral("SHR000001");
        m.kind = gc;
        m.operation = op;
        m.code = code;
        m.quantity = qty;
        return m;
    }

    // The condition is pasted into the statement as it stands, so pass fixed text with its own
    // quotes. The count goes through the test's own connection and therefore includes rows of a
    // transaction that is still open there.
    int rowCount(const QString &where = QStringLiteral("1=1"))
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE %1").arg(where)).toInt();
    }

    // Adds the server's counters for single-table and multi-table UPDATE, so a recompute is
    // counted whichever form it uses. The counters belong to the session and keep growing; a test
    // has to take the difference between two readings.
    qint64 updateStatements()
    {
        qint64 n = 0;
        QSqlQuery q = conn().exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Com_update', 'Com_update_multi')"));
        while (q.next()) n += q.value(1).toLongLong();
        return n;
    }

private slots:
    // Runs before each test function and before each data row, so a row never sees the movements
    // of the one before it.
    void init() { conn().exec(QStringLiteral("DELETE FROM stok_hareket")); conn().exec(QStringLiteral("DELETE FROM stok")); }

    // Each movement is "kind quantity", with " sayım" when a count has superseded it.
    void balanceRule_data()
    {
        QTest::addColumn<QStringList>("movements");
        QTest::addColumn<StockTotals>("expected");
        // Arguments are in, out and balance. The balance is written out by hand and not derived
        // here, so a wrong subtraction in the ledger cannot hide behind the same one in the test.
        const auto T = [](const char *in, const char *out, const char *bal) { return StockTotals{M(in), M(out), M(bal)}; };

        QTest::newRow("no movement") << QStringList{} << T("0", "0", "0");
        QTest::newRow("in only") << QStringList{"Giriş 10"} << T("10", "0", "10");
        // Two incoming rows add up to 12.5; less the 4 issued, 8.5 remain.
        QTest::newRow("in and out") << QStringList{"Giriş 10", "Çıkış 4", "Giriş 2.5"} << T("12.5", "4", "8.5");
        // Issuing more than was received is recorded as a negative balance, neither refused nor
        // cut off at zero.
        QTest::newRow("out below zero") << QStringList{"Çıkış 3"} << T("0", "3", "-3");
        // The returned 3 joins the incoming side: 10 + 3 = 13, and 13 - 4 = 9.
        QTest::newRow("transfer return counts as incoming") << QStringList{"Giriş 10", "İade 3", "Çıkış 4"}
                                                           << T("13", "4", "9");
        // The return is left out once superseded, exactly like an ordinary incoming row; the later
        // 1 is all that counts.
        QTest::newRow("superseded return drops out") << QStringList{"İade 3 sayım", "Giriş 1"} << T("1", "0", "1");
        // The kind "G" is accepted by post() but adds to neither side, so the 2 does not show up
        // in the totals at all.
        QTest::newRow("warranty line counts nowhere") << QStringList{"G 2", "Giriş 1"} << T("1", "0", "1");
        QTest::newRow("superseded rows drop out") << QStringList{"Giriş 10 sayım", "Çıkış 4 sayım"} << T("0", "0", "0");
        // The first two rows belong to the time before the count. Had they been added as well, the
        // result would be 17, 6 and 11 instead of 7, 2 and 5.
        QTest::newRow("count then issue") << QStringList{"Giriş 10 sayım", "Çıkış 4 sayım", "Giriş 7", "Çıkış 2"}
                                          << T("7", "2", "5");
        // 0.00001 + 1.5 = 1.50001, and less 0.25 that is 1.25001. Rounding to fewer places
        // anywhere between journal and card would lose the last digit.
        QTest::newRow("fractions keep every decimal") << QStringList{"Giriş 0.00001", "Giriş 1.5", "Çıkış 0.25"}
                                                      << T("1.50001", "0.25", "1.25001");
    }

    void balanceRule()
    {
        QFETCH(QStringList, movements);
        QFETCH(StockTotals, expected);
        addCard(QStringLiteral("A1"), "99", "1", "98");   // stale stored values must be replaced
        addCard(QStringLiteral("B1"), "5", "0", "5");     // another card is left alone
        StockLedger ledger(conn());
        for (const QString &line : movements) {
            // Splits "Giriş 10 sayım" into kind, quantity and the mark. Any third word sets
            // superseded, so a movement in the table must not contain further spaces.
            const QStringList parts = line.split(u' ');
            StockMovement m = movement(QStringLiteral("A1"), parts[0], Money::fromString(parts[1]));
            m.superseded = parts.size() > 2;
            ledger.post(m);
        }
        // B1's journal now says 1 while its card says 5. The difference is deliberate: a recompute
        // of A1 that reached too far would turn the 5 into 1.
        ledger.post(movement(QStringLiteral("B1"), kind::In, M("1")));   // a movement of another code

        // Posting alone is not what brings the card up to date; the stored 99/1/98 is replaced by
        // this call.
        ledger.recompute(QStringLiteral("A1"));
        QCOMPARE(ledger.storedTotals(QStringLiteral("A1")), expected);
        // The totals taken from the journal have to agree with the ones just stored, so both
        // readings follow the same rule.
        QCOMPARE(ledger.journalTotals(QStringLiteral("A1")), expected);
        // Still 5/0/5, although its own journal holds a single incoming 1.
        QCOMPARE(ledger.storedTotals(QStringLiteral("B1")), (StockTotals{M("5"), M("0"), M("5")}));
    }

    void recomputesManyCardsInOneStatement()
    {
        StockLedger ledger(conn());
        // All four cards start at 50/50/0, which fits none of their journals, so a card that was
        // skipped can be told from one that was recomputed.
        for (const char *c : {"K1", "K2", "K3", "K4"}) addCard(QString::fromLatin1(c), "50", "50", "0");
        ledger.post(movement(QStringLiteral("K1"), kind::In, M("3")));
        ledger.post(movement(QStringLiteral("K2"), kind::Out, M("2")));
        ledger.post(movement(QStringLiteral("K4"), kind::In, M("9")));
        // A code without a card, from before cards were checked.
        conn().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, GC, ISLEM, STOK_KODU, MIKTAR, SAYIM) "
                                   "VALUES ('SHR000001', :GC, :I, 'KARTSIZ', 4, 'false')"),
                    {kind::In, operation::Voucher});

        // Read after the posts, so that nothing they run is counted with the recompute.
        const qint64 before = updateStatements();
        // The list holds a card twice and a code that has no card. Neither may cause an error, a
        // second statement or a doubled sum: K1 must come out as 3, not 6.
        ledger.recompute({QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"), QStringLiteral("KARTSIZ"),
                          QStringLiteral("K1")});
        // Five entries, one UPDATE. A loop over the codes would give the same totals but fail
        // here.
        QCOMPARE(updateStatements() - before, 1);

        QCOMPARE(ledger.storedTotals(QStringLiteral("K1")), (StockTotals{M("3"), M("0"), M("3")}));
        QCOMPARE(ledger.storedTotals(QStringLiteral("K2")), (StockTotals{M("0"), M("2"), M("-2")}));
        // K3 has a card but no movements. It must be set to zero; a statement that joins cards to
        // journal sums and skips those without a match would leave 50/50/0 behind.
        QCOMPARE(ledger.storedTotals(QStringLiteral("K3")), (StockTotals{M("0"), M("0"), M("0")}));
        // Not asked for: keeps its stored values although its journal differs.
        QCOMPARE(ledger.storedTotals(QStringLiteral("K4")), (StockTotals{M("50"), M("50"), M("0")}));
        // Still the four cards added above: recomputing KARTSIZ does not create one for it.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM stok")).toInt(), 4);

        // Takes no list, so it also reaches K4, which the call before left at 50/50/0 and which
        // now follows its journal.
        ledger.recomputeAll();
        QCOMPARE(ledger.storedTotals(QStringLiteral("K4")), (StockTotals{M("9"), M("0"), M("9")}));
    }

    void postWritesEveryColumn()
    {
        addCard(QStringLiteral("BALATA-ÖN"));
        // The amounts all differ from one another, and so do the texts, so two columns swapped in
        // the INSERT are noticed. For example, the dealer price is 80 and the wholesale price 75.
        StockMovement m;
        m.date = QDate(2026, 1, 15);
        m.refNo = QStringLiteral("SFT2026000000001");
        m.staff = QStringLiteral("Şükrü Öztürk");
        m.user = QStringLiteral("ışıl");
        m.kind = kind::Out;
        m.operation = operation::SalesInvoice;
        m.host = QStringLiteral("KASA-1");
        m.ip = QStringLiteral("10.0.0.7");
        m.vatRate = M("20");
        m.discount = M("1.5");
        // The figures fit together: 2 at 100 less 1.5 discount is 198.5, 20 percent of that is
        // 39.7, and both together give the amount 238.2.
        m.vatAmount = M("39.7");
        m.total = M("198.5");
        m.operationCode = QStringLiteral("YP");
        m.accountCode = QStringLiteral("M000012");
        // The apostrophe, like the quotes and the semicolon in the note below, has to arrive in
        // the column unchanged.
        m.accountName = QStringLiteral("Çağlar O'Neil Ltd.");
        m.cardRef = QStringLiteral("STK000004");
        m.group = QStringLiteral("Fren");
        m.code = QStringLiteral("BALATA-ÖN");
        m.name = QStringLiteral("Ön balata");
        m.serialNo = QStringLiteral("SN-1");
        m.barcode = QStringLiteral("8690000000012");
        // Five decimals, so a column or a conversion that keeps fewer places shows up in the
        // comparison.
        m.cost = M("60.12345");
        m.dealerPrice = M("80");
        m.wholesalePrice = M("75");
        m.profit = M("78.5");
        m.unit = QStringLiteral("Takım");
        m.unitPrice = M("100");
        m.amount = M("238.2");
        m.note = QStringLiteral("not; 'tırnak'");
        m.make = QStringLiteral("Fiat");
        m.model = QStringLiteral("Doblo");
        m.quantity = M("2");
        m.currency = QStringLiteral("TL");
        m.specialCode1 = QStringLiteral("Ö1");
        m.specialCode2 = QStringLiteral("Ö2");
        m.partLineSn = 0;

        StockLedger ledger(conn());
        // post() returns the SN of the row it wrote, which is used here to read back exactly that
        // row.
        const int sn = ledger.post(m);
        QVERIFY(sn > 0);
        QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM stok_hareket WHERE SN = :SN"), {sn});
        QVERIFY(q.next());
        // S compares columns as text and N as money, so an amount is judged by its value and not
        // by how many zeros the database prints after it.
        const auto S = [&](const char *c) { return q.value(QLatin1String(c)).toString(); };
        const auto N = [&](const char *c) { return kit::moneyFromVariant(q.value(QLatin1String(c))); };
        QCOMPARE(q.value("TARIH").toDate(), m.date);
        QCOMPARE(S("REFNO"), m.refNo);
        QCOMPARE(S("PERSONELADI"), m.staff);
        QCOMPARE(S("KULLANICI_ADI"), m.user);
        // The stored words for kind and operation are spelled out here instead of taken from the
        // constants. Rows already in the journal carry these words, so changing a constant must
        // fail this test.
        QCOMPARE(S("GC"), QStringLiteral("Çıkış"));
        QCOMPARE(S("ISLEM"), QStringLiteral("Satış Faturası"));
        QCOMPARE(S("HOST"), m.host);
        QCOMPARE(S("IP"), m.ip);
        QCOMPARE(N("KDV"), m.vatRate);
        QCOMPARE(N("ISKONTOTUTARI"), m.discount);
        QCOMPARE(N("KDVTUTARI"), m.vatAmount);
        QCOMPARE(N("TOPLAM"), m.total);
        QCOMPARE(S("ISLEM_KODU"), m.operationCode);
        QCOMPARE(S("HESAP_KODU"), m.accountCode);
        QCOMPARE(S("HESAP_ADI"), m.accountName);
        QCOMPARE(S("STOKREFNO"), m.cardRef);
        QCOMPARE(S("STOK_GRUBU"), m.group);
        QCOMPARE(S("STOK_KODU"), m.code);
        QCOMPARE(S("STOK_ADI"), m.name);
        QCOMPARE(S("SERI_NO"), m.serialNo);
        QCOMPARE(S("BARKOD"), m.barcode);
        QCOMPARE(N("MALIYET"), m.cost);
        QCOMPARE(N("BAYI"), m.dealerPrice);
        QCOMPARE(N("TOPTAN"), m.wholesalePrice);
        QCOMPARE(N("KZ"), m.profit);
        QCOMPARE(S("BIRIMI"), m.unit);
        QCOMPARE(N("BIRIM_FIYAT"), m.unitPrice);
        QCOMPARE(N("TUTAR"), m.amount);
        QCOMPARE(S("ACIKLAMA"), m.note);
        QCOMPARE(S("MARKA"), m.make);
        QCOMPARE(S("MODEL"), m.model);
        QCOMPARE(N("MIKTAR"), m.quantity);
        QCOMPARE(S("PARA_BIRIMI"), m.currency);
        QCOMPARE(S("OZELKOD1"), m.specialCode1);
        QCOMPARE(S("OZELKOD2"), m.specialCode2);
        // The flag is a text column: a movement that was not superseded is stored as the word
        // "false".
        QCOMPARE(S("SAYIM"), QStringLiteral("false"));
        QCOMPARE(q.value("PARCA_SN").toInt(), 0);
        // post() remembers the code it wrote, which is what recomputeTouched() works from later.
        QCOMPARE(ledger.touchedCodes(), QStringList{m.code});
    }

    void postRefusesMisuse_data()
    {
        QTest::addColumn<QString>("gc");
        QTest::addColumn<QString>("islem");
        QTest::addColumn<QString>("quantity");
        // Each row breaks one rule and is otherwise valid. Here the plain s in place of ş makes
        // the kind unknown; below, the operation lacks its last letter.
        QTest::newRow("unknown kind") << "Giris" << "Stok Hareketi" << "1";
        QTest::newRow("unknown operation") << "Giriş" << "Stok Hareket" << "1";
        // The direction is carried by the kind, so a quantity below zero is refused, not read as a
        // movement the other way.
        QTest::newRow("negative quantity") << "Çıkış" << "Stok Hareketi" << "-1";
    }

    void postRefusesMisuse()
    {
        QFETCH(QString, gc);
        QFETCH(QString, islem);
        QFETCH(QString, quantity);
        StockLedger ledger(conn());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ledger.post(movement(QStringLiteral("A1"), gc, Money::fromString(quantity), islem)));
        // The refusal must come before anything is written or remembered; otherwise a caller that
        // catches the exception would keep a row, or recompute a card, for a movement that was
        // never accepted.
        QCOMPARE(rowCount(), 0);
        QVERIFY(ledger.touchedCodes().isEmpty());
    }

    void removeDocumentNarrowsAndRemembersCodes()
    {
        addCard(QStringLiteral("P1"));
        addCard(QStringLiteral("P2"));
        StockLedger ledger(conn());
        // Posts under a chosen document number, since movement() gives all its rows the same one.
        auto post = [&](const QString &ref, const QString &code, const QString &gc, const QString &op, const char *q) {
            StockMovement m = movement(code, gc, M(q), op);
            m.refNo = ref;
            ledger.post(m);
        };
        // F1 ends up with two sales rows and one purchase row, F2 with one purchase row. P1
        // appears under both operations of F1 and P2 under both numbers, so each narrowing below
        // has a row it must leave alone.
        post(QStringLiteral("F1"), QStringLiteral("P1"), kind::Out, operation::SalesInvoice, "2");
        post(QStringLiteral("F1"), QStringLiteral("P2"), kind::Out, operation::SalesInvoice, "1");
        post(QStringLiteral("F1"), QStringLiteral("P1"), kind::In, operation::PurchaseInvoice, "10");
        post(QStringLiteral("F2"), QStringLiteral("P2"), kind::In, operation::PurchaseInvoice, "6");
        // Stores the totals and empties the list of touched codes, so what the list holds later
        // comes from the removals alone.
        ledger.recomputeTouched();
        QCOMPARE(ledger.storedTotals(QStringLiteral("P1")), (StockTotals{M("10"), M("2"), M("8")}));
        QVERIFY(ledger.touchedCodes().isEmpty());

        // One operation and one code of a number.
        QCOMPARE(ledger.removeDocument(QStringLiteral("F1"), operation::SalesInvoice, QStringLiteral("P2")),
                 QStringList{QStringLiteral("P2")});
        // Of four rows one is gone: P1's sale under the same number and operation was kept,
        // because the code did not match.
        QCOMPARE(rowCount(), 3);
        // One operation of a number: the purchase row under the same number stays.
        QCOMPARE(ledger.removeDocument(QStringLiteral("F1"), operation::SalesInvoice), QStringList{QStringLiteral("P1")});
        QCOMPARE(rowCount(QStringLiteral("REFNO = 'F1'")), 1);
        // The two removals add up in the list, so a single recompute afterwards covers both cards.
        QCOMPARE(ledger.touchedCodes(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        // Removing rows is half of the work; the cards follow the journal after this call. P1
        // loses its 2 out and goes from a balance of 8 to 10.
        ledger.recomputeTouched();
        QCOMPARE(ledger.storedTotals(QStringLiteral("P1")), (StockTotals{M("10"), M("0"), M("10")}));
        QCOMPARE(ledger.storedTotals(QStringLiteral("P2")), (StockTotals{M("6"), M("0"), M("6")}));

        // Every row of a number; nothing of another number.
        QCOMPARE(ledger.removeDocument(QStringLiteral("F1")), QStringList{QStringLiteral("P1")});
        QCOMPARE(rowCount(), 1);
        // A number without rows gives an empty list and no exception, so a caller need not check
        // beforehand whether the document was ever posted.
        QVERIFY(ledger.removeDocument(QStringLiteral("YOK")).isEmpty());
        // A blank number is refused, unlike an unknown one, and the count after it shows that the
        // remaining row was not touched.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ledger.removeDocument(QStringLiteral("  ")));
        QCOMPARE(rowCount(), 1);
    }

    // A rewrite names the cards it will post to: they are locked together
    // with the document's own, yet only the document's come back to be
    // recomputed, and no other card is held.
    void removeDocumentLocksTheFurtherCards()
    {
        for (const char *c : {"P1", "P2", "P3"}) addCard(QString::fromLatin1(c));
        StockLedger ledger(conn());
        StockMovement m = movement(QStringLiteral("P2"), kind::Out, M("1"), operation::Transfer);
        m.refNo = QStringLiteral("T1");
        ledger.post(m);
        // Clears P2 from the touched codes. Without this, the check after the removal could not
        // tell whether the removal itself had recorded the card.
        ledger.recomputeTouched();

        // A second session is needed because a row lock never blocks the session that holds it.
        kit::Connection other(QStringLiteral("other"));
        QVERIFY2(other.open(conn().params()), qPrintable(other.lastError()));
        // Tries to lock the card from the other session. NOWAIT makes a held row fail at once
        // instead of waiting for the lock timeout, and that failure is what counts as "held".
        const auto heldElsewhere = [&other](const char *code) {
            try {
                other.exec(QStringLiteral("SELECT STOK_KODU FROM stok WHERE STOK_KODU = :K FOR UPDATE NOWAIT"),
                           {QString::fromLatin1(code)});
                return false;
            } catch (const kit::DbError &) {
                return true;
            }
        };
        // Row locks last until their transaction ends, so the removal has to run inside one for
        // the checks to find the cards still held.
        kit::Transaction tx(conn());
        // The transfer has a row for P2; P3 is named as a further card. The result lists P2 alone.
        QCOMPARE(ledger.removeDocument(QStringLiteral("T1"), operation::Transfer, {}, {QStringLiteral("P3")}),
                 QStringList{QStringLiteral("P2")});
        QVERIFY(heldElsewhere("P2"));
        QVERIFY(heldElsewhere("P3"));
        QVERIFY(!heldElsewhere("P1"));
        // P3 is locked but not touched: nothing of it has changed yet, and posting to it later
        // will record it.
        QCOMPARE(ledger.touchedCodes(), QStringList{QStringLiteral("P2")});
        // Gives the locks back and restores the removed row, which the count confirms.
        tx.rollback();
        QCOMPARE(rowCount(), 1);
    }

    void removesOnlyTheLinesOwnMovement()
    {
        addCard(QStringLiteral("Y1"));
        StockLedger ledger(conn());
        for (int sn : {7, 8}) {
            StockMovement m = movement(QStringLiteral("Y1"), kind::Out, M("1"), operation::Service);
            m.refNo = QStringLiteral("SRV1");
            m.partLineSn = sn;
            ledger.post(m);
        }
        StockMovement other = movement(QStringLiteral("Y1"), kind::Out, M("1"), operation::Service);
        other.refNo = QStringLiteral("SRV2");
        other.partLineSn = 7;
        ledger.post(other);

        QVERIFY(ledger.removePartLineMovement(0, QStringLiteral("SRV1")).isEmpty());
        // Matches on both line and number, so of the three rows two must remain, one sharing the
        // number and one sharing the line.
        QCOMPARE(ledger.removePartLineMovement(7, QStringLiteral("SRV1")), QStringList{QStringLiteral("Y1")});
        QCOMPARE(rowCount(QStringLiteral("REFNO = 'SRV1' AND PARCA_SN = 8")), 1);
        QCOMPARE(rowCount(QStringLiteral("REFNO = 'SRV2' AND PARCA_SN = 7")), 1);
        QCOMPARE(rowCount(), 2);
    }

    void runsInsideTheCallersTransaction()
    {
        // The stored 1 has no movement behind it, so the recompute inside the transaction changes
        // it to 4 and the rollback has to bring the 1 back.
        addCard(QStringLiteral("T1"), "1", "0", "1");
        {
            kit::Transaction tx(conn());
            StockLedger ledger(conn());
            ledger.post(movement(QStringLiteral("T1"), kind::In, M("4")));
            ledger.recomputeTouched();
            // Read through the same connection, the uncommitted totals are already visible to the
            // caller.
            QCOMPARE(ledger.storedTotals(QStringLiteral("T1")), (StockTotals{M("4"), M("0"), M("4")}));
            // left without commit: the caller's failure takes the ledger's work with it
        }
        QCOMPARE(rowCount(), 0);
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("T1")), (StockTotals{M("1"), M("0"), M("1")}));
        // The block must leave no transaction level open; otherwise the statements that follow
        // would join a transaction nobody commits.
        QCOMPARE(conn().transactionDepth(), 0);
    }

    // The journal's codes as they were typed: the card meets its rows by the
    // column's own comparison (case, Turkish dotted i), as one group.
    void recomputeMeetsCodesAsTheColumnCompares_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("movements");   // "code kind quantity"
        QTest::addColumn<StockTotals>("expected");
        const auto T = [](const char *in, const char *out, const char *bal) { return StockTotals{M(in), M(out), M(bal)}; };

        QTest::newRow("same text") << "A1" << QStringList{"A1 Giriş 3", "A1 Çıkış 1"} << T("3", "1", "2");
        // Three spellings of one code make a single group: 3 + 2 = 5 in, 1 out, 4 left. Grouping
        // by exact text would give the card only part of that.
        QTest::newRow("other case") << "ab-1" << QStringList{"AB-1 Giriş 3", "ab-1 Çıkış 1", "Ab-1 İade 2"}
                                    << T("5", "1", "4");
        QTest::newRow("dotted i") << QString::fromUtf8("İ1") << QStringList{"i1 Giriş 4"} << T("4", "0", "4");
        // Nothing in the journal meets C1, so its planted 99/1/98 must fall to zero and not pick
        // up the 4 of C2.
        QTest::newRow("only other cards' rows") << "C1" << QStringList{"C2 Giriş 4"} << T("0", "0", "0");
    }
    void recomputeMeetsCodesAsTheColumnCompares()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, movements);
        QFETCH(StockTotals, expected);
        addCard(card, "99", "1", "98");
        addCard(QStringLiteral("C2"));   // the other card, whose rows the first must not take
        StockLedger ledger(conn());
        for (const QString &line : movements) {
            const QStringList parts = line.split(u' ');
            ledger.post(movement(parts[0], parts[1], Money::fromString(parts[2])));
        }
        // Names the card as it is stored and, beside it, the codes the ledger remembered from the
        // movements. The same card may thus be asked for in several spellings and must still be
        // summed once.
        ledger.recompute(QStringList{card} + ledger.touchedCodes());
        QCOMPARE(ledger.storedTotals(card), expected);
    }

    // A writer may have read the journal (and so fixed its snapshot) before
    // it locked the cards; the totals it stores still count what another
    // workstation committed in between.
    void recomputeCountsWhatWasCommittedBeforeTheLock()
    {
        addCard(QStringLiteral("A1"));
        testsupport::Workstation other(QStringLiteral("other"));
        {
            kit::Transaction tx(conn());
            StockLedger ledger(conn());
            // More than a check: this read inside the transaction fixes the snapshot, so a later
            // plain read would not see what the other workstation commits next.
            QCOMPARE(rowCount(), 0);
            // Posted on a connection without a transaction, hence visible to others at once, yet
            // newer than the snapshot above.
            StockLedger(other.conn).post(movement(QStringLiteral("A1"), kind::In, M("7")));   // committed at once
            ledger.post(movement(QStringLiteral("A1"), kind::Out, M("2")));
            // Summing from the old snapshot would miss the 7 and store 0/2/-2. The correct result
            // is 7 in, 2 out and 5 left, so the sum has to read the committed rows.
            ledger.recomputeTouched();
            tx.commit();
        }
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("A1")), (StockTotals{M("7"), M("2"), M("5")}));
    }
};

ARVELON_DB_TEST_MAIN(TestStockLedger)
#include "tst_stockledger.moc"
