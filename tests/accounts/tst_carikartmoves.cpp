// The customer card's movement list: its columns, the running balance in
// date order and under the "İşlem Türü" filter, due dates, colours, the
// footer and the list's export; "Düzenle" on its rows, also on a posting
// another workstation saved again after the list was read.
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "cashbank/postings.h"
#include "collections/forms/collectionopeners.h"
#include "collections/forms/moneyform.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

class TestCariKartMoves : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;

    kit::Connection &db() { return fixture.db(); }

    static QStringList column(const kit::Grid &g, const QString &field)
    {
        QStringList out;
        for (int r : g.orderedRows()) out << g.displayText(r, field);
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(fixture.start().isEmpty(), "database"); }
    void cleanupTestCase() { fixture.finish(); }

    void movementsWithRunningBalance()
    {
        fixture.empty({"hesaphareket"});
        // Two rows of one day keep the order they were written in; an empty
        // amount adds nothing.
        db().runScript(QStringLiteral(
            "INSERT INTO hesaphareket (HESAPREFNO, TARIH, SAAT, ISLEMTURU, DURUM, BORC, ALACAK, BAKIYE, VADETARIHI) VALUES "
            "('M1', '2026-01-05', '10:00', 'Satış Faturası', 'B', 1500, 0, 1500, '2026-02-05'),"
            "('M1', '2026-01-05', '11:00', 'Tahsilat', 'A', 0, 30, -30, '1899-12-30'),"
            "('M1', '2026-01-03', '09:00', 'Borç Dekont', 'B', 20, 0, 20, '1899-12-30'),"
            "('M1', '2026-01-10', '12:00', 'Tahsilat', 'A', 0, 50, NULL, '1899-12-30'),"
            "('M2', '2026-01-04', '12:00', 'Tahsilat', 'A', 0, 70, -70, '1899-12-30');"));
        auto card = std::make_unique<TCariKart_Frm>();
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        moves->close();
        moves->setSql(QStringLiteral("Select * from hesaphareket\nWhere HESAPREFNO=:HESAPREFNO\norder by TARIH,SN"));
        moves->setParam(QStringLiteral("HESAPREFNO"), QStringLiteral("M1"));
        moves->open();
        kit::Grid &g = *card->hesaphareketgrid;

        QStringList captions;
        for (const QString &f : g.visibleColumns()) captions << g.caption(f);
        QCOMPARE(captions, (QStringList{"SIRANO", "Durum", "Tarih", "Vade", "İşlem Türü", "Ödeme", "İşlem No", "Plaka",
                                        "Açıklama", "Borç", "Alacak", "TotalBakiye", "Column2", "SAAT"}));
        QCOMPARE(g.model()->headerData(g.model()->columnOf(QStringLiteral("TotalBakiye")), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString());
        QVERIFY(!g.columns().contains(QStringLiteral("BAKIYE")));   // not even in the column chooser
        // The row buttons sit in their own column, wherever the opened fields put it.
        const auto delegateOf = [&g](const char *f) {
            return g.view()->itemDelegateForColumn(g.model()->columnOf(QString::fromLatin1(f)));
        };
        QVERIFY(qobject_cast<kit::ButtonColumn *>(delegateOf("Column2")));
        QVERIFY(!delegateOf("ISLEMTURU"));

        QCOMPARE(column(g, QStringLiteral("SIRANO")), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(column(g, QStringLiteral("ISLEMTURU")),
                 (QStringList{"Borç Dekont", "Satış Faturası", "Tahsilat", "Tahsilat"}));
        QCOMPARE(column(g, QStringLiteral("TotalBakiye")), (QStringList{"20,00", "1520,00", "1490,00", "1490,00"}));
        QCOMPARE(column(g, QStringLiteral("Column1")), (QStringList{"20,00", "1.520,00", "1.490,00", "1.490,00"}));
        QCOMPARE(column(g, QStringLiteral("VADETARIHI")), (QStringList{"", "05.02.2026", "", ""}));
        QCOMPARE(g.summaryText(QStringLiteral("BORC")), QStringLiteral("1.520,00 TL"));
        const int durum = g.model()->columnOf(QStringLiteral("DURUM"));
        QCOMPARE(g.model()->index(0, durum).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 205, 102));
        QCOMPARE(g.model()->index(2, durum).data(Qt::ForegroundRole).value<QColor>(), QColor(205, 102, 0));

        // Only the kind of posting filters, and the balance follows the rows shown.
        QVERIFY(g.isColumnFilterable(QStringLiteral("ISLEMTURU")));
        QVERIFY(!g.isColumnFilterable(QStringLiteral("ACIKLAMA")));
        g.setColumnFilter(QStringLiteral("ISLEMTURU"), QStringLiteral("tahsilat"));
        QCOMPARE(moves->recordCount(), 2);
        QCOMPARE(column(g, QStringLiteral("TotalBakiye")), (QStringList{"-30,00", "-30,00"}));
        QCOMPARE(column(g, QStringLiteral("SIRANO")), (QStringList{"1", "2"}));
        g.clearFilters();

        // The date order stays: a header click does not sort.
        emit g.header()->sectionClicked(g.model()->columnOf(QStringLiteral("BORC")));
        QCOMPARE(g.sortField(), QString());
        QCOMPARE(column(g, QStringLiteral("SIRANO")).size(), 4);
        QVERIFY(g.layoutFilePath().endsWith(QStringLiteral("INI/hesaphareketgrid.INI")));
        QCOMPARE(Tgonderyolfrm::registeredGrid(Tgonderyolfrm::exportCode(14)->gridName), &g);
    }

    // "Düzenle" on a sales or purchase invoice row hands the invoice, by its
    // number, to the one reopen; on a warranty invoice or an invoice for
    // services bought it does nothing.
    void invoiceRowsReopen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("sales") << QStringLiteral("Satış Faturası") << true;
        QTest::newRow("purchase") << QStringLiteral("Alış Faturası") << true;
        QTest::newRow("warranty") << QStringLiteral("Garanti Faturası") << false;
        QTest::newRow("services bought") << QStringLiteral("Hizmet Faturası") << false;
    }
    void invoiceRowsReopen()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reopens);
        fixture.empty({"hesaphareket"});
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAPREFNO, HESAP_KODU, TARIH, ISLEMTURU, ISLEMNO, DURUM, BORC, "
                                 "BAKIYE) VALUES ('M1', 'M1', '2026-01-05', :K, 'F-1', 'B', 10, 10)"),
                  {kind});
        auto card = std::make_unique<TCariKart_Frm>();
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        moves->close();
        moves->setSql(QStringLiteral("Select * from hesaphareket\nWhere HESAPREFNO=:HESAPREFNO\norder by TARIH,SN"));
        moves->setParam(QStringLiteral("HESAPREFNO"), QStringLiteral("M1"));
        moves->open();
        QStringList handed;
        TCariKart_Frm::registerInvoiceReopener([&](TCariKart_Frm &, const QString &k, const QString &no) { handed << k << no; });
        card->hesaphareketgridDblClick(0);
        TCariKart_Frm::registerInvoiceReopener({});
        QCOMPARE(handed, reopens ? (QStringList{kind, QStringLiteral("F-1")}) : QStringList());
        // The button does what the double-click does.
        handed.clear();
        TCariKart_Frm::registerInvoiceReopener([&](TCariKart_Frm &, const QString &k, const QString &no) { handed << k << no; });
        card->hesaphareketgridColumn2PropertiesButtonClick(0, 0);
        TCariKart_Frm::registerInvoiceReopener({});
        QCOMPARE(handed, reopens ? (QStringList{kind, QStringLiteral("F-1")}) : QStringList());
    }

    // "Düzenle" on a collection or a note opens its window on the posting as
    // it is stored now, not as the list read it: a save made on another
    // workstation after the list was read is in the window, with its version.
    void postingRowsOpenAsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("collection") << cashbank::ledger::family::Collection;
        QTest::newRow("note") << cashbank::ledger::family::DebitNote;
    }
    void postingRowsOpenAsStored()
    {
        QFETCH(QString, kind);
        fixture.empty({"hesaphareket"});
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAPREFNO, HESAP_KODU, TARIH, ISLEMTURU, ISLEMNO, DURUM, ALACAK, "
                                 "BAKIYE, ACIKLAMA) VALUES ('M1', 'M1', '2026-01-05', :K, 'T-1', 'A', 10, -10, 'ilk')"),
                  {kind});
        auto card = std::make_unique<TCariKart_Frm>();
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        moves->close();
        moves->setSql(QStringLiteral("Select * from hesaphareket\nWhere HESAPREFNO=:HESAPREFNO\norder by TARIH,SN"));
        moves->setParam(QStringLiteral("HESAPREFNO"), QStringLiteral("M1"));
        moves->open();
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            b.conn.exec(QStringLiteral("UPDATE hesaphareket SET ACIKLAMA = 'sonra', SURUM = 4"));
        }
        std::optional<collections::Movement> opened;
        TCariKart_Frm::PostingWindows windows;
        windows.money = [&](TCariKart_Frm &, bool, const std::optional<collections::Movement> &m) { opened = m; };
        windows.note = [&](TCariKart_Frm &, int, const std::optional<collections::Movement> &m) { opened = m; };
        TCariKart_Frm::registerPostingWindows(windows);
        card->hesaphareketgridDblClick(0);
        TCariKart_Frm::registerPostingWindows({});
        QVERIFY(opened);
        QCOMPARE(opened->note, QStringLiteral("sonra"));
        QCOMPARE(opened->version, qint64(4));
    }

    // Another workstation saves a collection again after this card's list
    // was read: the save writes the posting's rows anew, under a new SN.
    // "Düzenle" on the old row opens the collection window at once on the
    // posting as stored now, found by its number and kind, and its save
    // goes through.
    void postingSavedElsewhereOpensAtOnce()
    {
        fixture.empty({"hesaphareket", "hesapkart", "kasa", "kasahareket", "bankahareket", "serviskart"});
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('M1', 'M1', 'Ayşe Çınar')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa')"));
        collections::MoneyPosting p;
        p.date = QDate::currentDate();
        p.time = QTime(10, 0);
        p.accountCode = QStringLiteral("M1");
        p.accountName = QStringLiteral("Ayşe Çınar");
        p.note = QStringLiteral("ilk");
        p.box = QStringLiteral("K1");
        p.boxName = QStringLiteral("Merkez Kasa");
        p.cash = kit::Money(100);
        p.editedNumber = collections::saveMoneyPosting(db(), p);
        const int listedSn = db().scalar(QStringLiteral("SELECT SN FROM hesaphareket")).toInt();

        kit::SqlQuery *customers = DataModule1->sqlhesap;
        customers->close();
        customers->setSql(QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI"));
        customers->open();
        QVERIFY(customers->locate(QStringLiteral("HESAP_KODU"), QStringLiteral("M1")));
        std::unique_ptr<TCariKart_Frm> card(accounts::prepareCard(accounts::CardOpener::CustomerGrid));
        QVERIFY(card);
        card->show();
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 1);
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            p.version = collections::readMovement(b.conn, listedSn)->version;
            p.note = QStringLiteral("ikinci");
            p.cash = kit::Money(150);
            collections::saveMoneyPosting(b.conn, p, listedSn);
        }
        const int newSn = db().scalar(QStringLiteral("SELECT SN FROM hesaphareket")).toInt();
        QVERIFY(newSn != listedSn);

        registerCollectionOpeners();
        testsupport::MessageRecorder messages(QMessageBox::No);   // no receipt
        bool shown = false;
        int editedSn = 0;
        QString note;
        // The window must open at all: before, the row read by the list's SN
        // was gone and the click only read the list again.
        QVERIFY(testsupport::withModal([&] { card->hesaphareketgridDblClick(0); }, [&](QWidget *w) {
            shown = true;
            auto *f = qobject_cast<collections::MoneyForm *>(w);
            QVERIFY(f);
            editedSn = f->editedSn;
            note = f->cxMemo1->toPlainText();
            f->cxMemo1->setPlainText(QStringLiteral("üçüncü"));
            f->RzBitBtn2->click();
        }));
        QVERIFY(shown);
        QCOMPARE(editedSn, newSn);
        QCOMPARE(note, QStringLiteral("ikinci"));
        for (const kit::Msg::Record &r : messages.records())
            QVERIFY2(r.icon != QMessageBox::Warning && r.icon != QMessageBox::Critical, qPrintable(r.text));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM hesaphareket WHERE ISLEMNO = :N AND ALACAK = 150 "
                                            "AND ACIKLAMA LIKE 'üçüncü%'"),
                             {p.editedNumber})
                     .toInt(),
                 1);
    }
};

ARVELON_DB_TEST_MAIN(TestCariKartMoves)
#include "tst_carikartmoves.moc"
