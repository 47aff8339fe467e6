// The editor of a supplier's invoice as the clerk uses it: a code or a
// barcode typed into a line, an unknown code that offers a new card, the
// rates of a new invoice, the function keys, and "Kaydet" with the payment
// dialog, saved again, reopened from the list, saved and cancelled there,
// for goods and for services bought.
#include "accounts/forms/hesapsecfrm.h"
#include "collections/forms/mavufaturatediyeform.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "sales/amountdiscount.h"
#include "sales/forms/invoiceformparts.h"
#include "sales/forms/mavualisfaturaform.h"
#include "sales/forms/mavuhizmetfaturaform.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/invoicereopen.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stokform.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using kit::Money;
using sales::PurchaseEditor;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

namespace {

Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

} // namespace

class TestPurchaseEditor : public QObject {
    Q_OBJECT
    SalesFixture fx;
    QPointer<PurchaseEditor> f;

    kit::Connection &db() { return fx.db(); }
    int rows(const char *table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where)).toInt();
    }
    kit::Field line(const char *n) { return f->faturahafiza->fieldByName(QString::fromLatin1(n)); }
    kit::Field header(const char *n) { return f->faturaust->fieldByName(QString::fromLatin1(n)); }

    // The editor as the menu opens it, shown (not modally).
    void open(bool goods)
    {
        f = goods ? static_cast<PurchaseEditor *>(Tmavualisfaturafrm::createNew()) : Tmavuhizmetfaturafrm::createNew();
        QVERIFY(f);
        f->show();
        QCoreApplication::processEvents();
    }
    // What the user does in a cell: the grid writes the text and posts it;
    // the editor's follow-up runs once the grid is done.
    void typeCell(int row, const char *field, const QString &text)
    {
        kit::GridModel *model = f->afaturagrid->model();
        QVERIFY(model->setData(
            model->index(f->afaturagrid->lineOfDatasetRow(row), model->columnOf(QString::fromLatin1(field))), text,
            Qt::EditRole));
        QCoreApplication::processEvents();
    }
    void newLine()
    {
        f->faturahafiza->append();
        f->faturahafiza->post();
    }
    void keyPress(QWidget *w, int key, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(w, &e);
        QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(w, &r);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        fx.setSetting("SATIS_KODU", QStringLiteral("Barkod"));
        fx.setSetting("MALIYETGUNCELLE", QStringLiteral("True"));
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VADE, BAKIYE, DURUM) "
                                 "VALUES ('T1', 'T1', 'Yedek Parça A.Ş.', 30, -500, 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa')"));
    }
    void cleanupTestCase() { fx.close(); }

    void init()
    {
        for (const char *t : {"stok", "kur_tablo", "fatura_ust", "fatura_alt", "stok_hareket", "stokmaliyettablo",
                              "hesaphareket", "kasahareket"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("UPDATE hesapkart SET BORC_TOPLAM = 0, ALACAK_TOPLAM = 500, BAKIYE = -500"));
        fx.setRates("30", "35");
        // The test cards' cost price is 60.
        fx.addCard({"FR-100", "Fren Balatası", "8690000000017", "TL", "100", "20"});
        fx.addCard({"YG-1", "Motor Yağı", "8690000000024", "Dolar", "10", "20"});
    }
    void cleanup()
    {
        if (f) {
            f->kayitdurum = QStringLiteral("Eski");
            f->close();
        }
        QCoreApplication::processEvents();
    }

    // ---------------------------------------------------------------- lines

    // A code or barcode typed: the card's texts, its cost price in its
    // currency, the VAT choice of the invoice ("Dahil" from the menu).
    void knownCard_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<Money>("total");
        QTest::newRow("code, lira") << "STOKKODU" << "fr-100" << "TL" << m("60");
        QTest::newRow("barcode, dollars") << "BARKOD" << "8690000000024" << "Dolar" << m("1800");
    }
    void knownCard()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        open(true);
        newLine();
        typeCell(0, qPrintable(field), text);
        QCOMPARE(line("MIKTAR").asMoney(), Money(1));
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money(60));
        QCOMPARE(line("DAHILMI").asString(), QStringLiteral("X"));
        QTEST(line("PARA_BIRIMI").asString(), "currency");
        QTEST(line("SATIRTOPLAMIYTL").asMoney(), "total");
        QTEST(header("GENELTOPLAM").asMoney(), "total");
        QVERIFY(!line("STOKCINSI").asString().isEmpty());
        if (field == QLatin1String("STOKKODU")) QCOMPARE(line("STOKKODU").asString(), QStringLiteral("FR-100"));
    }

    // An unknown code asks; No keeps the typed code, Yes opens a new card
    // with the code, and the line takes the card once it is there.
    void unknownCodeOffersANewCard()
    {
        open(true);
        newLine();
        MessageRecorder messages;
        messages.answerNext(QMessageBox::No);
        typeCell(0, "STOKKODU", QStringLiteral("YENI-1"));
        QCOMPARE(messages.last().text, QStringLiteral("YENI-1 Kodlu Malzeme Bulunamadı\rTanımlamak İstermisiniz"));
        QCOMPARE(line("STOKKODU").asString(), QStringLiteral("YENI-1"));
        QCOMPARE(line("STOKCINSI").asString(), QString());
        // The same code typed again changes nothing and asks nothing; an
        // emptied code asks nothing either.
        typeCell(0, "STOKKODU", QStringLiteral("YENI-1"));
        typeCell(0, "STOKKODU", QString());
        QCOMPARE(messages.count(), 1);

        messages.answerNext(QMessageBox::Yes);
        QString preset;
        QVERIFY(testsupport::withModal([this] { typeCell(0, "STOKKODU", QStringLiteral("YENI-1")); },
                                       [&](QWidget *w) {
                                           auto *card = qobject_cast<Tstokfrm *>(w);
                                           QVERIFY(card);
                                           preset = card->hafizastok->fieldByName(QStringLiteral("STOK_KODU")).asString();
                                           // The clerk saves the card.
                                           fx.addCard({"YENI-1", "Yeni Parça", "", "TL", "80", "20"});
                                           testsupport::closeWindow(w);
                                       }));
        QCOMPARE(preset, QStringLiteral("YENI-1"));
        QCOMPARE(line("STOKCINSI").asString(), QStringLiteral("Yeni Parça"));
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money(60));

        // A card not saved leaves a line to start again.
        messages.answerNext(QMessageBox::Yes);
        QVERIFY(testsupport::withModal([this] { typeCell(0, "STOKKODU", QStringLiteral("YOK-2")); },
                                       [](QWidget *w) { testsupport::closeWindow(w); }));
        QCOMPARE(line("STOKKODU").asString(), QString());
        QCOMPARE(line("KDV").asMoney(), Money(20));
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money());
    }

    // A new invoice converts its foreign lines at once: the menu's and "Yeni"'s rates are the latest.
    void newInvoicesTakeTheLatestRates()
    {
        open(false);
        QCOMPARE(header("KDVDH").asString(), QStringLiteral("Hariç"));
        f->cxButton3->click();
        QCOMPARE(header("DOLAR_KUR").asMoney(), Money(30));
        QCOMPARE(header("EURO_KUR").asMoney(), Money(35));
        QCOMPARE(header("KDVDH").asString(), QStringLiteral("Hariç"));
        QCOMPARE(header("ODEME").asString(), QStringLiteral("Açık Fatura"));
        newLine();
        typeCell(0, "BARKOD", QStringLiteral("8690000000024"));
        QCOMPARE(line("BIRIMFIYATIYTL").asMoney(), Money(1800));
    }

    // What the part picker, the price picker and the amount discount hand
    // this editor under its own codes.
    void pickersAndDiscount()
    {
        db().exec(QStringLiteral("UPDATE stok SET RAFNO = 'A-3' WHERE STOK_KODU = 'FR-100'"));
        open(true);
        // The part picker adds the card as a line: its cost price, cost and shelf.
        QVERIFY(testsupport::withModal([this] { f->afaturagridayarSTOKKODUPropertiesButtonClick(); },
                                       [](QWidget *w) {
                                           auto *picker = qobject_cast<Tparcasecfrm *>(w);
                                           QVERIFY(picker);
                                           QVERIFY(picker->sqlstok->locate(QStringLiteral("STOK_KODU"),
                                                                           QStringLiteral("FR-100")));
                                           picker->RzBitBtn1->click();
                                       }));
        QCOMPARE(f->faturahafiza->recordCount(), 1);
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money(60));
        QCOMPARE(line("MALIYET").asMoney(), Money(60));
        QCOMPARE(line("RAFNO").asString(), QStringLiteral("A-3"));
        QCOMPARE(line("DAHILMI").asString(), QStringLiteral("X"));

        // "Hariç" for every line, 10 items, ÖTV 50: 600 + 120 VAT + 50.
        f->cxDBComboBox2->setCurrentIndex(f->cxDBComboBox2->findText(QStringLiteral("Hariç")));
        Q_EMIT f->cxDBComboBox2->activated(f->cxDBComboBox2->currentIndex());
        typeCell(0, "MIKTAR", QStringLiteral("10"));
        f->faturaust->edit();
        header("OTVTUTAR").setValue(QVariant::fromValue(Money(50)));
        header("ISKYUZDE").setValue(QVariant::fromValue(Money(5)));
        f->faturaust->post();
        f->hesapla();
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(770));

        // A price chosen: the line takes it, and every line the header's discount again.
        QVERIFY(testsupport::withModal([this] { f->afaturagridayarBIRIMFIYATIPropertiesButtonClick(); },
                                       [](QWidget *w) { qobject_cast<Tstokfiyatfrm *>(w)->RzBitBtn3->click(); }));
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money(100));
        QCOMPARE(line("ISK1").asMoney(), Money(5));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(1190));   // 950 + 190 + 50

        // 120 off a grand total of 1190: the ÖTV is not discounted, the lines take 1070.
        const sales::AmountDiscountTarget *target = sales::amountDiscountTarget(QStringLiteral("af"));
        QVERIFY(target);
        QCOMPARE(sales::applyAmountDiscount(*target, Money(120), header("GENELTOPLAM").asMoney()), QString());
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(1070));
        QCOMPARE(header("OTVTUTAR").asMoney(), Money(50));
    }

    // Beside "K.İsk% :" a button without a caption, named by its hint, applies the discount.
    void discountButtonHasNoCaption()
    {
        for (const bool goods : {true, false}) {
            open(goods);
            QToolButton *b = f->RzToolbarButton1;
            QVERIFY(b->text().isEmpty());
            QCOMPARE(b->toolTip(), QStringLiteral("Execute"));
            QCOMPARE(b->accessibleName(), QStringLiteral("Execute"));
            QVERIFY(!b->icon().isNull());
            f->kayitdurum = QStringLiteral("Eski");
            f->close();
            QCoreApplication::processEvents();
        }
    }

    // ---------------------------------------------------------------- keys

    // "Stok Bilgisi" shows the card of the line the cursor is on, in both kinds.
    void stockInfoFollowsTheLine_data()
    {
        QTest::addColumn<bool>("goods");
        QTest::newRow("Alış Faturası") << true;
        QTest::newRow("Hizmet Faturası") << false;
    }
    void stockInfoFollowsTheLine()
    {
        QFETCH(bool, goods);
        db().exec(QStringLiteral("UPDATE stok SET BAKIYE = 7 WHERE STOK_KODU = 'YG-1'"));
        open(goods);
        newLine();
        typeCell(0, "STOKKODU", QStringLiteral("FR-100"));
        newLine();
        typeCell(1, "STOKKODU", QStringLiteral("YG-1"));
        const auto shown = [this](const char *field) { return sales::infoPanelText(f, f->sqlstokbilgi, field); };
        QTableView *view = f->afaturagrid->view();
        const auto moveTo = [&](int row) {
            view->setCurrentIndex(view->model()->index(f->afaturagrid->lineOfDatasetRow(row), 0));
            QCoreApplication::processEvents();
        };
        moveTo(0);
        QCOMPARE(shown("STOK_KODU"), QStringLiteral("FR-100"));
        QCOMPARE(shown("STOK_ADI"), QStringLiteral("Fren Balatası"));
        moveTo(1);
        QCOMPARE(shown("STOK_KODU"), QStringLiteral("YG-1"));
        QCOMPARE(shown("STOK_ADI"), QStringLiteral("Motor Yağı"));
        QCOMPARE(f->sqlstokbilgi->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(7));
    }

    // The two kinds share one layout file; the shelf, which only a purchase
    // of goods has, keeps its place after "Model" whichever kind stored it last.
    void bothKindsShareTheLayoutFile()
    {
        const auto columnsOf = [this](bool goods) {
            open(goods);
            const QStringList columns = f->afaturagrid->columns();
            f->kayitdurum = QStringLiteral("Eski");
            f->close();
            QCoreApplication::processEvents();
            return columns;
        };
        columnsOf(false);   // the services' layout stored, without the shelf
        QVERIFY(QFileInfo::exists(
            QDir(qEnvironmentVariable("ARVELON_HOME")).filePath(QStringLiteral("INI/afaturagridayar.INI"))));
        QStringList goods = columnsOf(true);
        QCOMPARE(goods.indexOf(QStringLiteral("RAFNO")), goods.indexOf(QStringLiteral("MODEL")) + 1);
        QCOMPARE(goods.last(), QStringLiteral("SATIRTOPLAMIYTL"));
        QVERIFY(!columnsOf(false).contains(QStringLiteral("RAFNO")));
        goods = columnsOf(true);
        QCOMPARE(goods.indexOf(QStringLiteral("RAFNO")), goods.indexOf(QStringLiteral("MODEL")) + 1);
    }

    // Each key presses its button once per press, also when held; none
    // while another window is in front; F5 nothing.
    void functionKeys()
    {
        open(true);
        MessageRecorder messages(QMessageBox::No);
        QSignalSpy yeni(f->cxButton3, &QPushButton::clicked), kaydet(f->cxButton8, &QPushButton::clicked),
            iptal(f->cxButton10, &QPushButton::clicked), ekle(f->RzToolbarButton3, &QToolButton::clicked),
            cikar(f->RzToolbarButton4, &QToolButton::clicked);
        QWidget *focus = f->cxDBTextEdit1;
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7}) {
            keyPress(focus, key);
            keyPress(focus, key, true);
        }
        QCOMPARE(yeni.count(), 1);
        QCOMPARE(kaydet.count(), 1);
        QCOMPARE(iptal.count(), 1);
        QCOMPARE(ekle.count(), 1);
        QCOMPARE(cikar.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Malzeme Listesi Boş Lütfen Malzeme Ekleyiniz."));

        keyPress(focus, Qt::Key_F5);
        newLine();
        QVERIFY(testsupport::withModal(
            [this] {
                QDialog child(f);
                child.exec();
            },
            [this](QWidget *child) {
                for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F6, Qt::Key_F7}) keyPress(child, key);
                testsupport::closeWindow(child);
            }));
        for (QSignalSpy *s : {&yeni, &kaydet, &iptal, &ekle, &cikar}) QCOMPARE(s->count(), 1);
        QCOMPARE(f->faturahafiza->recordCount(), 1);
        QCOMPARE(messages.count(), 1);
    }

    // A serial number typed and Enter: the grid stands on the empty
    // "Barkod"; leaving it as it is looks nothing up and clears nothing, and
    // F3 saves every line, the stored total being the lines' total.
    void serialEnterAndSaveKeepEveryLine()
    {
        open(true);
        f->faturaust->edit();
        header("KDVDH").setValue(QStringLiteral("Hariç"));
        header("HESAP_KODU").setValue(QStringLiteral("T1"));
        header("FATURANO").setValue(QStringLiteral("A-88"));
        f->faturaust->post();
        f->HESAP_KODU = QStringLiteral("T1");
        fx.addCard({"AK-1", "Akü", "", "TL", "1300", "20"});   // a card without a barcode
        const char *codes[] = {"FR-100", "AK-1"}, *prices[] = {"150", "1300"};
        for (int r = 0; r < 2; ++r) {
            newLine();
            typeCell(r, "STOKKODU", QString::fromLatin1(codes[r]));
            typeCell(r, "BIRIMFIYATI", QString::fromLatin1(prices[r]));
        }
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(1740));

        QTableView *v = f->afaturagrid->view();
        const auto cellEditor = [v]() -> QLineEdit * {
            for (QLineEdit *e : v->viewport()->findChildren<QLineEdit *>())
                if (e->isVisible()) return e;
            return nullptr;
        };
        const auto currentField = [this, v] { return f->afaturagrid->model()->fieldName(v->currentIndex().column()); };
        f->afaturagrid->focusCell(1, QStringLiteral("SERINO"));
        QTest::keyClick(v, 'S');   // the first key opens the cell's editor
        QLineEdit *serial = cellEditor();
        QVERIFY(serial);
        QTest::keyClicks(serial, "R-1");
        QTest::keyClick(serial, Qt::Key_Return);
        QTest::qWait(0);
        QCOMPARE(currentField(), QStringLiteral("BARKOD"));
        if (!cellEditor()) v->edit(v->currentIndex());
        QLineEdit *barcode = cellEditor();
        QVERIFY(barcode);
        QVERIFY(barcode->text().isEmpty());
        QTest::keyClick(barcode, Qt::Key_Tab);   // left as it was
        QTest::qWait(0);
        f->faturahafiza->setRow(1);
        QCOMPARE(line("STOKKODU").asString(), QStringLiteral("AK-1"));
        QCOMPARE(line("SERINO").asString(), QStringLiteral("SR-1"));
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money(1560));

        MessageRecorder messages;
        messages.answerNext(QMessageBox::Yes);   // go on with the save
        keyPress(f->cxDBTextEdit2, Qt::Key_F3);
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(rows("fatura_alt", QStringLiteral("REFNO = 'A-88'")), 2);
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT SUM(SATIRTOPLAMIYTL) FROM fatura_alt"))),
                 Money(1740));
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT GENELTOPLAM FROM fatura_ust WHERE REFNO = 'A-88'"))),
                 Money(1740));
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = 'A-88' AND STOK_KODU = 'AK-1' AND SERI_NO = 'SR-1'")), 1);
    }

    // A line that names no item but holds a quantity (a barcode no card
    // has) is neither saved nor left out: the save names it.
    void lineNamingNoItemRefusesTheSave()
    {
        open(true);
        f->faturaust->edit();
        header("HESAP_KODU").setValue(QStringLiteral("T1"));
        header("FATURANO").setValue(QStringLiteral("A-89"));
        f->faturaust->post();
        newLine();
        typeCell(0, "STOKKODU", QStringLiteral("FR-100"));
        newLine();
        typeCell(1, "BARKOD", QStringLiteral("0000000000000"));
        QCOMPARE(line("MIKTAR").asMoney(), Money(1));
        MessageRecorder messages;
        f->cxButton8->click();
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("2. satır: ")), qPrintable(messages.last().text));
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        QCOMPARE(rows("fatura_ust"), 0);
        QCOMPARE(f->faturahafiza->row(), 1);
    }

    // ---------------------------------------------------------------- save and cancel

    void savedPaidAndCancelled_data()
    {
        QTest::addColumn<bool>("goods");
        QTest::addColumn<int>("total");
        // A line at the card's cost price 60: VAT included on a purchase
        // (the menu's "Dahil"), added on services bought ("Hariç").
        QTest::newRow("Alış Faturası") << true << 60;
        QTest::newRow("Hizmet Faturası") << false << 72;
    }
    void savedPaidAndCancelled()
    {
        QFETCH(bool, goods);
        QFETCH(int, total);
        db().exec(QStringLiteral("UPDATE stok SET ISLEM_KODU = 'YP' WHERE STOK_KODU = 'FR-100'"));
        open(goods);
        const QString kind = goods ? QStringLiteral("Alış Faturası") : QStringLiteral("Hizmet Faturası");
        // The supplier from the account picker.
        QVERIFY(testsupport::withModal([this] { f->cxDBButtonEdit1PropertiesButtonClick(); },
                                       [](QWidget *w) {
                                           auto *picker = qobject_cast<Thesapsecfrm *>(w);
                                           QVERIFY(picker);
                                           picker->RzBitBtn1->click();
                                       }));
        QCOMPARE(header("HESAP_ADI").asString(), QStringLiteral("Yedek Parça A.Ş."));
        QCOMPARE(header("HESAPBAKIYE").asMoney(), Money(-500));
        QCOMPARE(header("VADETAR").asDate(), QDate::currentDate().addDays(30));
        QCOMPARE(f->HESAP_KODU, QStringLiteral("T1"));

        newLine();
        typeCell(0, "STOKKODU", QStringLiteral("FR-100"));
        typeCell(0, "MIKTAR", QStringLiteral("2"));
        typeCell(0, "SERINO", QStringLiteral("SR-1"));   // a serial number counts one item
        QCOMPARE(line("MIKTAR").asMoney(), Money(1));
        f->cxDBTextEdit1->setText(QStringLiteral(" A-77 "));
        f->faturaust->edit();
        header("FATURANO").setValue(QStringLiteral(" A-77 "));
        header("ODEME").setValue(QStringLiteral("Kapalı Fatura"));
        f->faturaust->post();

        MessageRecorder messages;
        messages.answerNext(QMessageBox::Yes);   // go on with the save
        messages.answerNext(QMessageBox::Yes);   // pay at once
        QString proposedBox;
        QVERIFY(testsupport::withModal([this] { keyPress(f->cxDBTextEdit2, Qt::Key_F3); },
                                       [&](QWidget *w) {
                                           auto *d = qobject_cast<Tmavufaturatediyefrm *>(w);
                                           QVERIFY(d);
                                           proposedBox = d->cxLookupComboBox3->currentText();
                                           d->RzBitBtn2->click();
                                       }));
        QCOMPARE(proposedBox, QStringLiteral("K1"));
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(f->AFATURAREFNO, QStringLiteral("A-77"));
        QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = 'A-77' AND TURU = '%1' AND KASA_NO = 'K1'").arg(kind)), 1);
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = 'A-77' AND KASAALACAK = %1 AND ISLEMADI = '%2'").arg(total).arg(kind)), 1);
        QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = 'A-77' AND YER = '%1'").arg(kind)), 2);
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = 'A-77' AND SERI_NO = 'SR-1'")), goods ? 1 : 0);
        QCOMPARE(rows("stokmaliyettablo"), goods ? 1 : 0);
        // Bought at the cost price the card proposed (VAT included, as the
        // menu's "Dahil" typed it): the cost price stays what it was.
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT MALIYET FROM stok WHERE STOK_KODU = 'FR-100'"))),
                 Money(60));

        // Saved again without paying anew: the one payment stays.
        messages.answerNext(QMessageBox::Yes);
        messages.answerNext(QMessageBox::No);
        f->cxButton8->click();
        QCOMPARE(rows("kasahareket"), 1);
        QCOMPARE(rows("fatura_ust"), 1);
        f->close();
        QTRY_VERIFY(!f);

        // Reopened from the list in the editor of its kind, saved again
        // without paying anew (the payment it was paid with, the operation
        // code of its line kept), then cancelled there.
        const int paymentNumbers = db().scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt();
        QVERIFY(testsupport::withModal(
            [&] { QVERIFY(sales::reopenInvoice(sales::readInvoiceRow(db(), QStringLiteral("A-77"), kind), {}, {})); },
            [&](QWidget *w) {
                f = qobject_cast<PurchaseEditor *>(w);
                QVERIFY(f);
                QCOMPARE(f->metaObject()->className(), goods ? "Tmavualisfaturafrm" : "Tmavuhizmetfaturafrm");
                QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
                QCOMPARE(f->AFATURAREFNO, QStringLiteral("A-77"));
                QCOMPARE(f->faturanokontrol, QStringLiteral("A-77"));
                QCOMPARE(f->t_kasakodu, QStringLiteral("K1"));
                QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 1"));
                QCOMPARE(header("GENELTOPLAM").asMoney(), Money(total));
                messages.answerNext(QMessageBox::Yes);
                messages.answerNext(QMessageBox::No);
                f->cxButton8->click();
                QCOMPARE(rows("fatura_ust"), 1);
                QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = 'A-77' AND KASAALACAK = %1").arg(total)), 1);
                QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = 'A-77' AND YER = '%1'").arg(kind)), 2);
                QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = 'A-77' AND ISLEM_KODU = 'YP'")), goods ? 1 : 0);
                QCOMPARE(db().scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), paymentNumbers);
                messages.answerNext(QMessageBox::Yes);
                keyPress(f->cxDBTextEdit2, Qt::Key_F4);
                QCOMPARE(messages.last().text, QStringLiteral("A-77 Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?"));
            }));
        QTRY_VERIFY(!f);
        for (const char *t : {"fatura_ust", "fatura_alt", "stok_hareket", "stokmaliyettablo", "hesaphareket", "kasahareket"})
            QCOMPARE(rows(t), 0);
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'FR-100'"))),
                 Money());
    }
    // A stored invoice reopened in the editor: saved twice from it, each save
    // is stored; saved again or cancelled by another workstation meanwhile,
    // "Kaydet" is refused with a warning, the quantity typed stays on the
    // screen and nothing is written.
    void saveAfterAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("nobody else") << "";
        QTest::newRow("saved meanwhile") << "saved";
        QTest::newRow("cancelled meanwhile") << "cancelled";
    }
    void saveAfterAnotherWorkstation()
    {
        QFETCH(QString, other);
        // Saved a few times before: its version is not the first.
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU, FATURATARIH, HESAP_KODU, HESAP_ADI, ODEME, "
                                 "KDVDH, GENELTOPLAM, SURUM) VALUES ('A-5', 'A-5', 'Alış Faturası', CURDATE(), 'T1', "
                                 "'Yedek Parça A.Ş.', 'Açık Fatura', 'Hariç', 240, 3)"));
        db().exec(QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, FATURA_CINSI, STOKKODU, STOKCINSI, MIKTAR, "
                                 "BIRIMFIYATI, KDV, PARA_BIRIMI) VALUES ('A-5', 'A-5', 'Alış Faturası', 'FR-100', "
                                 "'Fren Balatası', 2, 100, 20, 'TL')"));
        testsupport::Workstation ws(QStringLiteral("ws-b"));
        MessageRecorder messages;
        const auto save = [&](const char *quantity) {
            typeCell(0, "MIKTAR", QString::fromLatin1(quantity));
            messages.answerNext(QMessageBox::Yes);   // go on with the save
            f->cxButton8->click();
        };
        QVERIFY(testsupport::withModal(
            [&] {
                QVERIFY(sales::reopenInvoice(
                    sales::readInvoiceRow(db(), QStringLiteral("A-5"), QStringLiteral("Alış Faturası")), {}, {}));
            },
            [&](QWidget *w) {
                f = qobject_cast<PurchaseEditor *>(w);
                QVERIFY(f);
                if (other.isEmpty()) {
                    save("5");
                    QCOMPARE(rows("fatura_alt", QStringLiteral("MIKTAR = 5")), 1);
                    save("7");
                    QCOMPARE(rows("fatura_alt", QStringLiteral("MIKTAR = 7")), 1);
                    QCOMPARE(rows("stok_hareket", QStringLiteral("MIKTAR = 7")), 1);
                    for (const kit::Msg::Record &r : messages.records()) QVERIFY(r.icon != QMessageBox::Warning);
                } else {
                    if (other == u"cancelled") {
                        ws.conn.exec(QStringLiteral("DELETE FROM fatura_alt WHERE REFNO = 'A-5'"));
                        ws.conn.exec(QStringLiteral("DELETE FROM fatura_ust WHERE REFNO = 'A-5'"));
                    } else {
                        ws.conn.exec(QStringLiteral("UPDATE fatura_ust SET SURUM = SURUM + 1, ACIKLAMA = 'B' WHERE REFNO = 'A-5'"));
                    }
                    save("5");
                    QCOMPARE(messages.last().icon, QMessageBox::Warning);
                    QCOMPARE(messages.last().text,
                             other == u"cancelled" ? kit::recordRemovedText() : kit::recordChangedText());
                    QCOMPARE(line("MIKTAR").asMoney(), Money(5));
                    QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
                    QCOMPARE(rows("fatura_ust"), other == u"cancelled" ? 0 : 1);
                    QCOMPARE(rows("fatura_alt", QStringLiteral("MIKTAR = 2")), other == u"cancelled" ? 0 : 1);
                    QCOMPARE(rows("fatura_alt"), other == u"cancelled" ? 0 : 1);
                    for (const char *t : {"stok_hareket", "stokmaliyettablo", "hesaphareket"}) QCOMPARE(rows(t), 0);
                }
                f->close();
            }));
        QTRY_VERIFY(!f);
    }
};

ARVELON_DB_TEST_MAIN(TestPurchaseEditor)
#include "tst_purchaseeditor.moc"
