// The stock movement list and its finder: what a code, a search or a date
// range lists (only rows that still count; typed quotes and backslashes
// found as typed), the month list, the cancel of a manual movement (its rows
// only, the card recomputed from the journal), and the forms: the finder
// stays open, the buttons act only on manual movements, a rewrite and a
// cancel show at once, a cancel from a list older than the voucher is
// refused, the print finds its template.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/savenotice.h"
#include "stock/forms/cihazhareketform.h"
#include "stock/forms/listsearchpanel.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stockopeners.h"
#include "stock/forms/stokhareketbulform.h"
#include "stock/movementlist.h"
#include "stock/stockledger.h"
#include "stock/stockvoucher.h"
#include "support/datamodule1fixture.h"
#include "support/stocktotals.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using kit::Money;
using mainsearch::Match;
using movementlist::Column;
using testsupport::MessageRecorder;
using testsupport::withModal;

// The tests that read the journal empty and refill it themselves, so no test leans on the rows
// another one left behind. The search and date tests take a statement from movementlist, run it on
// the fixture's connection and compare the REFNO values it lists. The cancel test posts through
// StockLedger and cancels through StockVouchers. The form tests call the click handlers directly
// and check both the list's own query and the card's stored totals, because a write has to reach
// the two of them.
Q_DECLARE_METATYPE(movementlist::Column)
Q_DECLARE_METATYPE(mainsearch::Match)

namespace {

// One row of the fixture journal. The text members are UTF-8 literals that fillJournal decodes,
// date is an ISO day, and superseded becomes the text 'true' in SAYIM, the mark that keeps a row
// out of the lists. R4 carries it, so its K-1 movement of 7 is absent from the expected search and
// date results.
struct Move {
    const char *ref, *code, *name, *serial, *make, *model, *barcode, *gc, *islem, *date;
    int qty;
    bool superseded;
};

// The journal every search runs on.
const Move Journal[] = {
    {"R1", "K-1", "Fren Balatası", "SN-100", "Bosch", "Doblo", "8690000000011", "Giriş", "Stok Hareketi", "2024-01-15", 10, false},
    {"R2", "K-2", "O'Ring \\ Seti", "SN-200", "Bo'sch", "Linea", "8690000000028", "Çıkış", "Servis", "2024-02-29", 2, false},
    {"R3", "K-3", "%50 İndirimli Fren", "AB\\1", "Valeo", "Doblo\\X", "8690000000035", "Giriş", "Alış Faturası", "2024-03-01", 4, false},
    {"R4", "K-1", "Fren Balatası", "SN-100", "Bosch", "Doblo", "8690000000011", "Giriş", "Stok Hareketi", "2023-12-30", 7, true},
    {"R5", "K-5", "Işık Ampulü", "SN-500", "Osram", "H7", "8690000000042", "Çıkış", "Stok Hareketi", "2024-02-01", 1, false},
};

} // namespace

// One fixture serves the whole run: initTestCase opens it, cleanupTestCase closes it, and db()
// hands its connection to the helpers. A slot ending in _data fills the table for the slot of the
// same name, which Qt Test then calls once per row.
class TestMovementList : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // Leaves exactly the five Journal rows and no stock card at all. A test that needs a card must
    // insert it after this call, because stok is emptied here too. The values are bound by
    // position, so their order has to follow the placeholders.
    void fillJournal()
    {
        db().exec(QStringLiteral("DELETE FROM stok_hareket"));
        db().exec(QStringLiteral("DELETE FROM stok"));
        for (const Move &m : Journal)
            db().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, STOK_KODU, STOK_ADI, SERI_NO, MARKA, MODEL, BARKOD, GC, "
                                     "ISLEM, TARIH, MIKTAR, SAYIM) VALUES (:R, :K, :A, :S, :M, :O, :B, :G, :I, :T, :Q, :Y)"),
                      {QString::fromUtf8(m.ref), QString::fromUtf8(m.code), QString::fromUtf8(m.name), QString::fromUtf8(m.serial),
                       QString::fromUtf8(m.make), QString::fromUtf8(m.model), QString::fromUtf8(m.barcode),
                       QString::fromUtf8(m.gc), QString::fromUtf8(m.islem), QDate::fromString(QString::fromLatin1(m.date), Qt::ISODate),
                       m.qty, m.superseded ? QStringLiteral("true") : QStringLiteral("false")});
    }
    // Runs a statement and returns the REFNO of every row, sorted, so the expected lists are
    // written in REFNO order whatever order the statement gives. February, for example, expects R2
    // before R5 although R5 is the earlier movement.
    QStringList refs(const mainsearch::Statement &s)
    {
        kit::SqlQuery q(&db());
        mainsearch::run(q, s);
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q[QStringLiteral("REFNO")].asString();
        out.sort();
        return out;
    }
    // Reads what is stored for the card, not a sum made from the journal, so a write that forgot
    // to bring the card up to date shows here.
    stock::StockTotals stored(const QString &code) { return stock::StockLedger(db()).storedTotals(code); }

private slots:
    void initTestCase()
    {
        // The connection has to be open before anything else runs; a failure here reports the
        // database's own error text. The openers are registered because the finder is later opened
        // by its menu name through runOpener.
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        kit::SaveNotice::setDurationMs(0);
        session().userName = QStringLiteral("mehmet");
        registerStockOpeners();
    }
    void cleanupTestCase() { dataModule.close(); }

    // ------------------------------------------------------------ what is listed

    void searchFindsByColumnAndOption_data()
    {
        QTest::addColumn<Column>("column");
        QTest::addColumn<Match>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Matching ignores case, which is why the typed texts differ from the journal in it:
        // "FREN" finds a name ending in "Fren", and "k-1" finds K-1.
        const Match S = Match::StartsWith, E = Match::EndsWith, C = Match::Contains;
        QTest::newRow("name begins") << Column::Name << S << "fren" << QStringList{"R1"};
        QTest::newRow("name ends") << Column::Name << E << "FREN" << QStringList{"R3"};
        QTest::newRow("name holds") << Column::Name << C << "fren" << QStringList{"R1", "R3"};
        QTest::newRow("name, Turkish case") << Column::Name << S << "ışık" << QStringList{"R5"};
        QTest::newRow("quote") << Column::Name << S << "O'R" << QStringList{"R2"};
        QTest::newRow("backslash") << Column::Name << C << "g \\ s" << QStringList{"R2"};
        // A typed percent sign keeps its wildcard meaning, so "%fren" with StartsWith also finds
        // R3, whose name only ends in "Fren". Quotes and backslashes, in contrast, stand for
        // themselves.
        QTest::newRow("percent is a wildcard") << Column::Name << S << "%fren" << QStringList{"R1", "R3"};
        QTest::newRow("serial ends in a backslash part") << Column::SerialNo << E << "b\\1" << QStringList{"R3"};
        QTest::newRow("make with a quote") << Column::Make << S << "bo'" << QStringList{"R2"};
        // "OSC" is inside "Bosch" but not inside "Bo'sch", where the quote splits the letters, so
        // R2 must not appear.
        QTest::newRow("make holds") << Column::Make << C << "OSC" << QStringList{"R1"};
        QTest::newRow("model backslash") << Column::Model << C << "\\x" << QStringList{"R3"};
        QTest::newRow("code, superseded left out") << Column::Code << S << "k-1" << QStringList{"R1"};
        QTest::newRow("barcode whole") << Column::Barcode << C << "8690000000011" << QStringList{"R1"};
        // A barcode is compared whole whatever match is chosen. These are the first 12 of the 13
        // digits of K-1's barcode, and even StartsWith finds nothing.
        QTest::newRow("barcode part finds none") << Column::Barcode << S << "869000000001" << QStringList{};
        // With no text typed, the column and the match are ignored and the code passed as the last
        // argument of search decides, here K-1.
        QTest::newRow("nothing typed: the finder's code") << Column::Name << C << "" << QStringList{"R1"};
    }
    void searchFindsByColumnAndOption()
    {
        QFETCH(Column, column);
        QFETCH(Match, match);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        fillJournal();
        QCOMPARE(refs(movementlist::search(column, match, text, QStringLiteral("K-1"))), expected);
    }

    // A search no index can narrow, read a page at a time: the rows come in
    // name order (ties by SN) and the footer's totals are those of every row
    // found, not of the page.
    void pagedSearchKeepsOrderAndTotals_data()
    {
        // Here the expected lists are in the order the rows must arrive, not sorted by REFNO. The
        // order is by name whichever column is searched: the serial search gives Fren (R1, R6),
        // Işık (R5) and O'Ring (R2), although their serials run 100, 100, 500, 200.
        QTest::addColumn<Column>("column");
        QTest::addColumn<Match>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name holds") << Column::Name << Match::Contains << "fren" << QStringList{"R3", "R1", "R6"};
        QTest::newRow("make ends") << Column::Make << Match::EndsWith << "sch" << QStringList{"R1", "R6", "R2"};
        QTest::newRow("code holds") << Column::Code << Match::Contains << "-" << QStringList{"R3", "R1", "R6", "R5", "R2"};
        QTest::newRow("model holds") << Column::Model << Match::Contains << "o" << QStringList{"R3", "R1", "R6"};
        QTest::newRow("serial ends") << Column::SerialNo << Match::EndsWith << "00" << QStringList{"R1", "R6", "R5", "R2"};
    }
    void pagedSearchKeepsOrderAndTotals()
    {
        QFETCH(Column, column);
        QFETCH(Match, match);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        fillJournal();
        // A second row of the same name, so the key breaks the tie.
        db().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, STOK_KODU, STOK_ADI, SERI_NO, MARKA, MODEL, GC, ISLEM, "
                                 "MIKTAR, SAYIM) SELECT 'R6', STOK_KODU, STOK_ADI, SERI_NO, MARKA, MODEL, GC, ISLEM, 3, SAYIM "
                                 "FROM stok_hareket WHERE REFNO = 'R1'"));
        // Gives each row distinct amounts to add up. For "name holds" the quantities are 4, 10 and
        // 3, so TUTAR totals 17 x 12.25 = 208.25 and KZ totals 17 - 3 x 0.5 = 15.5.
        db().exec(QStringLiteral("UPDATE stok_hareket SET BIRIM_FIYAT = 12.25, TUTAR = MIKTAR * 12.25, KZ = MIKTAR - 0.5, "
                                 "MALIYET = MIKTAR * 7.125"));
        kit::SqlQuery q(&db());
        // One row per page guarantees that rows are still waiting after the run, since the
        // shortest expected list has three. The canFetchMore check below proves the paging is
        // really in effect.
        q.setPageRows(1);
        mainsearch::run(q, movementlist::search(column, match, text, QStringLiteral("K-1")));
        QVERIFY(q.canFetchMore());
        const QStringList sums{QStringLiteral("BIRIM_FIYAT"), QStringLiteral("TUTAR"), QStringLiteral("KZ"),
                               QStringLiteral("MALIYET")};
        QVector<int> cols;
        for (const QString &f : sums) cols << q.fieldIndex(f);
        // Asked for before fetchAll, while the query still has rows to fetch, so the totals cannot
        // be a sum over the rows already held. The loop below then adds up the same columns row by
        // row for comparison.
        const auto totals = q.resultTotals(cols);
        QVERIFY(totals.has_value());
        q.fetchAll();
        QStringList got;
        QVector<Money> held(sums.size());
        for (q.first(); !q.eof(); q.next()) {
            got << q[QStringLiteral("REFNO")].asString();
            for (int i = 0; i < sums.size(); ++i) held[i] = held[i] + q[sums[i]].asMoney();
        }
        QCOMPARE(got, expected);
        QCOMPARE(totals->rows, qint64(expected.size()));
        // The sums come back in the order of cols, so they are read by position in that list and
        // not by field index.
        for (int i = 0; i < sums.size(); ++i) QCOMPARE(totals->sums.value(i).value<Money>(), held[i]);
    }

    // Both ends are inclusive: February finds R5 on the 1st and R2 on the 29th. An invalid QDate
    // leaves its end open. R4, dated December 2023, would fall under "to January" and "whole
    // journal", and is left out there only because it is superseded.
    void datesLeaveAnEndOpen_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("February") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QStringList{"R2", "R5"};
        QTest::newRow("from March") << QDate(2024, 3, 1) << QDate() << QStringList{"R3"};
        QTest::newRow("to January") << QDate() << QDate(2024, 1, 31) << QStringList{"R1"};
        QTest::newRow("whole journal") << QDate() << QDate() << QStringList{"R1", "R2", "R3", "R5"};
    }
    void datesLeaveAnEndOpen()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, expected);
        fillJournal();
        QCOMPARE(refs(movementlist::dates(first, last)), expected);
    }

    void monthOfTheYear_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("February, leap year") << "Şubat" << 2024 << "01.02.2024" << "29.02.2024";
        QTest::newRow("February") << "Şubat" << 2025 << "01.02.2025" << "28.02.2025";
        QTest::newRow("April") << "Nisan" << 2025 << "01.04.2025" << "30.04.2025";
        QTest::newRow("December") << "Aralık" << 2025 << "01.12.2025" << "31.12.2025";
        QTest::newRow("none") << "" << 2025 << "" << "";
    }
    void monthOfTheYear()
    {
        QFETCH(QString, month);
        QFETCH(int, year);
        QFETCH(QString, first);
        QFETCH(QString, last);
        stock::ListSearchPanel panel(QStringLiteral("Stok Kritesine Göre"), movementlist::columnCaptions(), 1);
        // A date is put in beforehand so that the row without a month proves the field is cleared,
        // not merely left empty from the start.
        panel.ilkTarih->setDate(QDate(2020, 5, 5));
        panel.chooseMonth(panel.aylar->findText(month), year);
        QCOMPARE(panel.ilkTarih->text(), first);
        QCOMPARE(panel.sonTarih->text(), last);
    }

    // ------------------------------------------------------------ cancel

    // A card's journal before the cancel ("+10 V-4": in 10 under another
    // number, the voucher in 4), what the card had stored, and its totals
    // after the voucher is cancelled: always the journal's, never a
    // difference taken off what was stored.
    void cancelRecomputesTheCard_data()
    {
        // Each row is built so that subtracting from the stored figure could go wrong. With 1
        // stored and a voucher of 4, a subtraction would give -3, while the journal without the
        // voucher gives 0. In the last row the count of 7 supersedes +6 and -3, so only 7 remains.
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("storedIn");
        QTest::addColumn<stock::StockTotals>("after");
        QTest::newRow("incoming of 4 on 10/3/7") << "+6 -3" << "+4" << "10" << stock::StockTotals{6, 3, 3};
        QTest::newRow("outgoing of 3 on 10/3/7") << "+10" << "-3" << "10" << stock::StockTotals{10, 0, 10};
        QTest::newRow("incoming of 4, 1 stored") << "" << "+4" << "1" << stock::StockTotals{0, 0, 0};
        QTest::newRow("count superseded the rest") << "+6 -3 count7" << "+4" << "11" << stock::StockTotals{7, 0, 7};
    }
    void cancelRecomputesTheCard()
    {
        QFETCH(QString, others);
        QFETCH(QString, voucher);
        QFETCH(QString, storedIn);
        QFETCH(stock::StockTotals, after);
        db().exec(QStringLiteral("DELETE FROM stok_hareket"));
        db().exec(QStringLiteral("DELETE FROM stok"));
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI) VALUES ('YF', 'Yağ filtresi')"));
        stock::StockLedger ledger(db());
        // Reads one step and posts it: "-3" is 3 out, "+6" is 6 in, and "count7" skips five
        // letters and posts 7 in as a count. A count first marks every row so far as superseded,
        // which is right only because the journal holds a single card here. The count's own row is
        // posted after that and so still counts.
        const auto move = [&](const QString &step, const QString &refNo, const QString &op) {
            stock::StockMovement m;
            m.refNo = refNo;
            m.operation = op;
            m.code = QStringLiteral("YF");
            m.kind = step.startsWith(u'-') ? stock::kind::Out : stock::kind::In;
            m.quantity = Money(step.mid(step.startsWith(u'c') ? 5 : 1).toInt());
            if (step.startsWith(u'c')) {
                db().exec(QStringLiteral("UPDATE stok_hareket SET SAYIM = 'true'"));
                m.operation = stock::operation::Count;
            }
            ledger.post(m);
        };
        // A purchase carries the voucher's number too: it stays.
        for (const QString &step : others.split(u' ', Qt::SkipEmptyParts))
            move(step, QStringLiteral("SHR7"), stock::operation::PurchaseInvoice);
        // Posted last, so that a count among the other steps does not supersede the voucher as
        // well.
        move(voucher, QStringLiteral("SHR7"), stock::operation::Voucher);
        // Overwrites the stored incoming total to put the card out of step on purpose, as in the
        // row that stores 1 against a voucher of 4.
        db().exec(QStringLiteral("UPDATE stok SET GIREN_MIKTAR = :G"), {storedIn});
        // The cancel must name the version it believes it is cancelling, so the voucher is read
        // immediately before.
        stock::StockVouchers(db()).cancel(QStringLiteral("SHR7"), stock::StockVouchers(db()).read(QStringLiteral("SHR7"))->input.version);
        QCOMPARE(stored(QStringLiteral("YF")), after);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE ISLEM = 'Stok Hareketi'")).toInt(), 0);
    }

    // ------------------------------------------------------------ the forms

    // "Stok Hareket Listesi": the finder lists a code; the buttons act on
    // manual movements only; "Düzenle" rewrites on the voucher and "İptal Et"
    // cancels, each shown at once; the finder stays for the next code.
    void finderAndListRewriteAndCancel()
    {
        fillJournal();
        // The card is inserted without totals, so the figures checked later can only have come
        // from the journal.
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI) VALUES ('K-1', 'STK-1', 'Fren Balatası')"));
        // A job's part of the code.
        db().exec(QStringLiteral("UPDATE stok_hareket SET ISLEM = 'Servis', GC = 'Çıkış', SAYIM = 'false' WHERE REFNO = 'R4'"));
        MessageRecorder messages;
        QPointer<Tstokhareketbulfrm> finder;
        // The first function opens a window that blocks, and the second is handed that window to
        // act on. The calls are nested as the windows are: finder, list, voucher. A failed check
        // inside a function leaves only that function, so the result is kept and checked at the
        // end.
        const bool shown = withModal([] { kit::runOpener(QStringLiteral("Stok Hareket Listesi")); }, [&](QWidget *w) {
            finder = qobject_cast<Tstokhareketbulfrm *>(w);
            QVERIFY(finder);
            QCOMPARE(finder->windowTitle(), QStringLiteral("Stok Hareket Sorgula"));
            finder->cxTextEdit1->setText(QStringLiteral("K-1"));
            QVERIFY(withModal([&] { finder->RzBitBtn1Click(); }, [&](QWidget *l) {
                auto *list = qobject_cast<Tcihazhareketfrm *>(l);
                QVERIFY(list);
                QCOMPARE(list->STOKKODU, QStringLiteral("K-1"));
                kit::SqlQuery *rows = list->sqlhareket;
                QCOMPARE(rows->recordCount(), 2);
                QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R4")));
                QVERIFY(!list->RzBitBtn1->isEnabled() && !list->RzBitBtn2->isEnabled());
                // Calls the handler past its disabled button, which shows that the handler itself
                // also turns away a row that is no manual movement, before it asks anything.
                list->RzBitBtn2Click();   // nothing happens on a job's row
                QVERIFY(messages.isEmpty());
                QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R1")));
                QVERIFY(list->RzBitBtn1->isEnabled() && list->RzBitBtn2->isEnabled());
                // The voucher: 10 becomes 12.
                QVERIFY(withModal([&] { list->RzBitBtn1Click(); }, [&](QWidget *v) {
                    auto *voucher = qobject_cast<Tstkhareketfrm *>(v);
                    QVERIFY(voucher);
                    QCOMPARE(voucher->formdurum, QStringLiteral("Hareket"));
                    voucher->cxCalcEdit1->setText(QStringLiteral("12"));
                    voucher->RzBitBtn1Click();
                }));
                // The row is looked up again after the rewrite, and the new quantity must already
                // be there without the list being reopened.
                QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R1")));
                QCOMPARE(rows->fieldByName(QStringLiteral("MIKTAR")).asMoney(), Money(12));
                // In 12 from the rewritten R1, out 7 from R4, which was turned into a job's
                // movement above, leaving 5.
                QCOMPARE(stored(QStringLiteral("K-1")), (stock::StockTotals{12, 7, 5}));
                // Searching leaves the code; an empty text comes back to it; a month lists nothing by itself.
                list->RzPanel1->aranan->setText(QStringLiteral("fren"));
                // R3 also has "Fren" in its name, but at the end, so a count of 2 also shows that
                // the panel starts out matching the beginning of the name.
                QCOMPARE(rows->recordCount(), 2);   // the two "Fren Balatası" rows, by name
                list->RzPanel1->aramaTuru->setCurrentIndex(1);
                list->RzPanel1->aylar->setCurrentIndex(2);
                // Entry 2 is February, so one entry stands before January. Choosing it only fills
                // the dates for the current year, and the rows listed stay as they were.
                QCOMPARE(list->RzPanel1->firstDate(), QDate(QDate::currentDate().year(), 2, 1));
                QCOMPARE(rows->recordCount(), 2);
                list->RzPanel1->aramaTuru->setCurrentIndex(0);   // the text empties: the code again
                QCOMPARE(rows->recordCount(), 2);
                QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R4")));
                // The cancel, asked first.
                QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R1")));
                // The same click is answered both ways: No must leave the two rows alone, and Yes
                // removes R1 and leaves the job's row.
                messages.answerNext(QMessageBox::No);
                list->RzBitBtn2Click();
                QCOMPARE(rows->recordCount(), 2);
                messages.answerNext(QMessageBox::Yes);
                list->RzBitBtn2Click();
                QCOMPARE(messages.last().title, QStringLiteral("Sil Onay"));
                QCOMPARE(messages.last().text, QStringLiteral("Stok Hareketi İptal Edilecek Devam Etmek İstiyormusunuz?"));
                QCOMPARE(rows->recordCount(), 1);
                // Only the 7 out of the job is left, so the balance goes below zero; the cancel is
                // not refused for that.
                QCOMPARE(stored(QStringLiteral("K-1")), (stock::StockTotals{0, 7, -7}));
                list->close();
            }));
            QVERIFY(finder->isVisible());   // ready for the next code
            finder->close();
        });
        QVERIFY(shown);
    }

    // The list's cancel claims the version its row was listed with: a voucher
    // rewritten on another workstation since the list showed it is refused
    // with the save's message and stays as rewritten; the list is shown anew,
    // and the cancel from it then goes through.
    void listCancelOfAVoucherRewrittenSinceIsRefused()
    {
        fillJournal();
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI) VALUES ('K-1', 'STK-1', 'Fren Balatası')"));
        Tcihazhareketfrm list;
        // The form lives on the stack, so it must not delete itself when closed.
        list.setDeleteOnClose(false);
        list.run(movementlist::ofCode(QStringLiteral("K-1")));
        kit::SqlQuery *rows = list.sqlhareket;
        QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R1")));
        {
            // A second connection stands for the other workstation. It reads the voucher afresh
            // and therefore saves with a current version, while the list opened above still holds
            // the older one.
            testsupport::Workstation b(QStringLiteral("ws-b"));
            stock::StockVouchers other(b.conn);
            stock::VoucherInput v = other.read(QStringLiteral("R1"))->input;
            v.quantity = Money(12);
            other.save(v, {QStringLiteral("veli"), QStringLiteral("DEPO-PC"), QStringLiteral("10.0.0.9")}, QStringLiteral("R1"));
        }
        MessageRecorder messages;
        // The user agrees to the cancel and is refused only afterwards, so the last message
        // recorded is the refusal and not the question.
        messages.answerNext(QMessageBox::Yes);
        list.RzBitBtn2Click();
        QCOMPARE(messages.last().text, kit::recordChangedText());
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT MIKTAR FROM stok_hareket WHERE REFNO = 'R1'"))), Money(12));
        QCOMPARE(stored(QStringLiteral("K-1")).in, Money(12));
        QVERIFY(rows->locate(QStringLiteral("REFNO"), QStringLiteral("R1")));
        // Showing 12 proves the list was read again. That also gives it the new version, which is
        // why the second cancel below succeeds.
        QCOMPARE(rows->fieldByName(QStringLiteral("MIKTAR")).asMoney(), Money(12));

        messages.answerNext(QMessageBox::Yes);
        list.RzBitBtn2Click();
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE REFNO = 'R1'")).toInt(), 0);
    }

    // The template ships with the program: the print prepares on a fresh install.
    void printFindsItsTemplate()
    {
        fillJournal();
        Tcihazhareketfrm list;
        list.setDeleteOnClose(false);
        // Both ends are open, so the report has the four rows that still count to print.
        list.run(movementlist::dates({}, {}));
        list.loadListReport();
        QVERIFY(list.frxReport1->prepare().pageCount() >= 1);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included here,
// after the class it describes.
ARVELON_DB_TEST_MAIN(TestMovementList)
#include "tst_movementlist.moc"
