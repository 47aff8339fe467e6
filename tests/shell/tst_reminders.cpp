// The reminder screen from the main menu: which cheques and invoices it
// lists, with what colour and total; "Gizle" marks only its own row and the
// list is built again without it; only a click on "Ref No" opens a row, a
// cheque on the card of its kind as stored, an invoice through the invoice
// subsystem's reopen.
#include "cheques/forms/chequeopeners.h"
#include "cheques/forms/firmacekform.h"
#include "cheques/forms/muscekform.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "shell/forms/uyariform.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::withModal;

class TestReminders : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    TAnaMenu_Frm *w = nullptr;
    kit::Connection &db() { return fx.db(); }

    void addCheque(const char *no, const char *kind, int dueIn, const char *state = "Pörtföy", const char *amount = "100")
    {
        db().exec(QStringLiteral("INSERT INTO cektablo (PORTFOYNO, HESAP_KODU, HESAP_ADI, TIPI, VADE_TARIHI, SERINO, TUTAR, "
                                 "DOVIZ_TUTAR, PARA_BIRIMI, DURUM, SAAT, BANKA_ADI) "
                                 "VALUES (:P, 'M1', 'Ali Usta', :T, CURDATE() + INTERVAL :D DAY, :S, :A, :A2, 'TL', :U, '14:35:00', 'Ziraat')"),
                  {QString::fromUtf8(no), QString::fromUtf8(kind), dueIn, QStringLiteral("S-") + QString::fromUtf8(no),
                   QString::fromLatin1(amount), QString::fromLatin1(amount), QString::fromUtf8(state)});
    }
    void addInvoice(const char *no, const char *kind, const QString &due, const char *payment = "Açık Fatura",
                    const char *total = "1000")
    {
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU, ODEME, VADETAR, GENELTOPLAM) VALUES (:F, :F2, :T, :O, :V, :G)"),
                  {QString::fromUtf8(no), QString::fromUtf8(no), QString::fromUtf8(kind), QString::fromUtf8(payment), due,
                   QString::fromLatin1(total)});
    }
    static QString inDays(int n) { return QDate::currentDate().addDays(n).toString(Qt::ISODate); }

    // Runs the menu item and lets `act` work on the reminder screen, then closes it.
    void onScreen(const std::function<void(Tuyarifrm *)> &act)
    {
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Uyarı Ekranı")); },
                          [&](QWidget *m) {
                              auto *f = qobject_cast<Tuyarifrm *>(m);
                              QVERIFY(f);
                              act(f);
                              if (f) f->close();
                          }));
    }
    // The references listed, cheques first, each part in name order (the
    // queries give no order of their own).
    static QStringList listed(Tuyarifrm *f)
    {
        QStringList cheques, invoices;
        kit::Grid *g = f->cxGrid1DBTableView1;
        for (int r : g->orderedRows()) {
            const bool cheque = g->displayText(r, QStringLiteral("ISLEM")).endsWith(QStringLiteral(" Çek"));
            if (cheque && !invoices.isEmpty()) return {QStringLiteral("a cheque after an invoice")};
            (cheque ? cheques : invoices) << g->displayText(r, QStringLiteral("REFNO"));
        }
        cheques.sort();
        invoices.sort();
        return cheques + invoices;
    }
    static int rowOf(Tuyarifrm *f, const QString &refNo)
    {
        kit::Dataset *rows = f->cxGrid1DBTableView1->dataset();
        for (int r = 0; r < rows->recordCount(); ++r)
            if (rows->valueAt(r, rows->fieldIndex(QStringLiteral("REFNO"))).toString() == refNo) return r;
        return -1;
    }
    // A real click in the cell of that row and column.
    static void click(Tuyarifrm *f, const QString &refNo, const QString &field)
    {
        kit::Grid *g = f->cxGrid1DBTableView1;
        const QModelIndex index = g->model()->index(g->lineOfDatasetRow(rowOf(f, refNo)), g->model()->columnOf(field));
        QVERIFY(index.isValid());
        g->view()->scrollTo(index);
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->view()->visualRect(index).center());
    }
    // The click, and whatever window it opened (closed again at once).
    static QString opensWhat(Tuyarifrm *f, const QString &refNo, const QString &field)
    {
        return testsupport::windowsOpenedBy([&] { click(f, refNo, field); }).join(u',');
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.start().isEmpty(), "no database");
        DataModule1->sqlhesap->open();
        new Tloginfrm;
        loginfrm->quitOnClose = false;
        w = new TAnaMenu_Frm;
        w->sdurum = QStringLiteral("A");
        registerChequeOpeners();
    }
    void cleanupTestCase()
    {
        delete w;
        delete loginfrm;
        fx.finish();
    }
    void init()
    {
        fx.empty({"cektablo", "fatura_ust", "hesapkart"});
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('M1', 'M1', 'Ali Usta', 'Aktif')"));
        Tuyarifrm::registerInvoiceReopener({});
    }

    // What the menu lists: cheques in the portfolio or at a bank due within ten
    // days (hidden ones too), then open invoices of the listed kinds due after
    // 2019; the due text's colour, the total.
    void menuListsWhatFallsDue()
    {
        addCheque("C10", "Müşteri Çek", 10, "Pörtföy", "100.5");
        addCheque("C11", "Müşteri Çek", 11);
        addCheque("C-BANK", "Müşteri Çek", -3, "Bankaya Verildi", "200");
        addCheque("C-PAID", "Firma Çek", -30, "Ödendi");
        addCheque("C-ENDORSED", "Müşteri Çek", 0, "Ciro");
        addCheque("C-TODAY", "Firma Çek", 0, "Pörtföy", "300");
        db().exec(QStringLiteral("UPDATE cektablo SET GIZLE = 'X' WHERE PORTFOYNO = 'C-TODAY'"));
        addInvoice("F-SALE", "Satış Faturası", inDays(0), "Açık Fatura", "1000");
        addInvoice("F-CLOSED", "Satış Faturası", inDays(-2), "Kapalı Fatura");
        addInvoice("F-SERVICES", "Hizmet Faturası", inDays(3), "Açık Fatura", "50");
        addInvoice("F-OLDTEXT", "Alış Hizmet Faturası", inDays(-1), "Açık Fatura", "25");
        addInvoice("F-2019", "Alış Faturası", QStringLiteral("2019-12-01"));
        addInvoice("F-RETURN", "Satış İade Faturası", inDays(1));
        onScreen([&](Tuyarifrm *f) {
            QCOMPARE(listed(f), (QStringList{"C-BANK", "C-TODAY", "C10", "F-OLDTEXT", "F-SALE", "F-SERVICES"}));
            kit::Grid *g = f->cxGrid1DBTableView1;
            QCOMPARE(g->visibleColumns(), (QStringList{"VADE_TARIH", "REFNO", "ISLEM", "ACIKLAMA", "DURUM", "TUTAR", "GIZLE"}));
            const int text = g->model()->columnOf(QStringLiteral("ACIKLAMA"));
            const auto colourOf = [&](const char *refNo) {
                return g->model()->index(g->lineOfDatasetRow(rowOf(f, QString::fromLatin1(refNo))), text).data(Qt::ForegroundRole).value<QColor>();
            };
            QCOMPARE(g->displayText(rowOf(f, QStringLiteral("C10")), QStringLiteral("ACIKLAMA")), QStringLiteral("Çekin Vadesi Yaklaşıyor."));
            QCOMPARE(colourOf("C10"), QColor(221, 111, 0));
            QCOMPARE(colourOf("C-BANK"), QColor(255, 0, 0));
            QCOMPARE(colourOf("C-TODAY"), QColor(0, 128, 0));
            QCOMPARE(g->displayText(rowOf(f, QStringLiteral("F-SALE")), QStringLiteral("ACIKLAMA")), QStringLiteral("Faturanın Vadesi Geldi."));
            QCOMPARE(colourOf("F-SALE"), QColor(0, 128, 0));
            QCOMPARE(g->displayText(rowOf(f, QStringLiteral("C10")), QStringLiteral("TUTAR")), QStringLiteral("100,50"));
            QCOMPARE(g->summaryText(QStringLiteral("TUTAR")), QStringLiteral("1.675,50"));
            QVERIFY(!g->header()->sectionsMovable());
            QVERIFY(g->isReadOnly());
        });
    }

    // "Gizle" marks its own row only, by the row's kind: a cheque by its
    // portfolio number, an invoice (of any kind) by its number and kind,
    // though a paper or invoice with the same number exists; the list is
    // built again without it, and the menu lists it again next time.
    void hideMarksOnlyItsRow_data()
    {
        QTest::addColumn<QString>("refNo");
        QTest::addColumn<QString>("table");
        QTest::newRow("cheque row") << "SAME-C" << "cektablo";
        QTest::newRow("sales invoice row") << "SAME-F" << "fatura_ust";
        QTest::newRow("services invoice row") << "SAME-H" << "fatura_ust";
    }
    void hideMarksOnlyItsRow()
    {
        QFETCH(QString, refNo);
        QFETCH(QString, table);
        // Each number names a cheque and an invoice; only the listed one is the row.
        addCheque("SAME-C", "Firma Çek", 2);
        addInvoice("SAME-C", "Satış Faturası", inDays(30));
        addCheque("SAME-F", "Müşteri Çek", 30);
        addInvoice("SAME-F", "Satış Faturası", inDays(1));
        addCheque("SAME-H", "Müşteri Çek", 30);
        addInvoice("SAME-H", "Hizmet Faturası", inDays(-4));
        addCheque("OTHER", "Müşteri Çek", 1);
        const QStringList all{"OTHER", "SAME-C", "SAME-F", "SAME-H"};
        onScreen([&](Tuyarifrm *f) {
            QCOMPARE(listed(f), all);
            QCOMPARE(opensWhat(f, refNo, QStringLiteral("GIZLE")), QString());
            QStringList rest = all;
            rest.removeOne(refNo);
            QCOMPARE(listed(f), rest);
            QCOMPARE(f->cxGrid1DBTableView1->columns().size(), 7);   // the grid is whole again
        });
        const QString hidden = QStringLiteral("SELECT GROUP_CONCAT(%1 ORDER BY %1) FROM %2 WHERE GIZLE = 'X'");
        QCOMPARE(db().scalar(hidden.arg(QStringLiteral("PORTFOYNO"), QStringLiteral("cektablo"))).toString(),
                 table == u"cektablo" ? refNo : QString());
        QCOMPARE(db().scalar(hidden.arg(QStringLiteral("FATURANO"), QStringLiteral("fatura_ust"))).toString(),
                 table == u"fatura_ust" ? refNo : QString());
        onScreen([&](Tuyarifrm *f) { QCOMPARE(listed(f), all); });
    }

    // Only "Ref No" opens a row.
    void clickOutsideRefNoOpensNothing_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *f : {"VADE_TARIH", "ISLEM", "ACIKLAMA", "DURUM", "TUTAR"}) QTest::newRow(f) << QString::fromLatin1(f);
    }
    void clickOutsideRefNoOpensNothing()
    {
        QFETCH(QString, field);
        addCheque("C1", "Müşteri Çek", 1);
        addInvoice("F1", "Satış Faturası", inDays(1));
        int reopened = 0;
        Tuyarifrm::registerInvoiceReopener([&](Tuyarifrm &, const QString &, const QString &) { ++reopened; });
        onScreen([&](Tuyarifrm *f) {
            QCOMPARE(opensWhat(f, QStringLiteral("C1"), field), QString());
            QCOMPARE(opensWhat(f, QStringLiteral("F1"), field), QString());
        });
        QCOMPARE(reopened, 0);
    }

    // A cheque row opens the card of its kind with the cheque as stored, the
    // time included, so saving it again keeps it.
    void refNoOpensTheChequeAsStored()
    {
        addCheque("C1", "Müşteri Çek", 1, "Pörtföy", "750");
        addCheque("C2", "Firma Çek", 2, "Ödendi");
        db().exec(QStringLiteral("UPDATE cektablo SET DURUM = 'Pörtföy' WHERE PORTFOYNO = 'C2'"));
        MessageRecorder rec;
        onScreen([&](Tuyarifrm *f) {
            QVERIFY(withModal([&] { click(f, QStringLiteral("C1"), QStringLiteral("REFNO")); },
                              [&](QWidget *m) {
                                  auto *card = qobject_cast<Tmuscekfrm *>(m);
                                  QVERIFY(card);
                                  QCOMPARE(card->kayitdurum, QStringLiteral("Eski"));
                                  QCOMPARE(card->paper().time, QTime(14, 35));
                                  QVERIFY(card->RzBitBtn6->isVisibleTo(card));   // "Tahsil Et" of a cheque in the portfolio
                                  QVERIFY(!card->RzBitBtn7->isVisibleTo(card));  // "Pörtföye İade"
                                  card->RzBitBtn1->click();                      // saved again, then closed
                              }));
            QVERIFY(withModal([&] { click(f, QStringLiteral("C2"), QStringLiteral("REFNO")); },
                              [&](QWidget *m) {
                                  auto *card = qobject_cast<Tfirmacekfrm *>(m);
                                  QVERIFY(card);
                                  QVERIFY(card->RzBitBtn6->isVisibleTo(card));   // "Öde"
                                  card->close();
                              }));
        });
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(db().scalar(QStringLiteral("SELECT CAST(SAAT AS CHAR) FROM cektablo WHERE PORTFOYNO = 'C1'")).toString(), QStringLiteral("14:35:00"));
    }

    // A sales or purchase invoice row opens through the reopen the invoice
    // subsystem registers, with its kind and number; other kinds, or no
    // registration, open nothing.
    void refNoOpensAnInvoiceThroughItsReopen()
    {
        addInvoice("F-SALE", "Satış Faturası", inDays(1));
        addInvoice("F-BUY", "Alış Faturası", inDays(2));
        addInvoice("F-SERVICES", "Hizmet Faturası", inDays(3));
        onScreen([&](Tuyarifrm *f) { QCOMPARE(opensWhat(f, QStringLiteral("F-SALE"), QStringLiteral("REFNO")), QString()); });
        QStringList reopened;
        Tuyarifrm::registerInvoiceReopener([&](Tuyarifrm &form, const QString &kind, const QString &number) {
            QCOMPARE(&form, uyarifrm);
            reopened << kind + u' ' + number;
        });
        onScreen([&](Tuyarifrm *f) {
            for (const char *no : {"F-SALE", "F-BUY", "F-SERVICES"}) click(f, QString::fromLatin1(no), QStringLiteral("REFNO"));
        });
        QCOMPARE(reopened, (QStringList{"Satış Faturası F-SALE", "Alış Faturası F-BUY"}));
    }
};

ARVELON_DB_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
