// The stock count: the shared sheet, its approval into the cards, the
// carry-over of approved counts and the spreadsheet count load.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/text/money.h"
#include "stock/stockcard.h"
#include "stock/stockcount.h"
#include "stock/stockledger.h"
#include "support/dbrows.h"
#include "support/stocktotals.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using kit::Money;
using namespace stock;
using testsupport::countRows;
using testsupport::firstRow;

namespace {
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
StockTotals T(const char *in, const char *out, const char *bal) { return {M(in), M(out), M(bal)}; }
} // namespace

class TestStockCount : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // A card whose stored totals come from its journal: `in` received and `out` issued.
    void addCard(const QString &code, const char *in, const char *out = "0", const QString &shelf = {})
    {
        conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, BIRIMI, RAFNO, BARKOD) VALUES (:K, :A, 'ADET', :R, :B)"),
                    {code, QStringLiteral("Parça ") + code, shelf, QStringLiteral("B-") + code});
        StockLedger ledger(conn());
        for (const auto &[gc, qty] : {std::pair{kind::In, in}, std::pair{kind::Out, out}}) {
            if (M(qty).isZero()) continue;
            StockMovement m;
            m.date = QDate(2026, 1, 5);
            m.refNo = QStringLiteral("V-") + code;
            m.kind = gc;
            m.operation = operation::Voucher;
            m.code = code;
            m.quantity = M(qty);
            ledger.post(m);
        }
        ledger.recomputeTouched();
    }

    int sheetRow(const QString &code)
    {
        return conn().scalar(QStringLiteral("SELECT SN FROM sayimgecici WHERE STOK_KODU = :K"), {code}).toInt();
    }
    // The counted quantity typed on the sheet row of `code`.
    Money typeCount(StockCount &count, const QString &code, const Money &counted)
    {
        return count.setCount(sheetRow(code), code, counted);
    }

    StockTotals stored(const QString &code) { return StockLedger(conn()).storedTotals(code); }
    qint64 version(const QString &code)
    {
        return conn().scalar(QStringLiteral("SELECT SURUM FROM stok WHERE STOK_KODU = :K"), {code}).toLongLong();
    }
    StockTotals journal(const QString &code) { return StockLedger(conn()).journalTotals(code); }
    QString setting(const char *column)
    {
        return conn().scalar(QStringLiteral("SELECT %1 FROM parametreler ORDER BY SN LIMIT 1").arg(QLatin1String(column))).toString();
    }

    // Everything a count or a load may write, as text.
    QStringList snapshot()
    {
        QStringList out;
        for (const char *t : {"stok", "stok_hareket", "sayimust", "sayimalt", "sayimgecici"}) {
            QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 ORDER BY SN").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
                out << QLatin1String(t) + u':' + cells.join(u'|');
            }
        }
        out << setting("SAYIMREFNO") << setting("STKHARREFNO") << setting("SAYIMEKSIK");
        return out;
    }

    // A journal of every kind the approval meets: a card with movements (and
    // one row superseded by an earlier count), a card without any, one
    // counted to zero, one with a movement dated after the count, codes
    // written in another case or with the Turkish dotted and dotless i, and
    // a movement whose code has no card. Counted: A1 7, Z0 0, kod-i 6.
    void mixedJournal()
    {
        const auto card = [&](const char *code, const char *name) {
            conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, BIRIMI, RAFNO) VALUES (:K, :A, 'ADET', 'R')"),
                        {QString::fromUtf8(code), QString::fromUtf8(name)});
        };
        card("A1", "Balata Ön");
        card("BOŞ", "Conta");
        card("Z0", "Amortisör");
        card("GEÇ", "Far");
        card("kod-i", "İnce Yağ");
        card("kod-ı", "Far");
        const auto move = [&](const char *code, const char *name, const char *gc, const char *qty, QDate date,
                              const char *superseded = "false") {
            conn().exec(QStringLiteral("INSERT INTO stok_hareket (TARIH, REFNO, GC, ISLEM, STOK_KODU, STOK_ADI, MIKTAR, SAYIM) "
                                       "VALUES (:T, 'V1', :GC, :I, :K, :A, :M, :S)"),
                        {date, QString::fromUtf8(gc), operation::Voucher, QString::fromUtf8(code), QString::fromUtf8(name),
                         QLatin1String(qty), QLatin1String(superseded)});
        };
        const QDate day(2026, 1, 5);
        move("A1", "Balata Ön", "Giriş", "10", day);
        move("A1", "Balata Ön", "Giriş", "100", day, "true");
        move("a1", "Balata Ön", "Çıkış", "4", day);
        move("Z0", "Amortisör", "Giriş", "5", day);
        move("GEÇ", "Far", "Giriş", "3", day);
        move("geç", "Far", "Çıkış", "1", QDate(2031, 6, 1));
        move("KOD-İ", "İnce Yağ", "Giriş", "6", day);
        move("KOD-I", "Far", "Giriş", "2", day);
        move("kod-ı", "Far", "Çıkış", "1", day);
        move("YOK-1", "Yok", "Giriş", "9", day);
        StockLedger(conn()).recomputeAll();
        StockCount count(conn());
        count.open();
        typeCount(count, QStringLiteral("A1"), M("7"));
        typeCount(count, QStringLiteral("Z0"), M("0"));
        typeCount(count, QStringLiteral("kod-i"), M("6"));
    }

    void failOn(const char *table, const char *event)
    {
        conn().exec(QStringLiteral("CREATE TRIGGER fail_now BEFORE %1 ON %2 FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'yazilamaz'")
                        .arg(QLatin1String(event), QLatin1String(table)));
    }

private slots:
    void init()
    {
        conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_now"));
        for (const char *t : {"stok_hareket", "stok", "sayimgecici", "sayimust", "sayimalt"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        conn().exec(QStringLiteral("UPDATE parametreler SET SAYIMEKSIK = '0', SAYIMONTAKI = 'SYM', SAYIMUZUNLUK = 4, "
                                   "SAYIMREFNO = 6, STKHARONTAKI = 'SH', STKHARUZUNLUK = 3, STKHARREFNO = 40"));
    }

    // Opening with no count open fills the sheet from the cards (counted
    // quantity null, read as 0); with one open the sheet keeps what was typed
    // and the book quantities of its filling. The kept row survives refills.
    void openingKeepsAnOpenCount()
    {
        addCard(QStringLiteral("A1"), "12");
        conn().exec(QStringLiteral("INSERT INTO sayimgecici (STOK_KODU, STOK_ADI) VALUES (:K, 'sabit')"), {KeptSheetCode});
        StockCount count(conn());
        count.open();
        QCOMPARE(countRows(conn(), QStringLiteral("sayimgecici")), 2);
        QVERIFY(firstRow(conn(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = 'A1'")).value("YENI_BAKIYE").isNull());
        QVERIFY(!count.isOpen());

        typeCount(count, QStringLiteral("A1"), M("9"));
        QVERIFY(count.isOpen());
        addCard(QStringLiteral("B2"), "3");  // a card made while the count is open
        count.open();
        QCOMPARE(countRows(conn(), QStringLiteral("sayimgecici")), 2);
        const QVariantMap a = firstRow(conn(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(Money::fromString(a.value("YENI_BAKIYE").toString()), M("9"));
        QCOMPARE(Money::fromString(a.value("GIREN_MIKTAR").toString()), M("9"));
        QCOMPARE(Money::fromString(a.value("FARK").toString()), M("3"));

        // Any value but "1" is no open count: the sheet is filled afresh.
        conn().exec(QStringLiteral("UPDATE parametreler SET SAYIMEKSIK = ''"));
        count.open();
        QCOMPARE(countRows(conn(), QStringLiteral("sayimgecici")), 3);
        QCOMPARE(countRows(conn(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = :K"), {KeptSheetCode}), 1);
        QCOMPARE(countRows(conn(), QStringLiteral("sayimgecici"), QStringLiteral("YENI_BAKIYE IS NOT NULL AND STOK_KODU <> :K"),
                           {KeptSheetCode}),
                 0);
    }

    // A count typed on a row that an approval elsewhere has taken away is
    // refused, and the approved count is not opened again for nothing.
    void countOnAnApprovedSheetIsRefused()
    {
        addCard(QStringLiteral("A1"), "12");
        StockCount count(conn());
        count.open();
        const int stale = sheetRow(QStringLiteral("A1"));
        count.approve({QDate(2026, 2, 1), QTime(9, 0), QStringLiteral("X")});
        try {
            count.setCount(stale, QStringLiteral("A1"), M("3"));
            QFAIL("a count on an approved sheet was taken");
        } catch (const kit::DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("Sayım listesi başka bir yerde onaylanıp yenilendi; liste yeniden okunuyor."));
        }
        QVERIFY(!count.isOpen());
    }

    // A count typed on the row of a card another workstation deleted names
    // the card that is gone; nothing is written and no count is opened.
    void countForADeletedCardNamesTheCard()
    {
        addCard(QStringLiteral("A1"), "12");
        addCard(QStringLiteral("B2"), "0");   // a card without movements may be deleted
        StockCount count(conn());
        count.open();
        const int stale = sheetRow(QStringLiteral("B2"));
        StockCards(conn()).remove(QStringLiteral("B2"), 0);
        const QStringList before = snapshot();
        try {
            count.setCount(stale, QStringLiteral("B2"), M("3"));
            QFAIL("a count for a deleted card was taken");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), kit::RecordConflict::Removed);
            QCOMPARE(e.message(), QStringLiteral("B2 Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir."));
        }
        QCOMPARE(snapshot(), before);
        QVERIFY(!count.isOpen());
    }

    // FARK is the distance between book and count, either way round.
    void differenceIsUnsigned_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("difference");
        QTest::newRow("fewer found") << "12" << "9" << "3";
        QTest::newRow("more found") << "4" << "10" << "6";
        QTest::newRow("fewer than booked") << "10" << "4" << "6";
        QTest::newRow("equal") << "5" << "5" << "0";
        QTest::newRow("fraction") << "2.5" << "0.75" << "1.75";
    }
    void differenceIsUnsigned()
    {
        QFETCH(QString, book);
        QFETCH(QString, counted);
        QFETCH(QString, difference);
        addCard(QStringLiteral("A1"), book.toLatin1().constData());
        StockCount count(conn());
        count.open();
        typeCount(count, QStringLiteral("A1"), Money::fromString(counted));
        const QVariantMap row = firstRow(conn(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(Money::fromString(row.value("FARK").toString()), Money::fromString(difference));
        QCOMPARE(Money::fromString(row.value("BAKIYE").toString()), Money::fromString(book));
    }

    // 12 counted at 9, an uncounted card, a shelf typed and one left alone;
    // then a later issue recomputes from the count on.
    void approvalReplacesBookQuantities()
    {
        addCard(QStringLiteral("A1"), "15", "3", QStringLiteral("R1"));
        addCard(QStringLiteral("B2"), "4", "0", QStringLiteral("R2"));
        addCard(QStringLiteral("C3"), "7", "0", QStringLiteral("R3"));
        StockCount count(conn());
        count.open();
        typeCount(count, QStringLiteral("A1"), M("9"));
        count.setShelf(sheetRow(QStringLiteral("A1")), QStringLiteral("Raf 5"));
        typeCount(count, QStringLiteral("C3"), M("7"));
        const qint64 shelved = version(QStringLiteral("A1")), unshelved = version(QStringLiteral("C3"));
        const QString number = count.approve({QDate(2026, 2, 1), QTime(14, 35, 50), QStringLiteral("Ayşe")});

        QCOMPARE(number, QStringLiteral("SYM0007"));
        QCOMPARE(setting("SAYIMREFNO"), QStringLiteral("7"));
        QCOMPARE(setting("SAYIMEKSIK"), QStringLiteral("0"));
        const QVariantMap head = firstRow(conn(), QStringLiteral("sayimust"), QStringLiteral("REFNO = :R"), {number});
        QCOMPARE(head.value("PERSONEL").toString(), QStringLiteral("Ayşe"));
        QCOMPARE(head.value("SAAT").toTime(), QTime(14, 35));

        QCOMPARE(stored(QStringLiteral("A1")), T("9", "0", "9"));
        QCOMPARE(stored(QStringLiteral("B2")), T("0", "0", "0"));  // never counted
        QCOMPARE(stored(QStringLiteral("C3")), T("7", "0", "7"));
        for (const char *code : {"A1", "B2", "C3"}) QCOMPARE(journal(QLatin1String(code)), stored(QLatin1String(code)));
        QCOMPARE(countRows(conn(), QStringLiteral("stok_hareket"), QStringLiteral("SAYIM = 'false' AND ISLEM = 'Sayım'")), 3);
        QCOMPARE(countRows(conn(), QStringLiteral("stok_hareket"), QStringLiteral("SAYIM = 'false' AND ISLEM <> 'Sayım'")), 0);
        const QVariantMap move = firstRow(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'A1' AND SAYIM = 'false'"));
        QCOMPARE(move.value("REFNO").toString(), QStringLiteral("A1"));
        QCOMPARE(move.value("GC").toString(), kind::In);
        QCOMPARE(move.value("ISLEM_KODU").toString(), QStringLiteral("YP"));
        QCOMPARE(move.value("TARIH").toDate(), QDate::currentDate());

        QCOMPARE(firstRow(conn(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'A1'")).value("RAFNO").toString(), QStringLiteral("Raf 5"));
        // A stock card read before the count set its shelf is old now; a
        // count that leaves the shelf as it was moves no version.
        QCOMPARE(version(QStringLiteral("A1")), shelved + 1);
        QCOMPARE(version(QStringLiteral("C3")), unshelved);
        QCOMPARE(firstRow(conn(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'B2'")).value("RAFNO").toString(), QStringLiteral("R2"));

        const QVariantMap a = firstRow(conn(), QStringLiteral("sayimalt"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(a.value("REFNO").toString(), number);
        QCOMPARE(Money::fromString(a.value("BAKIYE").toString()), M("12"));
        QCOMPARE(Money::fromString(a.value("YENI_BAKIYE").toString()), M("9"));
        QCOMPARE(Money::fromString(a.value("FARK").toString()), M("3"));
        QCOMPARE(Money::fromString(a.value("GIREN_MIKTAR").toString()), M("9"));
        const QVariantMap b = firstRow(conn(), QStringLiteral("sayimalt"), QStringLiteral("STOK_KODU = 'B2'"));
        QVERIFY(!b.value("YENI_BAKIYE").isNull());
        QCOMPARE(Money::fromString(b.value("YENI_BAKIYE").toString()), M("0"));
        QCOMPARE(Money::fromString(b.value("FARK").toString()), M("0"));

        // The sheet starts afresh on the new book quantities.
        const QVariantMap sheetA = firstRow(conn(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(Money::fromString(sheetA.value("BAKIYE").toString()), M("9"));
        QVERIFY(sheetA.value("YENI_BAKIYE").isNull());

        // A later issue counts from the count on.
        StockLedger ledger(conn());
        StockMovement out;
        out.date = QDate::currentDate();
        out.refNo = QStringLiteral("V-9");
        out.kind = kind::Out;
        out.operation = operation::Voucher;
        out.code = QStringLiteral("A1");
        out.quantity = M("2");
        ledger.post(out);
        ledger.recomputeTouched();
        QCOMPARE(stored(QStringLiteral("A1")), T("9", "2", "7"));
    }

    // Every earlier movement of a counted code is superseded, whatever its
    // date or the case its code is written in; the code without a card and
    // the row superseded before keep their marks; each card gets one live
    // "Sayım" row and totals equal to its journal.
    void approvalOfAMixedJournal()
    {
        mixedJournal();
        StockCount(conn()).approve({QDate(2026, 2, 1), QTime(9, 0), QStringLiteral("X")});

        QSqlQuery q = conn().exec(QStringLiteral("SELECT STOK_KODU, MIKTAR, SAYIM FROM stok_hareket WHERE ISLEM <> :I ORDER BY SN"),
                                  {operation::Count});
        QStringList marks;
        while (q.next())
            marks << q.value(0).toString() + u' ' + Money::fromString(q.value(1).toString()).toString(0) + u' ' + q.value(2).toString();
        QCOMPARE(marks, QStringList({QStringLiteral("A1 10 true"), QStringLiteral("A1 100 true"), QStringLiteral("a1 4 true"),
                                     QStringLiteral("Z0 5 true"), QStringLiteral("GEÇ 3 true"), QStringLiteral("geç 1 true"),
                                     QStringLiteral("KOD-İ 6 true"), QStringLiteral("KOD-I 2 true"), QStringLiteral("kod-ı 1 true"),
                                     QStringLiteral("YOK-1 9 false")}));
        QSqlQuery c = conn().exec(QStringLiteral("SELECT STOK_KODU, MIKTAR FROM stok_hareket WHERE ISLEM = :I AND SAYIM = 'false' ORDER BY SN"),
                                  {operation::Count});
        QStringList counted;
        while (c.next()) counted << c.value(0).toString() + u' ' + Money::fromString(c.value(1).toString()).toString(0);
        // In name order: Amortisör, Balata Ön, Conta, Far (GEÇ, then kod-ı), İnce Yağ.
        QCOMPARE(counted, QStringList({QStringLiteral("Z0 0"), QStringLiteral("A1 7"), QStringLiteral("BOŞ 0"),
                                       QStringLiteral("GEÇ 0"), QStringLiteral("kod-ı 0"), QStringLiteral("kod-i 6")}));
        QCOMPARE(stored(QStringLiteral("A1")), T("7", "0", "7"));
        QCOMPARE(stored(QStringLiteral("kod-i")), T("6", "0", "6"));
        for (const char *code : {"A1", "BOŞ", "Z0", "GEÇ", "kod-i", "kod-ı"})
            QCOMPARE(journal(QString::fromUtf8(code)), stored(QString::fromUtf8(code)));
    }

    // A failure anywhere in the approval leaves cards, journal, count rows,
    // sheet and counter as they were.
    void failedApprovalLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::newRow("count line") << "sayimalt" << "INSERT";
        QTest::newRow("count movement") << "stok_hareket" << "INSERT";
        QTest::newRow("card totals") << "stok" << "UPDATE";
        QTest::newRow("sheet refill") << "sayimgecici" << "DELETE";
    }
    void failedApprovalLeavesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        addCard(QStringLiteral("A1"), "12");
        addCard(QStringLiteral("B2"), "4");
        StockCount count(conn());
        count.open();
        typeCount(count, QStringLiteral("A1"), M("9"));
        const QStringList before = snapshot();
        failOn(table.toLatin1().constData(), event.toLatin1().constData());
        QVERIFY_THROWS_EXCEPTION(kit::DbError, count.approve({QDate(2026, 2, 1), QTime(9, 0), QStringLiteral("X")}));
        QCOMPARE(snapshot(), before);
    }

    // Per card its latest count; a card already holding a live "Sayım" row
    // (the approval's, or an earlier carry-over's) gets nothing, so running
    // it twice doubles nothing.
    void carryOverTakesEachCardOnce()
    {
        addCard(QStringLiteral("A1"), "0");
        addCard(QStringLiteral("B2"), "0");
        addCard(QStringLiteral("C3"), "0");
        addCard(QStringLiteral("D4"), "2");
        // Two earlier counts, as carried into a period whose journal starts empty.
        const auto line = [&](const char *ref, const char *code, const char *counted) {
            conn().exec(QStringLiteral("INSERT INTO sayimalt (REFNO, STOK_KODU, STOK_ADI, YENI_BAKIYE) VALUES (:R, :K, :A, :Y)"),
                        {QLatin1String(ref), QLatin1String(code), QStringLiteral("ad"), QLatin1String(counted)});
        };
        line("S1", "A1", "5");  // position 1
        line("S1", "B2", "3");  // 2
        line("S1", "C3", "4");  // 3
        line("S2", "A1", "8");  // 4: A1's latest
        line("S2", "C3", "0");  // 5: C3's latest is 0, nothing carried
        line("S2", "GONE", "6");  // 6: its card was deleted since: nothing carried
        // D4 was approved here: its live "Sayım" row keeps it out.
        StockCount count(conn());
        count.open();
        typeCount(count, QStringLiteral("D4"), M("2"));
        count.approve({QDate(2026, 2, 1), QTime(9, 0), QStringLiteral("X")});
        conn().exec(QStringLiteral("DELETE FROM stok_hareket WHERE STOK_KODU <> 'D4'"));
        conn().exec(QStringLiteral("DELETE FROM sayimalt WHERE STOK_KODU <> 'D4' AND REFNO NOT IN ('S1', 'S2')"));
        StockLedger(conn()).recomputeAll();
        const StockTotals d4 = stored(QStringLiteral("D4"));

        QCOMPARE(count.carryOver(), 2);
        QCOMPARE(stored(QStringLiteral("A1")), T("8", "0", "8"));
        QCOMPARE(stored(QStringLiteral("B2")), T("3", "0", "3"));
        QCOMPARE(stored(QStringLiteral("C3")), T("0", "0", "0"));
        QCOMPARE(stored(QStringLiteral("D4")), d4);
        QCOMPARE(countRows(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'GONE'")), 0);
        const QVariantMap a = firstRow(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(a.value("REFNO").toString(), QStringLiteral("SYM_2018_4"));
        QCOMPARE(a.value("TARIH").toDate(), QDate(2017, 12, 30));
        QCOMPARE(a.value("ISLEM").toString(), operation::Count);
        QCOMPARE(a.value("ISLEM_KODU").toString(), QString());

        const QStringList after = snapshot();
        QCOMPARE(count.carryOver(), 0);
        QCOMPARE(snapshot(), after);
    }

    // A card deleted while a count is open leaves the sheet with it: the
    // approval writes no movement under it.
    void deletedCardLeavesTheOpenCount()
    {
        addCard(QStringLiteral("A1"), "0");
        addCard(QStringLiteral("B2"), "0");
        StockCount count(conn());
        count.open();
        typeCount(count, QStringLiteral("B2"), M("3"));
        StockCards(conn()).remove(QStringLiteral("B2"), 0);
        QCOMPARE(countRows(conn(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = 'B2'")), 0);
        count.approve({QDate(2026, 2, 1), QTime(9, 0), QStringLiteral("X")});
        QCOMPARE(countRows(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'B2'")), 0);
        QCOMPARE(countRows(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'A1'")), 1);
    }

    // The count load replaces every balance and the whole journal by the
    // sheet's quantities; a shelf or barcode the sheet does not map stays.
    void countLoadReplacesTheJournal()
    {
        addCard(QStringLiteral("A1"), "12", "2", QStringLiteral("R1"));
        addCard(QStringLiteral("B2"), "4", "0", QStringLiteral("R2"));
        addCard(QStringLiteral("C3"), "6", "0", QStringLiteral("R3"));
        std::vector<CountLoadLine> lines(3);
        lines[0].code = QStringLiteral("A1");
        lines[0].quantity = M("7");
        lines[0].shelf = QStringLiteral("Yeni Raf");
        lines[1].code = QStringLiteral("B2");
        lines[1].quantity = M("0");  // zero: nothing written, yet B2 is reset
        lines[2].code = QStringLiteral("c3");  // the card's code as the column compares it
        lines[2].quantity = M("1.5");
        const qint64 labelled = version(QStringLiteral("A1")), unlabelled = version(QStringLiteral("B2"));
        QCOMPARE(StockCount(conn()).load(lines), 2);
        // A stock card read before the load wrote its shelf is old now; one
        // whose labels the sheet does not map keeps its version.
        QCOMPARE(version(QStringLiteral("A1")), labelled + 1);
        QCOMPARE(version(QStringLiteral("B2")), unlabelled);

        QCOMPARE(stored(QStringLiteral("A1")), T("7", "0", "7"));
        QCOMPARE(stored(QStringLiteral("B2")), T("0", "0", "0"));
        QCOMPARE(stored(QStringLiteral("C3")), T("1.5", "0", "1.5"));
        QCOMPARE(countRows(conn(), QStringLiteral("stok_hareket")), 2);
        const QVariantMap a = firstRow(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(a.value("ACIKLAMA").toString(), QStringLiteral("Excel Stok Sayım Yüklemesi"));
        QCOMPARE(a.value("ISLEM").toString(), operation::Voucher);
        QCOMPARE(a.value("REFNO").toString(), QStringLiteral("SH041"));
        QCOMPARE(firstRow(conn(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'c3'")).value("REFNO").toString(),
                 QStringLiteral("SH042"));
        QCOMPARE(setting("STKHARREFNO"), QStringLiteral("42"));
        const QVariantMap card = firstRow(conn(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(card.value("RAFNO").toString(), QStringLiteral("Yeni Raf"));
        QCOMPARE(card.value("BARKOD").toString(), QStringLiteral("B-A1"));  // barcode not mapped
        QCOMPARE(firstRow(conn(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'B2'")).value("RAFNO").toString(),
                 QStringLiteral("R2"));
    }

    void failedCountLoadLeavesTheOldJournal_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::newRow("movement") << "stok_hareket" << "INSERT";
        QTest::newRow("shelf") << "stok" << "UPDATE";
    }
    void failedCountLoadLeavesTheOldJournal()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        addCard(QStringLiteral("A1"), "12", "2", QStringLiteral("R1"));
        const QStringList before = snapshot();
        failOn(table.toLatin1().constData(), event.toLatin1().constData());
        std::vector<CountLoadLine> lines(1);
        lines[0].code = QStringLiteral("A1");
        lines[0].quantity = M("3");
        lines[0].shelf = QStringLiteral("X");
        QVERIFY_THROWS_EXCEPTION(kit::DbError, StockCount(conn()).load(lines));
        QCOMPARE(snapshot(), before);
    }
};

ARVELON_DB_TEST_MAIN(TestStockCount)
#include "tst_stockcount.moc"
