// The transfer form and the transfer list as the user works them: a new
// voucher from the menu takes three lines from the part picker, is refused
// without lines or with a quantity not above zero, saved (the form stays,
// no notice), rewritten as received and as returned, and cancelled; the list
// narrows in memory by the Turkish case rules and by a date range, opens a
// voucher to its lines only when asked, and reopens it in the form.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "stock/branchtransfer.h"
#include "stock/forms/listsearchpanel.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stockopeners.h"
#include "stock/forms/transferform.h"
#include "stock/forms/transferlisteform.h"
#include "stock/stockledger.h"
#include "support/datamodule1fixture.h"
#include "support/stocktotals.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::withModal;


// Drives the transfer form and the transfer list through their modal openers against the test
// database, and checks the tables and the card totals after the steps. init empties the stock and
// transfer tables and sets the numbering back before every case, so the checks can name vouchers
// such as TRF00001 outright. A window is worked inside the callback given to withModal, since the
// opener returns only once the window has closed; checks placed after it see what the window left
// in the database. MessageRecorder catches the notices and gives the answers to questions, so an
// answer is queued before the call that asks.
class TestTransferForms : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // Table and condition are pasted into the SQL text, so both must be fixed text written in the
    // tests. The default condition 1=1 counts the whole table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    // The three numbers compared in the checks are received, issued and balance: an issue of 4
    // reads {0, 4, -4}.
    stock::StockTotals stored(const QString &code) { return stock::StockLedger(db()).storedTotals(code); }

    // "Malz. Ekle", the card chosen in the picker.
    void pick(Ttransferfrm *f, const QString &code)
    {
        // The click handler blocks until the picker closes, so the picker is worked in the second
        // callback. A failed QVERIFY there leaves only the callback; the test is marked failed,
        // but pick itself goes on.
        QVERIFY(withModal([&] { f->RzToolButton1Click(); }, [&](QWidget *w) {
            auto *picker = qobject_cast<Tparcasecfrm *>(w);
            QVERIFY(picker);
            QCOMPARE(picker->islemdurum, stock::pickmode::Transfer);
            picker->cxTextEdit1->setText(code);
            // locate proves that the card is among the picker's rows and makes it the current one
            // before the button takes it.
            QVERIFY(picker->sqlstok->locate(QStringLiteral("STOK_KODU"), code));
            picker->RzBitBtn1->click();
        }));
    }
    // Writes the kind into the header dataset rather than through the combo box, so the save that
    // follows has to take it from hafizaust. The change has to be posted before the save is
    // called.
    void setKind(Ttransferfrm *f, const QString &kind)
    {
        f->hafizaust->edit();
        f->hafizaust->fieldByName(QStringLiteral("ISLEM_TURU")).setValue(kind);
        f->hafizaust->post();
    }
    void setQuantity(Ttransferfrm *f, int line, const QString &qty)
    {
        kit::Grid *g = f->cxGrid1;
        const QModelIndex cell = g->model()->index(line, g->model()->columnOf(QStringLiteral("MIKTAR")));
        QVERIFY(g->model()->setData(cell, qty, Qt::EditRole));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // The name comes back as KULLANICI_ADI on the stored voucher lines, where the first case
        // looks for it.
        session().userName = QStringLiteral("ayşe");
        // runOpener finds the windows by their menu text, so the openers have to be registered
        // before any case runs.
        registerStockOpeners();
    }
    void cleanupTestCase() { dataModule.close(); }
    void init()
    {
        for (const char *t : {"stok", "stok_hareket", "transferust", "transferalt", "sube_tablo"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Prefix TRF, five digits and a last number of 0 make the next voucher 0 + 1, padded to
        // TRF00001. Without this reset the numbers would run on from one case to the next.
        db().exec(QStringLiteral("UPDATE parametreler SET TRANSFERONTAKI = 'TRF', TRANSFERUZUNLUK = 5, TRANSFERREFNO = 0"));
        db().exec(QStringLiteral("INSERT INTO sube_tablo (SUBE_KODU, SUBE_ADI) VALUES ('İZM', 'İzmir Şubesi'), "
                                 "('ank', 'Ankara Şubesi')"));
        // The cards start with no movement at all, so the first issue takes a balance below zero.
        for (const char *code : {"A-1", "A-2", "A-3"})
            db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI, BIRIMFIYAT, MALIYET) "
                                     "VALUES (:K, :R, 'Buji', 'Adet', 50, 30)"),
                      {QString::fromLatin1(code), QStringLiteral("R-") + QString::fromLatin1(code)});
    }

    // One window carries one voucher from empty to cancelled. Each save after the first must
    // replace what the one before it stored, which the totals of A-2 show: they change over from
    // one kind to the next instead of adding up.
    void newVoucherSavedRewrittenAndCancelled()
    {
        MessageRecorder messages;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Yeni Transfer Hazırla")); }, [&](QWidget *w) {
            auto *f = qobject_cast<Ttransferfrm *>(w);
            QVERIFY(f);
            QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
            QCOMPARE(f->cxDBComboBox1->currentText(), QStringLiteral("Çıkış"));
            QCOMPARE(f->hafizaust->fieldByName(QStringLiteral("TARIH")).asDate(), QDate::currentDate());
            // Both buttons stay off while nothing is stored; the first successful save turns them
            // on.
            QVERIFY(!f->RzBitBtn1->isEnabled() && !f->RzBitBtn3->isEnabled());
            f->RzBitBtn2Click();
            QCOMPARE(messages.last().text, QStringLiteral("Lütfen Malzeme Ekleyiniz"));
            QCOMPARE(messages.last().icon, QMessageBox::Information);

            for (const char *code : {"A-1", "A-2", "A-3"}) pick(f, QString::fromLatin1(code));
            QCOMPARE(f->hafizaliste->recordCount(), 3);
            // Choosing the branch code has to fill in the branch name as well. The name is checked
            // again after the save, on each of the three stored lines.
            f->cxDBLookupComboBox2->setCurrentIndex(f->cxDBLookupComboBox2->findText(QStringLiteral("İZM")));
            QCOMPARE(f->cxDBTextEdit2->text(), QStringLiteral("İzmir Şubesi"));
            // Zero is the edge of the rule, and only the second of three lines has it: one bad
            // line refuses the whole voucher. The count after it shows that not even the header
            // was written.
            setQuantity(f, 1, QStringLiteral("0"));
            f->RzBitBtn2Click();
            QCOMPARE(messages.last().text, QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz."));
            QCOMPARE(count(QStringLiteral("transferust")), 0);
            setQuantity(f, 1, QStringLiteral("4"));

            // Drops the two refusals above, so that an empty recorder speaks for the next save
            // alone.
            messages.clear();
            f->RzBitBtn2Click();
            QVERIFY(messages.isEmpty());   // no notice: the form stays on the voucher
            QVERIFY(f->isVisible());
            QCOMPARE(f->REFNO, QStringLiteral("TRF00001"));
            QCOMPARE(f->cxDBTextEdit1->text(), QStringLiteral("TRF00001"));
            QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
            QVERIFY(f->RzBitBtn1->isEnabled() && f->RzBitBtn3->isEnabled());
            QCOMPARE(stored(QStringLiteral("A-2")), (stock::StockTotals{0, 4, -4}));
            QCOMPARE(count(QStringLiteral("transferalt"), QStringLiteral("SUBE_ADI = 'İzmir Şubesi' AND KULLANICI_ADI = 'ayşe'")), 3);

            setKind(f, stock::transferkind::In);
            f->RzBitBtn2Click();
            // The receipt takes the place of the issue. Had the old movement stayed on the card,
            // the totals would read {4, 4, 0}.
            QCOMPARE(stored(QStringLiteral("A-2")), (stock::StockTotals{4, 0, 4}));
            setKind(f, stock::transferkind::Return);
            f->RzBitBtn2Click();
            // A return counts as received, so its totals equal those of the receipt before it. The
            // GC text of the movements is what tells the two kinds apart.
            QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("GC = 'İade' AND REFNO = 'TRF00001'")), 3);
            QCOMPARE(stored(QStringLiteral("A-2")), (stock::StockTotals{4, 0, 4}));
            QCOMPARE(count(QStringLiteral("transferust")), 1);

            // RzBitBtn3Click asks its question before it returns, so the answer has to be waiting
            // already.
            messages.answerNext(QMessageBox::Yes);
            f->RzBitBtn3Click();
            QCOMPARE(messages.last().title, QStringLiteral("Onay"));
            QCOMPARE(messages.last().text, QStringLiteral("TRF00001 Nolu Transfer İptal Edilecek Devam Etmek İstiyormusunuz?"));
            QVERIFY(!f->isVisible());
        }));
        // The cancel removes header and movements, and the totals of the card must follow; a
        // leftover total would show here as 4.
        QCOMPARE(count(QStringLiteral("transferust")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
        QCOMPARE(stored(QStringLiteral("A-2")), (stock::StockTotals{0, 0, 0}));
    }

    // Two workstations' windows on one voucher, as the list opens it. B's
    // save of its copy after A's save is refused, and after A's cancel it
    // stores nothing again (no header, line or second movement on the card);
    // A's own second save goes through.
    void olderWindowIsRefused()
    {
        stock::BranchTransfers transfers(db());
        stock::TransferLine line;
        line.code = QStringLiteral("A-1");
        line.quantity = Money(3);
        const QString no = transfers.save({QDate(2026, 3, 9), stock::transferkind::Out, {}, {}, {}, QStringLiteral("ilk")},
                                          {line}, {QStringLiteral("ayşe"), QStringLiteral("PC"), {}});
        MessageRecorder messages;
        // Freed by their own close (the cancel), else at the end.
        QPointer<Ttransferfrm> a = Ttransferfrm::createExisting(no);
        // Both windows read the voucher before either one saves, so they start from the same
        // stored state.
        QPointer<Ttransferfrm> b = Ttransferfrm::createExisting(no);
        // A failed check returns from the case early, and the guard covers that path too. A
        // QPointer turns null when its form is deleted, and deleting null does nothing, so a form
        // that freed itself is not deleted twice.
        const auto freed = qScopeGuard([&] {
            delete a.data();
            delete b.data();
        });
        QVERIFY(a && b);
        // Gives each window a text of its own, so the stored note tells whose save went through.
        const auto note = [](Ttransferfrm *f, const QString &text) {
            f->hafizaust->edit();
            f->hafizaust->fieldByName(QStringLiteral("EK_BILGI")).setValue(text);
            f->hafizaust->post();
        };
        // Takes counts, balance and notes together, so that a save refused halfway would still
        // show as a difference. GROUP_CONCAT over no rows gives NULL, which reads as the empty
        // last entry once the voucher is gone.
        const auto rows = [this] {
            return QStringList{QString::number(count(QStringLiteral("transferust"))), QString::number(count(QStringLiteral("transferalt"))),
                               QString::number(count(QStringLiteral("stok_hareket"))), stored(QStringLiteral("A-1")).balance.toString(0),
                               db().scalar(QStringLiteral("SELECT GROUP_CONCAT(EK_BILGI) FROM transferust")).toString()};
        };
        note(a, QStringLiteral("A'nın notu"));
        a->RzBitBtn2Click();
        QVERIFY(messages.isEmpty());
        note(b, QStringLiteral("B'nin notu"));
        // Taken after B's note is posted: the last entry still being A's note shows that posting
        // changes B's window only, not the table.
        const QStringList afterA = rows();
        b->RzBitBtn2Click();
        QCOMPARE(messages.last().text, kit::recordChangedText());
        QCOMPARE(rows(), afterA);
        QCOMPARE(afterA.last(), QStringLiteral("A'nın notu"));
        messages.clear();
        note(a, QStringLiteral("A yine"));
        a->RzBitBtn2Click();   // its own save does not make its copy old
        QVERIFY(messages.isEmpty());

        // B's cancel of its older copy takes nothing away.
        messages.answerNext(QMessageBox::Yes);
        b->RzBitBtn3Click();
        QCOMPARE(messages.last().text, kit::recordChangedText());
        // B had answered Yes, so it is the check on the older copy that keeps the voucher, not the
        // answer.
        QCOMPARE(count(QStringLiteral("transferust")), 1);

        messages.answerNext(QMessageBox::Yes);
        a->RzBitBtn3Click();
        QCOMPARE(rows(), (QStringList{"0", "0", "0", "0", ""}));
        messages.clear();
        // The row is now missing rather than changed, and the save must say so with the other text
        // instead of inserting the voucher anew.
        b->RzBitBtn2Click();
        QCOMPARE(messages.last().text, kit::recordRemovedText());
        QCOMPARE(rows(), (QStringList{"0", "0", "0", "0", ""}));
        // rows holds only the balance, which would also be 0 with equal receipts and issues; this
        // checks both sides.
        QCOMPARE(stored(QStringLiteral("A-1")), (stock::StockTotals{0, 0, 0}));
    }

    void listNarrowsOpensAndReopens()
    {
        stock::BranchTransfers transfers(db());
        const stock::Workstation ws{QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("1.1.1.1")};
        // Stores a voucher whose lines all carry the same card, with quantities 1, 2, 3 and so on.
        // The branch name is derived from the code: İZM gives İzmir Şubesi, any other code Ankara
        // Şubesi.
        const auto save = [&](const QDate &d, const QString &kind, const QString &branch, const QString &code, int lines) {
            stock::TransferHeader h{d, kind, QStringLiteral("Usta"), branch, branch == u"İZM" ? QStringLiteral("İzmir Şubesi") : QStringLiteral("Ankara Şubesi"), {}};
            std::vector<stock::TransferLine> l;
            for (int i = 0; i < lines; ++i) {
                stock::TransferLine line;
                line.code = code;
                line.quantity = Money(i + 1);
                l.push_back(line);
            }
            return transfers.save(h, l, ws);
        };
        const int year = QDate::currentDate().year();
        // The dates are set for the month search: of the three, only this voucher lies in February
        // of the current year. The second has the right month but last year, the third the right
        // year but March. The numbers follow the order of the saves, TRF00001 to TRF00003.
        save(QDate(year, 2, 10), stock::transferkind::Out, QStringLiteral("İZM"), QStringLiteral("A-1"), 2);   // TRF00001
        save(QDate(year - 1, 2, 11), stock::transferkind::In, QStringLiteral("ank"), QStringLiteral("A-2"), 1);
        save(QDate(year, 3, 1), stock::transferkind::Return, QStringLiteral("İZM"), QStringLiteral("A-3"), 3);
        MessageRecorder messages;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Transfer Listesi")); }, [&](QWidget *w) {
            auto *list = qobject_cast<Ttransferlistefrm *>(w);
            QVERIFY(list);
            QVERIFY(list->windowState() & Qt::WindowMaximized);
            kit::SqlQuery *v = list->sqltransfer;
            // The vouchers are taken once the window has painted itself.
            QTRY_COMPARE(v->recordCount(), 3);
            QVERIFY(list->RzBitBtn1->isEnabled());
            stock::ListSearchPanel *p = list->RzPanel1;
            // "Fiş No" begins with, typed in lower case.
            p->aranan->setText(QStringLiteral("trf00001"));
            QCOMPARE(v->recordCount(), 1);
            // Branch name holding "izm", the Turkish dotted capital.
            p->baslik->setCurrentIndex(1);
            p->iceren->click();   // empties the text
            QCOMPARE(v->recordCount(), 3);
            // In Turkish i pairs with İ and ı with I, so izm has to find İzmir, which plain case
            // folding would miss. Two of the three vouchers are for that branch.
            p->aranan->setText(QStringLiteral("izm"));
            QCOMPARE(v->recordCount(), 2);
            p->aranan->setText(QStringLiteral("ANKARA"));
            QCOMPARE(v->recordCount(), 1);
            p->aranan->clear();
            // February of this year, whatever else is listed.
            p->aramaTuru->setCurrentIndex(1);
            // Index 2 is February here, so the months count from 1 in this box.
            p->aylar->setCurrentIndex(2);
            QCOMPARE(v->recordCount(), 3);   // the month alone filters nothing
            p->listele->click();
            QCOMPARE(v->recordCount(), 1);
            QCOMPARE(v->fieldByName(QStringLiteral("REFNO")).asString(), QStringLiteral("TRF00001"));
            p->tarihAraligi->click();
            p->ilkTarih->setDate(QDate(year - 1, 1, 1));
            p->sonTarih->clearDate();   // open to the end
            p->listele->click();
            QCOMPARE(v->recordCount(), 3);
            // With both ends empty the range limits nothing, so the voucher of last year stays
            // listed.
            p->ilkTarih->clearDate();
            p->listele->click();
            QCOMPARE(v->recordCount(), 3);

            // A voucher's lines are read when it opens, not before.
            QVERIFY(v->locate(QStringLiteral("REFNO"), QStringLiteral("TRF00003")));
            // The dataset's row number serves as the grid's row, so it has to be read after locate
            // has moved to the voucher.
            const int row = v->row();
            // detailGrid gives null until the row is expanded, which is how the check sees that no
            // lines were read beforehand.
            QVERIFY(!list->cxGrid1->detailGrid(row));
            list->cxGrid1->setDetailExpanded(row, true);
            kit::Grid *lines = list->cxGrid1->detailGrid(row);
            QVERIFY(lines);
            QCOMPARE(lines->dataset()->recordCount(), 3);
            QVERIFY(lines->isColumnVisible(QStringLiteral("MIKTAR")));
            // The lines carry the cost, but the user is not shown that column.
            QVERIFY(!lines->isColumnVisible(QStringLiteral("MALIYET")));

            // The list read again once the form closes keeps the voucher the user had, not its first.
            QVERIFY(v->locate(QStringLiteral("REFNO"), QStringLiteral("TRF00002")));
            // The form is closed untouched; this pass only tests where the list stands after it is
            // read again.
            QVERIFY(withModal([&] { list->RzBitBtn1Click(); }, [](QWidget *t) { t->close(); }));
            QCOMPARE(v->fieldByName(QStringLiteral("REFNO")).asString(), QStringLiteral("TRF00002"));
            QVERIFY(v->locate(QStringLiteral("REFNO"), QStringLiteral("TRF00003")));

            // "Düzenle [F2]": the voucher in the form, cancelled there; the list no longer has it.
            QVERIFY(withModal([&] { list->RzBitBtn1Click(); }, [&](QWidget *t) {
                auto *f = qobject_cast<Ttransferfrm *>(t);
                QVERIFY(f);
                QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
                QCOMPARE(f->REFNO, QStringLiteral("TRF00003"));
                QCOMPARE(f->hafizaliste->recordCount(), 3);
                QCOMPARE(f->cxDBComboBox1->currentText(), QStringLiteral("İade"));
                QVERIFY(f->RzBitBtn1->isEnabled() && f->RzBitBtn3->isEnabled());
                messages.answerNext(QMessageBox::Yes);
                f->RzBitBtn3Click();
            }));
            // One of three was cancelled in the form, so the list must have been read again when
            // the form closed.
            QCOMPARE(v->recordCount(), 2);
            QVERIFY(!v->locate(QStringLiteral("REFNO"), QStringLiteral("TRF00003")));
            list->close();
        }));
    }

    // A list longer than its first screen comes whole: the first vouchers
    // show at once, the rest follow, and a search finds one of the last.
    void longListComesWhole()
    {
        const int vouchers = 260;
        // Headers are inserted directly, without lines or movements, as only the length of the
        // list matters here. The number is padded to five digits: 7 becomes TRF00007.
        for (int i = 1; i <= vouchers; ++i)
            db().exec(QStringLiteral("INSERT INTO transferust (REFNO, TARIH, ISLEM_TURU, SUBE_KODU, SUBE_ADI) "
                                     "VALUES (:R, CURDATE(), :T, 'İZM', 'İzmir Şubesi')"),
                      {QStringLiteral("TRF%1").arg(i, 5, 10, QLatin1Char('0')), stock::transferkind::Out});
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Transfer Listesi")); }, [&](QWidget *w) {
            auto *list = qobject_cast<Ttransferlistefrm *>(w);
            QVERIFY(list);
            kit::SqlQuery *v = list->sqltransfer;
            // The rows come in portions while events are processed, so the check keeps trying
            // until the count is reached instead of looking once.
            QTRY_COMPARE(v->recordCount(), vouchers);
            QTRY_VERIFY(!v->canFetchMore());
            // Row 259 counted from 0 is the last one; finding TRF00260 there shows that the later
            // portions were added in order.
            QCOMPARE(v->valueAt(vouchers - 1, v->fieldIndex(QStringLiteral("REFNO"))).toString(), QStringLiteral("TRF00260"));
            // The prefix leaves one digit open, hence ten matches. TRF00025 is not among them,
            // because it starts with trf0002 and not trf0025.
            list->RzPanel1->aranan->setText(QStringLiteral("trf0025"));
            QCOMPARE(v->recordCount(), 10);   // TRF00250 to TRF00259
            list->close();
        }));
    }
};

// Q_OBJECT stands in a source file here, so the .moc include below is needed to bring in the
// class's meta-object code.
ARVELON_DB_TEST_MAIN(TestTransferForms)
#include "tst_transferforms.moc"
