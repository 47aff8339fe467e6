// Branch transfers: a voucher's header, lines and "Transfer" movements are
// written, rewritten and cancelled together, each in one transaction with its
// number drawn inside; the cards' stored totals always equal the journal, a
// return counting as goods in, also across a stock count; only the
// transfer's own movements go with it; a refused or failed save leaves
// nothing and the counter where it was.
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/text/money.h"
#include "stock/branchtransfer.h"
#include "stock/stockledger.h"
#include "stock/stockvoucher.h"
#include "support/stocktotals.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using kit::Money;
using namespace stock;


namespace {
// The user and machine that save() stamps on what it writes; the rewrite test finds the user name
// and host again in the lines. The Turkish letters also have to survive the way to the database
// and back.
const Workstation Ws{QStringLiteral("ayşe"), QStringLiteral("ŞUBE-PC"), QStringLiteral("10.0.0.7")};
}

// Tests start from the cards of init(): A with 10 in, 2 out and a balance of 8, and B without
// movements. Totals are written in that order, so {10, 5, 5} is A after 3 more went out. Most
// checks compare the totals stored on the card with those worked out from stok_hareket, or compare
// either with such a triple.
class TestBranchTransfer : public QObject {
    Q_OBJECT
    kit::Connection &db() { return *kit::Connection::defaultConnection(); }

    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        // Table and condition are pasted into the statement as they are, so callers pass fixed
        // text or a voucher number drawn by the test itself.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    // The last number handed out, not the next one: init() sets 41 and the first voucher becomes
    // TRF00042.
    qint64 counter() { return db().scalar(QStringLiteral("SELECT TRANSFERREFNO FROM parametreler")).toLongLong(); }
    // The figures kept on the card, which go stale if a writer forgets to recompute them;
    // journal() is the measure they are held against.
    StockTotals stored(const QString &code) { return StockLedger(db()).storedTotals(code); }
    StockTotals journal(const QString &code) { return StockLedger(db()).journalTotals(code); }

    void addCard(const QString &code)
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI, MARKA, MODEL, RENK, SERI_NO, "
                                 "BIRIMFIYAT, MALIYET, BAYI, TOPTAN) VALUES (:K, :R, :A, 'Adet', 'Bosch', 'Doblo', "
                                 "'Siyah', 'SR-9', 100, 60, 90, 80)"),
                  {code, QStringLiteral("STK-") + code, QStringLiteral("Fren balatası ") + code});
    }
    // A movement of another document, straight through the ledger.
    void post(const QString &code, const QString &gc, int qty, const QString &op = operation::Voucher,
              const QString &refNo = QStringLiteral("SHR1"))
    {
        StockLedger ledger(db());
        StockMovement m;
        m.date = QDate(2026, 2, 1);
        m.refNo = refNo;
        // The direction lies in the kind alone and the quantity stays positive: 2 going out is
        // kind::Out with 2, not -2.
        m.kind = gc;
        m.operation = op;
        m.code = code;
        m.quantity = Money(qty);
        ledger.post(m);
        // Posting adds the movement, and this step brings the card's stored totals up to date;
        // without it stored() and journal() would differ before the code under test has run.
        ledger.recomputeTouched();
    }
    // An approved stock count of `code` at `qty`, as the count approval leaves the journal.
    void approveCount(const QString &code, int qty)
    {
        // Movements marked 'true' are covered by the count and no longer add to the totals. This
        // has to come before the post, or the count's own movement would be marked too. With A at
        // 10 / 5 / 5 and a count of 7, the old rows drop out and the card stands at 7 / 0 / 7.
        db().exec(QStringLiteral("UPDATE stok_hareket SET SAYIM = 'true' WHERE STOK_KODU = :K"), {code});
        post(code, kind::In, qty, operation::Count, code);
    }

    TransferLine line(const QString &code, const char *qty)
    {
        TransferLine l;
        // Must match the STOKREFNO that addCard() gives the same code.
        l.cardRef = QStringLiteral("STK-") + code;
        l.code = code;
        l.name = QStringLiteral("Fren balatası ") + code;
        l.make = QStringLiteral("Bosch");
        l.model = QStringLiteral("Doblo");
        l.unit = QStringLiteral("Adet");
        l.colour = QStringLiteral("Siyah");
        l.serialNo = QStringLiteral("SR-9");
        // The quantity comes as text, so that fractions such as 2.5 or -0.00001 reach Money
        // without passing through a floating-point number.
        l.quantity = Money::fromString(QString::fromLatin1(qty));
        l.salePrice = Money(100);
        l.cost = Money(60);
        l.dealerPrice = Money(90);
        l.wholesalePrice = Money(80);
        return l;
    }
    // The version is left at its default; a test that carries one from save to save sets it on the
    // result.
    TransferHeader header(const QString &kind)
    {
        TransferHeader h;
        h.date = QDate(2026, 3, 9);
        h.kind = kind;
        h.staff = QStringLiteral("Usta Şevket");
        h.branchCode = QStringLiteral("İZM");
        h.branchName = QStringLiteral("İzmir Şubesi");
        h.note = QStringLiteral("Haftalık sevk");
        return h;
    }

private slots:
    void init()
    {
        for (const char *t : {"stok", "stok_hareket", "transferust", "transferalt"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // A failed check in failureLeavesNothing() returns before its own DROP, and the trigger
        // left behind would then break the tests after it.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_transfer"));
        // Prefix TRF, five digits and 41 as the last number used make the next voucher TRF00042.
        db().exec(QStringLiteral("UPDATE parametreler SET TRANSFERONTAKI = 'TRF', TRANSFERUZUNLUK = 5, TRANSFERREFNO = 41"));
        addCard(QStringLiteral("A"));
        addCard(QStringLiteral("B"));
        post(QStringLiteral("A"), kind::In, 10);
        post(QStringLiteral("A"), kind::Out, 2);   // A: 10 / 2 / 8
    }

    // Each step: "<kind> <qty>" saves (the first a new voucher, then rewrites
    // of it), "cancel", "count <n>" approves a count of A, "voucher <±n>" a
    // manual movement of A. After every step A's stored totals equal its journal.
    void stepsKeepTheTotalsOfTheJournal_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<StockTotals>("expected");
        QTest::newRow("sent") << QStringList{"Çıkış 3"} << StockTotals{10, 5, 5};
        QTest::newRow("received") << QStringList{"Giriş 3"} << StockTotals{13, 2, 11};
        // Splitting " 3" at the blank gives an empty first word and "3", so the voucher is saved
        // with no kind and must count as goods out.
        QTest::newRow("empty kind is sent") << QStringList{" 3"} << StockTotals{10, 5, 5};
        QTest::newRow("returned") << QStringList{"İade 2"} << StockTotals{12, 2, 10};
        // The later voucher makes the card's totals be worked out anew, and the return must still
        // count as goods in: 10 + 2 + 1 = 13.
        QTest::newRow("return stays after a voucher") << QStringList{"İade 2", "voucher +1"} << StockTotals{13, 2, 11};
        // The rewrite replaces the first movement instead of adding to it: goods out fall back
        // from 5 to 2 and goods in rise to 13.
        QTest::newRow("sent, then received") << QStringList{"Çıkış 3", "Giriş 3"} << StockTotals{13, 2, 11};
        QTest::newRow("returned, then sent") << QStringList{"İade 2", "Çıkış 2"} << StockTotals{10, 4, 6};
        // Of the three saves the last alone counts: 10 + 1 in, 2 out.
        QTest::newRow("rewritten twice") << QStringList{"Çıkış 3", "Çıkış 4", "Giriş 1"} << StockTotals{11, 2, 9};
        QTest::newRow("received, cancelled") << QStringList{"Giriş 4", "cancel"} << StockTotals{10, 2, 8};
        QTest::newRow("returned, cancelled") << QStringList{"İade 2", "cancel"} << StockTotals{10, 2, 8};
        // The count covers the old transfer movement, but the rewrite posts a new one after it,
        // which counts on top: 7 + 3 = 10.
        QTest::newRow("count between, rewritten") << QStringList{"Çıkış 3", "count 7", "Giriş 3"} << StockTotals{10, 0, 10};
        // The movement being cancelled was already covered by the count, so taking it away changes
        // nothing and the counted 7 stays.
        QTest::newRow("count between, cancelled") << QStringList{"Çıkış 3", "count 7", "cancel"} << StockTotals{7, 0, 7};
        QTest::newRow("count before") << QStringList{"count 7", "İade 2"} << StockTotals{9, 0, 9};
    }
    void stepsKeepTheTotalsOfTheJournal()
    {
        QFETCH(QStringList, steps);
        QFETCH(StockTotals, expected);
        const QString a = QStringLiteral("A");
        BranchTransfers transfers(db());
        QString number;
        // save() writes the new version back through the pointer, and the next save or cancel must
        // present it.
        qint64 version = 0;   // as the window keeps it from save to save
        for (const QString &step : steps) {
            const QStringList w = step.split(u' ');
            if (w[0] == u"cancel") {
                transfers.cancel(number, version);
                QCOMPARE(count(QStringLiteral("transferust")), 0);
                QCOMPARE(count(QStringLiteral("transferalt")), 0);
                QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("ISLEM = 'Transfer'")), 0);
            } else if (w[0] == u"count") {
                approveCount(a, w[1].toInt());
            } else if (w[0] == u"voucher") {
                // The sign chooses the direction and the rest is the quantity: "+1" posts 1 as
                // goods in.
                post(a, w[1].startsWith(u'+') ? kind::In : kind::Out, w[1].mid(1).toInt(), operation::Voucher,
                     QStringLiteral("SHR9"));
            } else {
                // B's line comes and goes with A's: every card of the voucher follows.
                TransferHeader h = header(w[0]);
                h.version = version;
                // While number is empty this creates a voucher; later passes rewrite the one
                // already saved.
                const QString saved = transfers.save(h, {line(a, qPrintable(w[1])), line(QStringLiteral("B"), "1")}, Ws,
                                                     number, &version);
                // A rewrite must keep the number it was given.
                QVERIFY(number.isEmpty() || saved == number);
                number = saved;
                // Still one header and two lines after a rewrite, so the old rows were replaced
                // and not added to.
                QCOMPARE(count(QStringLiteral("transferust")), 1);
                QCOMPARE(count(QStringLiteral("transferalt")), 2);
            }
            // Compared after each step and not just at the end, since a later step could repair
            // totals that an earlier one left wrong.
            QCOMPARE(stored(a), journal(a));
            QCOMPARE(stored(QStringLiteral("B")), journal(QStringLiteral("B")));
        }
        QCOMPARE(stored(a), expected);
        // Each row of data saves at least once, and however many rewrites follow, the counter
        // moves by one, from 41 to 42.
        QCOMPARE(number, QStringLiteral("TRF00042"));   // one number, drawn once
        QCOMPARE(counter(), 42);
    }

    // What a voucher writes, and what a rewrite leaves of the old one.
    void rewriteReplacesHeaderLinesAndMovements()
    {
        BranchTransfers transfers(db());
        TransferHeader h = header(transferkind::Out);
        // The quote, backslash and percent sign must come back unchanged, both from the header and
        // from the movement's description.
        h.note = QStringLiteral("O'Brien \\ sevk %");
        const QString no = transfers.save(h, {line(QStringLiteral("A"), "3"), line(QStringLiteral("B"), "2.5")}, Ws);
        QSqlQuery u = db().exec(QStringLiteral("SELECT REFNO, TARIH, ISLEM_TURU, PERSONEL, SUBE_KODU, SUBE_ADI, EK_BILGI, DURUM "
                                               "FROM transferust"));
        QVERIFY(u.next());
        QCOMPARE(u.value(0).toString(), no);
        QCOMPARE(u.value(1).toDate(), QDate(2026, 3, 9));
        QCOMPARE(u.value(2).toString(), QStringLiteral("Çıkış"));
        QCOMPARE(u.value(3).toString(), QStringLiteral("Usta Şevket"));
        QCOMPARE(u.value(4).toString(), QStringLiteral("İZM"));
        QCOMPARE(u.value(5).toString(), QStringLiteral("İzmir Şubesi"));
        QCOMPARE(u.value(6).toString(), QStringLiteral("O'Brien \\ sevk %"));
        // DURUM starts at 1 with the first save; the rewrite below raises it to 2.
        QCOMPARE(u.value(7).toInt(), 1);
        QSqlQuery l = db().exec(QStringLiteral("SELECT KULLANICI_ADI, ISLEM_TURU, REFNO, SUBE_KODU, STOKREFNO, STOK_KODU, "
                                               "MIKTAR, DURUM, BIRIMFIYAT, MALIYET, BAYI, TOPTAN, HOST, IP, RENK "
                                               "FROM transferalt WHERE STOK_KODU = 'B'"));
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toString(), QStringLiteral("ayşe"));
        QCOMPARE(l.value(1).toString(), QStringLiteral("Çıkış"));
        QCOMPARE(l.value(2).toString(), no);
        QCOMPARE(l.value(3).toString(), QStringLiteral("İZM"));
        QCOMPARE(l.value(4).toString(), QStringLiteral("STK-B"));
        // Compared as Money, so the fraction of 2.5 has to be stored exactly.
        QCOMPARE(kit::moneyFromVariant(l.value(6)), Money::fromString(u"2.5"));
        QCOMPARE(l.value(7).toInt(), 1);
        QCOMPARE(kit::moneyFromVariant(l.value(8)), Money(100));
        QCOMPARE(kit::moneyFromVariant(l.value(11)), Money(80));
        QCOMPARE(l.value(12).toString(), QStringLiteral("ŞUBE-PC"));
        QCOMPARE(l.value(14).toString(), QStringLiteral("Siyah"));
        // The movement takes its staff name and description from the voucher's header, and its
        // quantity from the line.
        QSqlQuery m = db().exec(QStringLiteral("SELECT GC, REFNO, PERSONELADI, KULLANICI_ADI, STOKREFNO, ACIKLAMA, MIKTAR, "
                                               "HOST, SAYIM FROM stok_hareket WHERE ISLEM = 'Transfer' AND STOK_KODU = 'A'"));
        QVERIFY(m.next());
        QCOMPARE(m.value(0).toString(), QStringLiteral("Çıkış"));
        QCOMPARE(m.value(1).toString(), no);
        QCOMPARE(m.value(2).toString(), QStringLiteral("Usta Şevket"));
        QCOMPARE(m.value(3).toString(), QStringLiteral("ayşe"));
        QCOMPARE(m.value(4).toString(), QStringLiteral("STK-A"));
        QCOMPARE(m.value(5).toString(), QStringLiteral("O'Brien \\ sevk %"));
        QCOMPARE(kit::moneyFromVariant(m.value(6)), Money(3));
        // A fresh movement is not covered by a stock count, so it weighs in the totals;
        // approveCount() turns this to 'true'.
        QCOMPARE(m.value(8).toString(), QStringLiteral("false"));

        // Rewritten as a return of B only: A's line and movement are gone.
        transfers.save(header(transferkind::Return), {line(QStringLiteral("B"), "4")}, Ws, no);
        QCOMPARE(count(QStringLiteral("transferust"), QStringLiteral("DURUM = 2 AND ISLEM_TURU = 'İade'")), 1);
        QCOMPARE(count(QStringLiteral("transferalt")), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("ISLEM = 'Transfer'")), 1);
        // The new lines no longer name A, yet its totals must be worked out again: the 3 sent are
        // back and A stands where init() left it.
        QCOMPARE(stored(QStringLiteral("A")), (StockTotals{10, 2, 8}));
        // The 2.5 sent are gone and the 4 returned count as goods in.
        QCOMPARE(stored(QStringLiteral("B")), (StockTotals{4, 0, 4}));
        const auto back = transfers.read(no);
        QVERIFY(back);
        QCOMPARE(back->header.kind, transferkind::Return);
        QCOMPARE(back->header.branchName, QStringLiteral("İzmir Şubesi"));
        QCOMPARE(int(back->lines.size()), 1);
        QCOMPARE(back->lines[0].quantity, Money(4));
        QCOMPARE(back->lines[0].cardRef, QStringLiteral("STK-B"));
        // An unknown number gives an empty result and no exception.
        QVERIFY(!transfers.read(QStringLiteral("TRF99999")));
    }

    // A purchase typed with the transfer's number keeps its movement when
    // the transfer is cancelled or rewritten.
    void anotherDocumentsMovementsUnderTheSameNumberStay()
    {
        // The number alone does not tell whose a movement is; the kind of operation stored with it
        // does. Three documents share one number here, and each cancel or rewrite may touch just
        // its own rows.
        BranchTransfers transfers(db());
        const QString no = transfers.save(header(transferkind::In), {line(QStringLiteral("A"), "3")}, Ws);
        post(QStringLiteral("A"), kind::In, 5, operation::PurchaseInvoice, no);
        post(QStringLiteral("B"), kind::In, 2, operation::Voucher, no);
        transfers.save(header(transferkind::In), {line(QStringLiteral("A"), "1")}, Ws, no);
        // 10 from the start, 1 from the rewritten transfer and 5 from the purchase make 16 in; had
        // the rewrite removed the purchase as well, it would be 11.
        QCOMPARE(stored(QStringLiteral("A")), (StockTotals{16, 2, 14}));
        // The first save did not hand back a version, so the current one is read from the stored
        // voucher.
        transfers.cancel(no, transfers.read(no)->header.version);
        // The purchase of A and the manual movement of B remain.
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = '%1'").arg(no)), 2);
        QCOMPARE(stored(QStringLiteral("A")), (StockTotals{15, 2, 13}));
        QCOMPARE(stored(QStringLiteral("B")), (StockTotals{2, 0, 2}));
        // The manual movement under that number is cancelled alone, too.
        StockVouchers(db()).cancel(no, StockVouchers(db()).read(no)->input.version);
        // Now the purchase is left alone under the number, and B is back at zero.
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = '%1'").arg(no)), 1);
        QCOMPARE(stored(QStringLiteral("B")), (StockTotals{0, 0, 0}));
    }

    void refusedVoucherWritesNothing_data()
    {
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("message");
        const QString quantity = QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz.");
        QTest::newRow("no line") << QStringList{} << QStringLiteral("Lütfen Malzeme Ekleyiniz");
        // The first line is valid, so each line has to be checked before anything is written.
        QTest::newRow("zero") << QStringList{"2", "0"} << quantity;
        QTest::newRow("negative") << QStringList{"-1"} << quantity;
        // A quantity this close to zero is refused too, although the line after it is valid.
        QTest::newRow("below the smallest step") << QStringList{"-0.00001", "3"} << quantity;
    }
    void refusedVoucherWritesNothing()
    {
        QFETCH(QStringList, quantities);
        QFETCH(QString, message);
        std::vector<TransferLine> lines;
        for (const QString &q : quantities) lines.push_back(line(QStringLiteral("A"), qPrintable(q)));
        BranchTransfers transfers(db());
        // Both numbers in the list are worked out before the first pass, so the sent voucher
        // already exists when the new one is tried. The first pass attempts a new voucher, the
        // second a rewrite of the stored one.
        for (const QString &number : {QString(), transfers.save(header(transferkind::Out), {line(QStringLiteral("A"), "1")}, Ws)}) {
            const int movements = count(QStringLiteral("stok_hareket"));
            // Taken after that save, so the counter stands at 42 here and must still do so after
            // the refusal.
            const qint64 before = counter();
            try {
                transfers.save(header(transferkind::In), lines, Ws, number);
                // Reached when save() does not throw; QFAIL then ends the test.
                QFAIL("the voucher was taken");
            } catch (const TransferRefused &r) {
                QCOMPARE(r.message(), message);
            }
            QCOMPARE(counter(), before);
            QCOMPARE(count(QStringLiteral("stok_hareket")), movements);
            // The stored voucher is of kind Çıkış, so a header of kind Giriş could come from
            // nothing but the refused save, new or rewritten.
            QCOMPARE(count(QStringLiteral("transferust"), QStringLiteral("ISLEM_TURU = 'Giriş'")), 0);
        }
        // 2 out from init() and 1 from the stored voucher: the refused rewrite left that voucher
        // in force.
        QCOMPARE(stored(QStringLiteral("A")), (StockTotals{10, 3, 7}));
    }

    // A statement refused part-way (a trigger stands in for the server):
    // nothing of the voucher stays, the counter is where it was, a stored
    // voucher is as it was.
    void failureLeavesNothing_data()
    {
        // The three triggers stop the save at different stages: a line, a movement, the card
        // totals. Each lets card A pass and refuses card B, so part of the work is done when the
        // error comes.
        QTest::addColumn<QString>("trigger");
        QTest::newRow("second line") << "BEFORE INSERT ON transferalt FOR EACH ROW BEGIN IF NEW.STOK_KODU = 'B' THEN "
                                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'satır yazılamadı'; END IF; END";
        QTest::newRow("second movement") << "BEFORE INSERT ON stok_hareket FOR EACH ROW BEGIN IF NEW.STOK_KODU = 'B' THEN "
                                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hareket yazılamadı'; END IF; END";
        QTest::newRow("totals") << "BEFORE UPDATE ON stok FOR EACH ROW BEGIN IF NEW.STOK_KODU = 'B' THEN "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'toplam yazılamadı'; END IF; END";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, trigger);
        BranchTransfers transfers(db());
        // Saved before the trigger exists, and with card A alone.
        const QString kept = transfers.save(header(transferkind::Out), {line(QStringLiteral("A"), "1")}, Ws);
        // Gathers row counts, both balances and the counter in one list, so a single comparison
        // shows whatever a failed save left behind.
        const auto snapshot = [this] {
            QStringList s;
            for (const char *t : {"transferust", "transferalt", "stok_hareket"}) s << QString::number(count(QString::fromLatin1(t)));
            s << stored(QStringLiteral("A")).balance.toString() << stored(QStringLiteral("B")).balance.toString()
              << QString::number(counter());
            return s;
        };
        // At this point there are 1 header, 1 line and 3 movements, A has a balance of 7, B of 0,
        // and the counter is at 42.
        const QStringList before = snapshot();
        db().exec(QStringLiteral("CREATE TRIGGER fail_transfer ") + trigger);
        const std::vector<TransferLine> lines{line(QStringLiteral("A"), "3"), line(QStringLiteral("B"), "2")};
        // A new voucher draws its number inside the transaction, so the counter must fall back
        // together with the rows.
        QVERIFY_THROWS_EXCEPTION(kit::DbError, transfers.save(header(transferkind::In), lines, Ws));
        QCOMPARE(snapshot(), before);
        // A rewrite also takes the old line and movement away, so here the rollback has to bring
        // them back.
        QVERIFY_THROWS_EXCEPTION(kit::DbError, transfers.save(header(transferkind::In), lines, Ws, kept));
        QCOMPARE(snapshot(), before);
        // The counts would look the same if the header had been overwritten in place; the kind
        // shows that the old one is really still there.
        QCOMPARE(transfers.read(kept)->header.kind, transferkind::Out);
        db().exec(QStringLiteral("DROP TRIGGER fail_transfer"));
    }
};

ARVELON_DB_TEST_MAIN(TestBranchTransfer)
#include "tst_branchtransfer.moc"
