// The stock list: the search finds what the user typed and nothing else
// (LIKE's own characters taken as typed, a barcode only whole), the computed
// columns, the menu showing the last search again, and the cards and vouchers
// opened from the list: what they store is in the list at once.
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stokform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/stocklistsearch.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using kit::Money;
using stocklist::Column;
using testsupport::MessageRecorder;
using testsupport::typeText;
using testsupport::withModal;

// Lets a Column travel in a QVariant, which the data table needs for addColumn and QFETCH. It has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(stocklist::Column)

class TestStockList : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    // The database belongs to the fixture, so this is usable only between initTestCase() and
    // cleanupTestCase().
    kit::Connection &db() { return fixture.db(); }

    // Goes straight to the table, without the card form, so an open list does not learn of the new
    // row until it reads again. Price 10 and VAT 20 are the same for all cards.
    void addCard(const QString &code, const QString &name, const QString &barcode = {}, const QString &note1 = {},
                 const QString &note2 = {})
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BARKOD, ACIKLAMA_1, ACIKLAMA_2, "
                                 "ISLEM_KODU, BIRIMI, KDV, BIRIMFIYAT, PARA_BIRIMI) "
                                 "VALUES (:K, :K2, :A, :B, :N1, :N2, 'YP', 'Adet', '20', '10', 'TL')"),
                  {code, code, name, barcode, note1, note2});
    }

    // The codes a search lists, in the list's order.
    QStringList found(Column column, const QString &text)
    {
        // Runs the statement without the form, so the search tests judge the SQL and its
        // parameters alone.
        const stocklist::Statement s = stocklist::search(column, text);
        kit::SqlQuery q(&db(), QStringLiteral("q"), s.sql);
        // Parameters are set by position: their order in the list has to be that of the
        // placeholders in the text.
        for (int i = 0; i < s.params.size(); ++i) q.setParam(i, s.params[i]);
        q.open();
        QStringList codes;
        for (q.first(); !q.eof(); q.next()) codes << q.fieldByName(QStringLiteral("STOK_KODU")).asString();
        return codes;
    }

    // Looks in the rows the list form has loaded and does not read them again, so it shows whether
    // the form refreshed itself. It moves the list's cursor to the card when found, and gives an
    // empty string when the card is not listed.
    QString listedName(const QString &code)
    {
        kit::SqlQuery *rows = stoklistefrm->sqlstok;
        return rows->locate(QStringLiteral("STOK_KODU"), code) ? rows->fieldByName(QStringLiteral("STOK_ADI")).asString()
                                                                : QString();
    }

    // The list as the main menu shows it, every card listed, the cursor on `code`.
    Tstoklistefrm *listOn(const QString &code)
    {
        // Opening from the menu brings back the rows of the last search with an empty field. The
        // click then searches for nothing, which lists all cards, so a narrow search left by an
        // earlier test does not reach this one.
        Tstoklistefrm::openFromMenu();
        stoklistefrm->cxButton1->click();
        stoklistefrm->sqlstok->locate(QStringLiteral("STOK_KODU"), code);
        return stoklistefrm;
    }

private slots:
    void initTestCase()
    {
        // start() returns the reason for a failure as text, and an empty text when the database is
        // ready.
        const QString why = fixture.start();
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    void cleanupTestCase()
    {
        // The one list form outlives the tests because close() merely hides it. It goes before the
        // fixture is finished, as its query works on the fixture's database.
        delete stoklistefrm;
        fixture.finish();
    }
    void init()
    {
        // Empties just the cards and the journal. Whatever a test changes in another table, such
        // as the parameters, it has to put back itself.
        fixture.empty({"stok", "stok_hareket"});
        // The barcode of K-02 is the first twelve digits of K-01's thirteen, so a search by part
        // of a barcode would find both cards.
        addCard(QStringLiteral("K-01"), QStringLiteral("KABLO"), QStringLiteral("8690000000012"), QStringLiteral("ön taraf"));
        addCard(QStringLiteral("K-02"), QStringLiteral("Abla Conta"), QStringLiteral("869000000001"), {},
                QStringLiteral("arka taraf sağ"));
        // This code and the next two differ in one character after YAG. If % or _ acted as a
        // wildcard, the search would also list a neighbour.
        addCard(QStringLiteral("YAG%5W"), QStringLiteral("Yağ 5W30"));
        addCard(QStringLiteral("YAG_10"), QStringLiteral("Yağ 10W40"));
        addCard(QStringLiteral("YAGX10"), QStringLiteral("Yağ X10"));
        addCard(QStringLiteral("S'01"), QStringLiteral("Sürücü'nün Paspası"));
        addCard(QStringLiteral("T\\01"), QStringLiteral("Tampon \\ Ön"));
        addCard(QStringLiteral("Z!01"), QStringLiteral("Zincir! Kar"));
    }

    void searchFinds_data()
    {
        QTest::addColumn<Column>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");   // in name order
        // The order is by name and not by code: Abla Conta comes before KABLO, hence K-02 before
        // K-01.
        const QStringList all{"K-02", "K-01", "S'01", "T\\01", "YAG_10", "YAG%5W", "YAGX10", "Z!01"};
        QTest::newRow("nothing typed: every card by name") << Column::Code << "" << all;
        // Found at the start of "Abla" and in the middle of "KABLO", in either case of letters.
        QTest::newRow("name anywhere, any letter case") << Column::Name << "ab" << QStringList{"K-02", "K-01"};
        QTest::newRow("Turkish case rule") << Column::Name << "SÜRÜCÜ" << QStringList{"S'01"};
        // As a wildcard the sign would match all eight cards; taken as typed, it is in one code.
        QTest::newRow("code with %") << Column::Code << "%" << QStringList{"YAG%5W"};
        // As a wildcard, _ would also accept the X of YAGX10.
        QTest::newRow("code with _") << Column::Code << "G_1" << QStringList{"YAG_10"};
        QTest::newRow("apostrophe") << Column::Name << "'nün" << QStringList{"S'01"};
        // In C++ source the doubled backslash is one character, so the text searched for is T, a
        // backslash and 0.
        QTest::newRow("backslash") << Column::Code << "T\\0" << QStringList{"T\\01"};
        QTest::newRow("backslash in a name") << Column::Name << "\\" << QStringList{"T\\01"};
        // The exclamation mark is covered because it is a common escape character for LIKE; typed
        // by the user it has to be found as itself.
        QTest::newRow("exclamation mark") << Column::Name << "r! K" << QStringList{"Z!01"};
        // K-01's longer barcode begins with the same twelve digits and must not be listed.
        QTest::newRow("barcode only whole") << Column::Barcode << "869000000001" << QStringList{"K-02"};
        // Eleven digits that begin both barcodes, and still no result.
        QTest::newRow("part of a barcode finds nothing") << Column::Barcode << "86900000000" << QStringList{};
        QTest::newRow("first description line") << Column::Description << "ön" << QStringList{"K-01"};
        QTest::newRow("second description line") << Column::Description << "sağ" << QStringList{"K-02"};
        // The word stands in the first line of K-01 and the second line of K-02, so both lines
        // have to be searched at once.
        QTest::newRow("either description line") << Column::Description << "taraf" << QStringList{"K-02", "K-01"};
        QTest::newRow("nothing matches") << Column::Make << "Bosch" << QStringList{};
    }
    void searchFinds()
    {
        QFETCH(Column, column);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QCOMPARE(found(column, text), codes);
    }

    void computedColumns()
    {
        // With these values the stock is worth 3 x 10 = 30, the price with VAT is 10 x 1.20 = 12,
        // and the cost of the stock is 3 x 7.5 = 22.5.
        db().exec(QStringLiteral("UPDATE stok SET BAKIYE = 3, BIRIMFIYAT = 10, MALIYET = '7.5', KDV = 20 WHERE STOK_KODU = 'K-01'"));
        // An empty text means no condition, so the statement can run here without setting
        // parameters.
        kit::SqlQuery q(&db(), QStringLiteral("q"), stocklist::search(Column::Code, QString()).sql);
        q.open();
        QVERIFY(q.locate(QStringLiteral("STOK_KODU"), QStringLiteral("K-01")));
        QCOMPARE(q.fieldByName(QStringLiteral("Toplam_Degeri")).asMoney(), Money(30));
        QCOMPARE(q.fieldByName(QStringLiteral("KdvliFiyat")).asMoney(), Money(12));
        QCOMPARE(q.fieldByName(QStringLiteral("Toplam_Maliyet")).asMoney(), Money::fromString(u"22.5"));
    }

    // The menu shows the rows of the last search again, with an empty search field.
    void menuShowsTheLastSearch()
    {
        Tstoklistefrm::openFromMenu();
        Tstoklistefrm *f = stoklistefrm;
        // The eight cards of init(): with no search made yet, the list opens on everything.
        QCOMPARE(f->sqlstok->recordCount(), 8);
        f->cxComboBox1->setCurrentIndex(int(Column::Name));
        typeText(f->cxTextEdit1, QStringLiteral("ab"));
        QTest::keyClick(f->cxTextEdit1, Qt::Key_Return);
        QCOMPARE(f->sqlstok->recordCount(), 2);
        QCOMPARE(f->Label2->text(), QStringLiteral("2 Kayıt Bulundu"));
        f->close();
        QVERIFY(!f->isVisible());

        // Added while the list is hidden, with "ab" in its name. If the menu merely showed the old
        // rows the count would stay at 2; it becomes 3 because the last search is run again.
        addCard(QStringLiteral("K-03"), QStringLiteral("Kablo Ucu"));
        Tstoklistefrm::openFromMenu();
        QCOMPARE(stoklistefrm, f);   // the one list, hidden and shown again
        QVERIFY(f->isVisible());
        QCOMPARE(f->sqlstok->recordCount(), 3);
        // The field is empty although the rows are still narrowed by "ab", so the text shown does
        // not tell which search is in force.
        QVERIFY(f->cxTextEdit1->text().isEmpty());
        f->close();
    }

    // F3 opens the stored card of the current row; what the card saves is in
    // the list before the card is closed.
    void f3ReopensTheCardAndTheListFollowsItsSave()
    {
        Tstoklistefrm *f = listOn(QStringLiteral("K-01"));
        QString shownCode, listedWhileOpen;
        // The key press opens the card as a modal dialog and does not return until it is closed.
        // The second function works on the card in the meantime, so it has to close it at its end.
        const bool ok = withModal([&] { QTest::keyClick(f->cxGrid1->view(), Qt::Key_F3); },
                                  [&](QWidget *w) {
                                      auto *card = qobject_cast<Tstokfrm *>(w);
                                      QVERIFY(card);
                                      QCOMPARE(card->kayitdurum, QStringLiteral("Eski"));
                                      QCOMPARE(card->formdurum, 1);
                                      shownCode = card->cxDBTextEdit1->text();
                                      typeText(card->cxDBTextEdit2, QStringLiteral("Kablo Şeridi"));
                                      card->RzBitBtn1->click();
                                      // Taken between saving and closing. Reading it after the
                                      // dialog would not tell a refresh on save from one on close.
                                      listedWhileOpen = listedName(QStringLiteral("K-01"));
                                      card->RzBitBtn4->click();
                                  });
        QVERIFY(ok);
        QCOMPARE(shownCode, QStringLiteral("K-01"));
        QCOMPARE(listedWhileOpen, QStringLiteral("Kablo Şeridi"));
        // The list agreeing is not enough: the name must also have reached the table.
        QCOMPARE(db().scalar(QStringLiteral("SELECT STOK_ADI FROM stok WHERE STOK_KODU = 'K-01'")).toString(),
                 QStringLiteral("Kablo Şeridi"));
        // The cursor stays on the card after the list is read again.
        QCOMPARE(f->currentCode(), QStringLiteral("K-01"));
        f->close();
    }

    // "Yeni" starts a card with the list's presets; once saved it is listed.
    void newCardFromTheList()
    {
        // The cards of init() carry TL, so EUR in the new card can come only from the parameters.
        db().exec(QStringLiteral("UPDATE parametreler SET PARA_BIRIMI = 'EUR'"));
        // The parameter table is held open, and the UPDATE went past it; without reopening, the
        // form would still read the old currency.
        TDataModule1::reopen(DataModule1->parametreler);
        Tstoklistefrm *f = listOn(QStringLiteral("K-01"));
        // Collects the messages shown from here on. A save that was refused with a message is then
        // reported by its text further down.
        MessageRecorder said;
        const bool ok = withModal([&] { QTest::keyClick(f->cxGrid1->view(), Qt::Key_F2); },
                                  [&](QWidget *w) {
                                      auto *card = qobject_cast<Tstokfrm *>(w);
                                      QVERIFY(card);
                                      // Reads from the card's own record and not from its
                                      // controls, so the presets are checked as they would be
                                      // stored.
                                      const auto field = [card](const char *name) {
                                          return card->hafizastok->fieldByName(QLatin1String(name));
                                      };
                                      QCOMPARE(card->kayitdurum, QStringLiteral("Yeni"));
                                      QCOMPARE(card->formdurum, 1);
                                      QCOMPARE(field("KDV").asMoney(), Money(18));
                                      QCOMPARE(field("PARA_BIRIMI").asString(), QStringLiteral("EUR"));
                                      QCOMPARE(field("BIRIMI").asString(), QStringLiteral("Adet"));
                                      typeText(card->cxDBTextEdit1, QStringLiteral("F-99"));
                                      typeText(card->cxDBTextEdit2, QStringLiteral("Fren Hortumu"));
                                      typeText(card->cxDBLookupComboBox1, QStringLiteral("YP"));
                                      card->RzBitBtn1->click();
                                      card->RzBitBtn4->click();
                                  });
        QVERIFY(ok);
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'\n')));
        QCOMPARE(listedName(QStringLiteral("F-99")), QStringLiteral("Fren Hortumu"));
        // init() does not reset the parameters, so TL is put back and read again here for the
        // tests that follow.
        db().exec(QStringLiteral("UPDATE parametreler SET PARA_BIRIMI = 'TL'"));
        TDataModule1::reopen(DataModule1->parametreler);
        f->close();
    }

    // The voucher of the current card; the list shows its new balance. On an
    // empty list there is no card to open it for.
    void voucherFromTheList()
    {
        Tstoklistefrm *f = listOn(QStringLiteral("K-02"));
        QVERIFY(f->RzBitBtn3->isEnabled());
        const bool ok = withModal([&] { f->RzBitBtn3->click(); },
                                  [&](QWidget *w) {
                                      auto *v = qobject_cast<Tstkhareketfrm *>(w);
                                      QVERIFY(v);
                                      QCOMPARE(v->formdurum, QStringLiteral("Liste"));
                                      QCOMPARE(v->cxTextEdit3->text(), QStringLiteral("K-02"));
                                      // Quantity 5 on a card without movements, so the new balance
                                      // is 5 as well.
                                      v->cxCalcEdit1->setText(QStringLiteral("5"));
                                      v->RzBitBtn1->click();
                                  });
        QVERIFY(ok);
        // Finds the card again before reading it, so the check does not depend on where the cursor
        // stands after the refresh.
        QVERIFY(f->sqlstok->locate(QStringLiteral("STOK_KODU"), QStringLiteral("K-02")));
        QCOMPARE(f->sqlstok->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(5));

        // None of the cards has a make, so this search is certain to leave the list empty.
        f->cxComboBox1->setCurrentIndex(int(Column::Make));
        f->cxTextEdit1->setText(QStringLiteral("yok böyle bir marka"));
        f->cxButton1->click();
        QVERIFY(f->sqlstok->isEmpty());
        // Without a current row there is no code to hand to the voucher or the card, so both
        // buttons are off.
        QVERIFY(!f->RzBitBtn3->isEnabled());
        QVERIFY(!f->RzBitBtn2->isEnabled());
        f->close();
    }

    // The export dialog writes this list's grid for its three codes.
    void exportCodesReachTheGrid()
    {
        // The form has to exist first, since the grid compared below is its own.
        Tstoklistefrm *f = listOn(QStringLiteral("K-01"));
        for (int code : {17, 18, 19}) {
            // The result may be empty for a code that is not known, which is why it is checked
            // before its grid name is used.
            const auto entry = Tgonderyolfrm::exportCode(code);
            QVERIFY(entry);
            // Compares the pointer, so a grid of the same name on another form would not pass.
            QCOMPARE(Tgonderyolfrm::registeredGrid(entry->gridName), f->cxGrid1);
        }
        f->close();
    }

    // The print reads the rows the grid shows, under the shipped template.
    void printShowsTheListedRows()
    {
        Tstoklistefrm *f = listOn(QStringLiteral("K-01"));
        // A filter of the grid, not a search: the query behind it still holds all eight cards. A
        // print that took its rows from the query would include KABLO.
        f->cxGrid1->setColumnFilter(QStringLiteral("STOK_ADI"), QStringLiteral("Yağ"));
        f->loadListReport();
        QStringList texts;
        for (const auto &page : f->frxReport1->prepare().pages) texts += page.texts();
        const QString all = texts.join(u'\n');
        // On failure the whole printed text is shown, which tells an empty print from a changed
        // heading.
        QVERIFY2(all.contains(QStringLiteral("STOK LİSTESİ")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("Yağ 10W40")));
        QVERIFY(all.contains(QStringLiteral("Yağ X10")));
        QVERIFY(!all.contains(QStringLiteral("KABLO")));
        // The total counts the filtered rows, the three whose name contains "Yağ", and not the
        // eight that were loaded.
        QVERIFY(all.contains(QStringLiteral("TOPLAM (3 kalem)")));
        f->close();
    }
};

ARVELON_DB_TEST_MAIN(TestStockList)
#include "tst_stocklist.moc"
