// Enter walks a card or document window from its first field to its last, one
// field a press, and changes nothing on the way: a list that drops down on
// entry closes unchosen, a time editor is left in one press, a memo is left
// (its line breaks kept), a code that only a picker fills is passed without
// opening the picker. Each window holds a stored record whose listed values
// are not on their lists; saved after the walk it is stored as it was saved
// before it.
#include "accounts/cardbuffers.h"
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "collections/forms/collectionopeners.h"
#include "collections/forms/moneyform.h"
#include "collections/moneyposting.h"
#include "collections/statement.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/mainsearch.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "sales/forms/efaturaonayform.h"
#include "sales/forms/invoiceeditor.h"
#include "sales/forms/salesopeners.h"
#include "sales/invoicereopen.h"
#include "sales/invoicerows.h"
#include "stock/branchtransfer.h"
#include "stock/forms/transferform.h"
#include "support/cardfixture.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

// The field a focused widget belongs to: the nearest named one (an ellipsis
// edit's inner box, a combo's line edit and a spin box's text are its parts).
QString fieldOf(QWidget *w)
{
    // Climbs until a widget has a name of its own. An inner box named "edit" and Qt's own "qt_"
    // parts are skipped, so focus inside a combo's line edit is reported as the combo. With no
    // focus at all the loop ends at null and the answer is "(none)", which matches no entry of a
    // path.
    while (w && (w->objectName().isEmpty() || w->objectName() == u"edit" || w->objectName().startsWith(u"qt_")))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// Enter where the keyboard goes: the open drop-down list, else the focused widget.
void pressEnter(QWidget *window)
{
    // An open drop-down takes the keyboard before the window under it, so it is asked first. Its
    // own focus widget is preferred, and the popup itself takes the key when it has none. Only
    // without a popup does the key go to the window's focus widget, and at last to the window.
    QWidget *target = QApplication::activePopupWidget();
    if (target && target->focusWidget()) target = target->focusWidget();
    if (!target) target = window->focusWidget();
    if (!target) target = window;
    QTest::keyClick(target, Qt::Key_Return);
    // Runs what the key has queued, focus changes among them, before walk asks where the focus
    // stands.
    QCoreApplication::processEvents();
}

// A stored row as "COLUMN=value" lines, without the columns a save stamps.
QStringList rowsOf(kit::Connection &db, const QString &table, const QString &key, const QString &value,
                   const QStringList &stamps)
{
    // Table and column names cannot be bound in SQL, so they are put into the text; only the value
    // is bound. Sorting by the first column gives the rows the same numbers in both readings, so
    // lines can be compared one with one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM `%1` WHERE `%2` = :V ORDER BY 1").arg(table, key), {value});
    QStringList out;
    int row = 0;
    while (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            const QString c = r.fieldName(i);
            if (stamps.contains(c)) continue;
            // Gives lines such as "serviskart[0].MARKA=Tofaş". Column and value go in with one arg
            // call, so a "%1" inside a stored value is not taken for a placeholder. A NULL and an
            // empty text come out alike.
            out << QStringLiteral("%1[%2].%3=%4").arg(table).arg(row).arg(c, q.value(i).toString());
        }
        ++row;
    }
    // A table without a matching row still leaves a line. If the walk makes a row vanish or
    // appear, the report can then name the table.
    if (!row) out << table + QStringLiteral(": no row");
    return out;
}

// Only words the failure message; the test itself compares the two lists. A make changed by the
// walk would give "was  serviskart[0].MARKA=Tofaş" and "now  serviskart[0].MARKA=Fiat". Each line
// is looked up anywhere in the other list, so a mere change of order yields nothing here.
QString differences(const QStringList &before, const QStringList &after)
{
    QStringList out;
    for (const QString &b : before)
        if (!after.contains(b)) out << QStringLiteral("was  ") + b;
    for (const QString &a : after)
        if (!before.contains(a)) out << QStringLiteral("now  ") + a;
    return out.join(u'\n');
}

// Left out of the comparison for every watched table. A window whose save writes further columns
// afresh names them in its own stamps, and stored joins the two lists.
const QStringList Stamps{QStringLiteral("SN"), QStringLiteral("SURUM"), QStringLiteral("KULLANICI_ADI"),
                         QStringLiteral("HOST"), QStringLiteral("IP")};

} // namespace

// One test body serves all windows: the differences between them sit in the table filled by
// initTestCase. For a window the body seeds a record, opens and saves it, reads the rows, then
// opens it again, walks, saves and reads once more. The two readings must be equal.
class TestEnterPaths : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    kit::Connection &db() { return fx.db(); }

    // One window of the table.
    struct Window {
        // Stores the record; returns the rows its save writes, as
        // (table, key column, key value).
        std::function<QList<QStringList>(TestEnterPaths &)> seed;
        // Opens the stored record in its window, runs `act` on it, saves it
        // (when `act` asks) and closes it.
        std::function<void(TestEnterPaths &, const std::function<void(QWidget *)> &act)> open;
        // Saves the open window.
        std::function<void(QWidget *)> save;
        // The fields in the order Enter reaches them, from the first to the
        // control after the last.
        QStringList path;
        // Columns its save writes afresh (the time of the save).
        QStringList stamps;
    };
    // Filled once in initTestCase, before the data function turns its keys into test rows. A QMap
    // keeps its keys sorted, so the windows run in that order and not in the order of insertion.
    QMap<QString, Window> windows;
    // The (table, key column, key value) triples the current seed returned. It has to be set
    // before stored is called, which reads just these rows.
    QList<QStringList> m_watched;

    // Joins the rows of the watched tables in the order the seed listed them, so two calls for one
    // seed give lists that can be compared directly.
    QStringList stored(const QStringList &extraStamps)
    {
        QStringList out;
        for (const QStringList &w : m_watched) out << rowsOf(db(), w[0], w[1], w[2], Stamps + extraStamps);
        return out;
    }

    // ---- the job page of the customer card

    QList<QStringList> seedJob()
    {
        // The lists are filled so that the job's own values are missing from them: "Cemal Ayrıldı"
        // is not on the staff list, "Kaporta" is no listed service type and "Minibüs" no listed
        // vehicle type. An editor that swapped an unknown value for a listed one would change the
        // stored row.
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Mehmet Usta'), "
                                 "('P2', 'Zeki Kalfa')"));
        db().exec(QStringLiteral("INSERT INTO servisturu (SERVISTURU) VALUES ('Periyodik Bakım'), ('Arıza')"));
        db().exec(QStringLiteral("INSERT INTO servisdurum (SERVISDURUM) VALUES ('Açık'), ('Kapalı')"));
        db().exec(QStringLiteral("INSERT INTO aractipi (ARAC_TIPI) VALUES ('Otomobil'), ('Kamyonet')"));
        db().exec(QStringLiteral("INSERT INTO marka (MARKA) VALUES ('Fiat'), ('Renault')"));
        // The model "Şahin" is listed under "Tofaş", while "Tofaş" itself is not among the makes
        // above. The record thus has an unlisted make with a listed model.
        db().exec(QStringLiteral("INSERT INTO model (MARKA, MODEL) VALUES ('Fiat', 'Doblo'), ('Tofaş', 'Şahin')"));
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('M1', 'M1', "
                                 "'Ahmet Yılmaz', 'Aktif')"));
        // The doubled backslash in the note reaches the server as \n, which it stores as a line
        // break. theJobShowsStaffNoLongerOnTheList expects the memo to show it as two lines.
        db().exec(QStringLiteral(
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, GELIS_TARIHI, "
            "BASLANGIC_SAATI, TESLIMTARIHI, TESLIMSAATI, SERVISTURU, SERVISDURUM, ARAC_TIPI, MARKA, MODEL, PLAKA_NO, "
            "YILI, KM, YAKIT, RENK, TEKNISYEN, TESLIM_EDEN, KONTROL_USTASI, TESLIM_ALAN, SERVIS_NOTU, TRAFIK_CIKIS, "
            "G_BASLANGIC, G_BITIS, ISTEK1, RUHSAT, STEPNE, RADYO, KRIKO) VALUES ('SRV1', 'SRV1', 'M1', 'M1', "
            "'Ahmet Yılmaz', :D1, '09:30:00', :D2, '17:45:00', 'Kaporta', 'Parça Bekliyor', 'Minibüs', 'Tofaş', 'Şahin', "
            "'34 ABC 12', 1995, 250000, 'Yarım', 'Beyaz', 'Cemal Ayrıldı', 'Ali Veli', 'Hasan Emekli', 'Ayşe Yılmaz', "
            "'Fren sesi\\nYağ kaçağı', '1995-05-06', '1899-12-30', '1899-12-30', 'Yağ değişimi', 'X', '', 'X', '')"),
            {QDate::currentDate(), QDate::currentDate()});
        // These list datasets hang on the shared DataModule1 and not on the card, so they are
        // opened again after the inserts and before a card shows them.
        for (kit::Dataset *list : {DataModule1->personel_tablo, DataModule1->servisturu, DataModule1->servisdurum,
                                   DataModule1->arac_tipi, DataModule1->marka, DataModule1->model})
            TDataModule1::reopen(list);
        // No aracbilgi row is inserted above. Whatever the first save leaves in that table becomes
        // part of the rows the second save must reproduce.
        return {{QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), QStringLiteral("SRV1")},
                {QStringLiteral("aracbilgi"), QStringLiteral("SERVISREFNO"), QStringLiteral("SRV1")}};
    }
    // A failing QVERIFY in here returns from this function only, not from the test that called it.
    // That is why the test asks currentTestFailed after each opening.
    void openJob(const std::function<void(QWidget *)> &act)
    {
        MessageRecorder said(QMessageBox::No);
        // A QPointer turns null when the card is destroyed, so the delete at the end is harmless
        // whether or not closing has already destroyed it.
        QPointer<TCariKart_Frm> card =
            accounts::prepareCard(accounts::CardOpener::VehicleList, {QStringLiteral("M1"), QStringLiteral("SRV1"), {}, {}});
        QVERIFY(card);
        card->show();
        // Focus and key presses are only dependable in an active window, so act must not start
        // earlier.
        QVERIFY(QTest::qWaitForWindowActive(card));
        act(card);
        card->close();
        // A deleteLater issued while closing would otherwise wait for a return to the event loop.
        // Sending the deferred deletes here ends the card before the next one is opened on the
        // same data modules.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete card.data();
    }

    // ---- "TAHSİLAT" and "TEDİYE", reopened from the customer card

    QList<QStringList> seedPosting(collections::Direction direction)
    {
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Mehmet Usta')"));
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('M1', 'M1', "
                                 "'Ahmet Yılmaz', 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K01', 'K01', 'Merkez Kasa'), "
                                 "('K02', 'K02', 'Şube Kasa')"));
        // The box and staff lists are read again so that the window offers the rows just inserted.
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->personel_tablo);
        collections::MoneyPosting p;
        p.direction = direction;
        p.kind = collections::PayKind::Cash;
        p.date = QDate(2026, 3, 5);
        p.time = QTime(9, 10);
        p.accountCode = QStringLiteral("M1");
        p.accountName = QStringLiteral("Ahmet Yılmaz");
        p.staff = QStringLiteral("Ali Veli");   // no longer on the staff list
        p.note = QStringLiteral("Peşinat");
        // The posting uses the second of the two boxes. A list that fell back to its first entry
        // during the walk would therefore change the record.
        p.box = QStringLiteral("K02");
        p.boxName = QStringLiteral("Şube Kasa");
        p.cash = Money::fromString(u"150.25");
        p.toBox = false;   // kept out of the box
        // Stored through the program's own save and not by INSERT, so the window reopens a posting
        // in the form the program gives it.
        collections::saveMoneyPosting(db(), p);
        // Box movements are watched under K02 although the posting is kept out of the box. A
        // movement that appears there after the walk counts as a change just as an altered account
        // row does.
        return {{QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU"), QStringLiteral("M1")},
                {QStringLiteral("kasahareket"), QStringLiteral("KASAKODU"), QStringLiteral("K02")}};
    }
    void openPosting(const std::function<void(QWidget *)> &act)
    {
        MessageRecorder said(QMessageBox::No);   // no receipt
        // The card is never shown. It only supplies the double click that opens the posting, with
        // the customer buffer and account number set by hand below.
        QPointer<TCariKart_Frm> card = new TCariKart_Frm;
        card->haneduzenle();
        kit::SqlQuery row(&db());
        mainsearch::run(row, {QStringLiteral("Select * from hesapkart where HESAP_KODU=:K"), {QStringLiteral("M1")}});
        accounts::fillCustomerBuffer(*DataModule2->hafizahesap, accounts::currentRow(row), true);
        card->HESAPREFNO = QStringLiteral("M1");
        mainsearch::run(*DataModule1->sqlhesaphareket, collections::statementMovements(QStringLiteral("M1"), {}, {}));
        // The double click below takes row 0, so the statement must hold exactly the one seeded
        // movement; otherwise another posting could be opened.
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 1);
        // The double click does not return while the money window is open. The second function is
        // therefore handed to withModal beforehand and works on the window from inside that call.
        const bool shown = testsupport::withModal([&] { card->hesaphareketgridDblClick(0); }, [&](QWidget *w) {
            QVERIFY(qobject_cast<collections::MoneyForm *>(w));
            act(w);
            // The save may already have closed the window, so it is closed here only if it still
            // shows.
            if (w->isVisible()) w->close();
        });
        // When no window came up, the failure message carries the texts of the message boxes,
        // which may tell why.
        QVERIFY2(shown, qPrintable(said.texts().join(u'|')));
        delete card.data();
    }

    // ---- the sales invoice, reopened as the lists reopen it

    QList<QStringList> seedInvoice()
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, VDAIRE, VNO) VALUES "
                                 "('M1', 'M1', 'Ahmet Yılmaz', 'Aktif', 'Kadıköy', '1234567890')"));
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, KDV, BIRIMFIYAT, MALIYET, BIRIMI) "
                                 "VALUES ('S1', 'Akü', 'TL', 20, '100', '60', 'Adet')"));
        // The header agrees with its single line: 2 pieces at 100 make 200, 20 per cent of that is
        // 40, together 240. A save that adds the lines up again arrives at the figures already
        // stored.
        db().exec(QStringLiteral(
            "INSERT INTO fatura_ust (FATURANO, REFNO, TURU, FATURATARIH, VADETAR, HESAP_KODU, HESAP_ADI, ADRES, ODEME, "
            "KDVDH, TOPLAMTUTAR, KDVTUTAR, GENELTOPLAM, VDAIRE, VNO, IL, ILCE, ULKE, E_ODEME_KODU, E_SENARYO, "
            "PARA_BIRIMI) VALUES ('F-1', 'F-1', :T, '2026-03-06', '2026-04-05', 'M1', 'Ahmet Yılmaz', "
            "'Bağdat Cad. 12\\nKadıköy', 'Açık Fatura', 'Hariç', '200', '40', '240', 'Kadıköy', '1234567890', "
            "'İstanbul', 'Kadıköy', 'Türkiye', '10', 'TEMELFATURA', 'TL')"),
            {sales::SalesInvoiceKind});
        // The invoice kind goes into both TURU and FATURA_CINSI, so :T stands twice and the value
        // list has an entry for each.
        db().exec(QStringLiteral(
            "INSERT INTO fatura_alt (FATURANO, REFNO, TURU, FATURA_CINSI, FATURATARIH, HESAPKODU, HESAPADI, STOKKODU, "
            "STOKCINSI, BIRIMI, MIKTAR, BIRIMFIYATI, KDV, PARA_BIRIMI, BIRIMFIYATIYTL, TOPLAMTUTARYTL, "
            "ISKBIRIMFIYATYTL, KDVTUTARIYTL, SATIRTOPLAMIYTL, MALIYET, KZ) VALUES ('F-1', 'F-1', :T, :T, "
            "'2026-03-06', 'M1', 'Ahmet Yılmaz', 'S1', 'Akü', 'Adet', 2, '100', 20, 'TL', '100', '200', '100', '40', "
            "'240', 60, '80')"),
            {sales::SalesInvoiceKind, sales::SalesInvoiceKind});
        return {{QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), QStringLiteral("F-1")},
                {QStringLiteral("fatura_alt"), QStringLiteral("REFNO"), QStringLiteral("F-1")}};
    }
    void openInvoice(const std::function<void(QWidget *)> &act)
    {
        MessageRecorder said(QMessageBox::No);   // no payment taken
        // The queued Yes serves the first question asked; later ones get the No given above. The
        // order counts, since the question about going on with the save has to be the one that
        // meets the Yes.
        said.answerNext(QMessageBox::Yes);       // go on with the save
        QVERIFY(testsupport::withModal(
            [&] {
                // The header is read from the database at each opening, so the second opening
                // works on what the first save stored.
                QVERIFY(sales::reopenInvoice(sales::readInvoiceRow(db(), QStringLiteral("F-1"), sales::SalesInvoiceKind),
                                             {}, {}));
            },
            [&](QWidget *w) {
                auto *editor = qobject_cast<sales::InvoiceEditor *>(w);
                QVERIFY(editor);
                act(w);
                editor->kayitdurum = QStringLiteral("Eski");
                // The editor is closed from inside the handler, because reopenInvoice comes back
                // only when its window has gone.
                editor->close();
            },
            10000));
    }
    // The click on the save button does not return while the parameter dialog is open, so nothing
    // after it could answer the dialog. A timer started first does this from within the dialog's
    // own event loop.
    static void saveInvoice(QWidget *w)
    {
        // The e-invoice parameters the save asks: as they were.
        QTimer eInvoice;
        QObject::connect(&eInvoice, &QTimer::timeout, [&eInvoice] {
            auto *e = qobject_cast<Tefaturaonayfrm *>(QApplication::activeModalWidget());
            // Until the parameter dialog comes up, the active modal widget is another window, such
            // as the invoice editor. The timer then simply tries again 50 ms later.
            if (!e) return;
            // Stopped before the button is pressed, so a further tick cannot press it a second
            // time while the click is still being handled.
            eInvoice.stop();
            // "10" is the E_ODEME_KODU the seed stored. Choosing it again keeps the dialog from
            // altering the header.
            e->cxLookupComboBox1->setCurrentIndex(e->cxLookupComboBox1->findText(QStringLiteral("10")));
            e->cxButton1->click();
        });
        eInvoice.start(50);
        qobject_cast<sales::InvoiceEditor *>(w)->cxButton8->click();
    }

    // ---- the branch transfer

    QString m_transfer;
    // Leaves the key of the saved transfer in m_transfer, which openTransfer needs to find the
    // record. The seed must therefore run before the window is opened.
    QList<QStringList> seedTransfer()
    {
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Mehmet Usta')"));
        db().exec(QStringLiteral("INSERT INTO sube_tablo (SUBE_KODU, SUBE_ADI) VALUES ('S01', 'Merkez'), ('S02', 'Kartal')"));
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI) VALUES ('A1', 'R1', 'Akü')"));
        stock::TransferHeader h;
        h.date = QDate(2026, 3, 3);
        h.kind = stock::transferkind::Out;
        h.staff = QStringLiteral("Ali Veli");   // no longer on the staff list
        h.branchCode = QStringLiteral("S09");   // a branch since removed
        h.branchName = QStringLiteral("Eski Şube");
        h.note = QStringLiteral("Acil\nİkinci satır");
        stock::TransferLine l;
        l.cardRef = QStringLiteral("R1");
        l.code = QStringLiteral("A1");
        l.name = QStringLiteral("Akü");
        l.quantity = Money(2);
        // The key is only known once the save returns it, so both watched tables are looked up by
        // this value and not by a fixed one as in the other seeds.
        m_transfer = stock::BranchTransfers(db()).save(h, {l}, {QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("1")});
        return {{QStringLiteral("transferust"), QStringLiteral("REFNO"), m_transfer},
                {QStringLiteral("transferalt"), QStringLiteral("REFNO"), m_transfer}};
    }
    void openTransfer(const std::function<void(QWidget *)> &act)
    {
        MessageRecorder said(QMessageBox::No);
        QPointer<Ttransferfrm> f = Ttransferfrm::createExisting(m_transfer);
        QVERIFY(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        act(f);
        f->close();
        QCoreApplication::processEvents();
        delete f.data();
    }

    // Presses Enter from `first` until the focus stands on `last` (or the
    // presses run out); the fields reached, and what opened on the way.
    QStringList walk(QWidget *window, const QString &first, const QString &last, int presses)
    {
        QStringList path;
        // A window opening on the way (a picker) is noted and closed.
        QTimer guard;
        // The guard fires even while a key press is held up inside a picker's event loop. It adds
        // an "opened ..." entry to the same path the loop below fills, so a picker that opens
        // makes the path differ from the expected one, and closing it lets the key press return.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // The posting and invoice windows are modal themselves and must not be closed as if
            // they were pickers.
            if (!modal || modal == window) return;
            path << QStringLiteral("opened ") + QString::fromLatin1(modal->metaObject()->className());
            testsupport::closeWindow(modal);
        });
        guard.start(20);
        auto *start = window->findChild<QWidget *>(first);
        // A missing first field becomes the only entry of the result, so the path comparison in
        // the test shows its name.
        if (!start) return {QStringLiteral("no ") + first};
        start->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // The starting field is recorded before any key, so a path of n names takes n - 1 presses.
        path << fieldOf(window->focusWidget());
        // Stops as soon as the last control has the focus and never presses Enter on it. The limit
        // ends a walk whose focus is stuck or goes round in a circle.
        for (int i = 0; i < presses && path.last() != last; ++i) {
            // A list that drops down on entry is open before the next key.
            QTest::qWait(0);
            pressEnter(window);
            // One entry a press, even if the focus has not moved. A time editor that needed a
            // second Enter would stand twice in a row and fail the comparison.
            path << fieldOf(window->focusWidget());
        }
        guard.stop();
        // A list opened on the last stop would still hold the keyboard and mouse, so it is closed
        // before the window is saved.
        if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        return path;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(fx.start(), QString());
        session().host = QStringLiteral("PC");
        session().ip = QStringLiteral("1");
        registerSalesOpeners();
        registerCollectionOpeners();
        // The last name is the button after the memo: reaching it proves that Enter leaves the
        // memo. The save goes through a different button, RzToolbarButton7.
        windows.insert(QStringLiteral("job page"),
                       {&TestEnterPaths::seedJob, [](TestEnterPaths &t, const auto &act) { t.openJob(act); },
                        [](QWidget *w) { qobject_cast<TCariKart_Frm *>(w)->RzToolbarButton7->click(); },
                        {"servisNoEdit", "servisTuruBox", "gelisTarihiEdit", "baslangicSaatiEdit", "servisDurumBox",
                         "teknisyenBox", "kontrolUstasiBox", "teslimEdenBox", "teslimAlanEdit", "teslimAlanGsmEdit",
                         "teslimTarihiEdit", "teslimSaatiEdit", "cxDBTextEdit2", "aracTipiBox", "markaBox", "modelBox",
                         "yiliEdit", "kmEdit", "yakitEdit", "sasiNoEdit", "motorNoEdit", "renkEdit", "trafikCikisEdit",
                         "gBaslangicEdit", "gBitisEdit", "istek1Edit", "istek2Edit", "istek3Edit", "istek4Edit",
                         "istek5Edit", "istek6Edit", "istek7Edit", "istek8Edit", "istek9Edit", "istek10Edit",
                         "istek11Edit", "istek12Edit", "radyoCheck", "krikoCheck", "ruhsatCheck", "stepneCheck",
                         "servisNotuMemo", "RzToolButton1"},
                        {}});
        // Both directions use the same window class and must have the same path; only the seeded
        // posting differs. The direction is captured by value because the function runs long after
        // this loop has ended. Here the last stop, RzBitBtn2, is also the button that saves.
        for (const auto &[name, direction] : {std::pair{"TAHSİLAT", collections::Direction::Collection},
                                              std::pair{"TEDİYE", collections::Direction::Payment}})
            windows.insert(QString::fromUtf8(name),
                           {[direction](TestEnterPaths &t) { return t.seedPosting(direction); },
                            [](TestEnterPaths &t, const auto &act) { t.openPosting(act); },
                            [](QWidget *w) { qobject_cast<collections::MoneyForm *>(w)->RzBitBtn2->click(); },
                            {"cxDateEdit1", "cxTimeEdit1", "cxButtonEdit1", "cxLookupComboBox1", "cxMemo1",
                             "cxLookupComboBox3", "cxCurrencyEdit2", "cxCheckBox1", "RzBitBtn2"},
                            {}});
        // SAAT is written at each save, so it is left out of the comparison for this window in
        // addition to the common stamps.
        windows.insert(QStringLiteral("sales invoice header"),
                       {&TestEnterPaths::seedInvoice, [](TestEnterPaths &t, const auto &act) { t.openInvoice(act); },
                        &TestEnterPaths::saveInvoice,
                        {"cxDBDateEdit1", "cxDBTimeEdit1", "cxDBTextEdit1", "cxDBButtonEdit1", "cxDBTextEdit2",
                         "cxDBMemo1", "cxDBTextEdit3", "cxDBTextEdit6", "cxDBTextEdit7", "cxDBTextEdit8",
                         "cxDBTextEdit9", "cxDBTextEdit10", "cxDBComboBox3", "cxDBCurrencyEdit1", "cxDBCurrencyEdit2",
                         "RzToolbarButton2"},
                        {QStringLiteral("SAAT")}});
        // The save handler is called directly here, where the other windows have their save button
        // clicked.
        windows.insert(QStringLiteral("transfer"),
                       {&TestEnterPaths::seedTransfer, [](TestEnterPaths &t, const auto &act) { t.openTransfer(act); },
                        [](QWidget *w) { qobject_cast<Ttransferfrm *>(w)->RzBitBtn2Click(); },
                        {"cxDBLookupComboBox1", "cxDBComboBox1", "cxDBDateEdit1", "cxDBLookupComboBox2", "cxDBMemo1",
                         "RzToolButton1"},
                        {QStringLiteral("SAAT")}});
    }
    void cleanupTestCase() { fx.finish(); }
    // Runs before each window's row as well as before the single test. The seeds insert fixed keys
    // such as 'M1' and 'SRV1', so rows left by the previous run have to go first. Tables no seed
    // fills, such as islem_logs, are emptied too.
    void init()
    {
        fx.empty({"hesapkart", "hesaphareket", "stok", "stok_hareket", "kasa", "kasahareket", "personel_tablo",
                  "sube_tablo", "transferust", "transferalt", "fatura_ust", "fatura_alt", "e_fatura", "serviskart",
                  "aracbilgi", "arac_hesap", "parca", "servisturu", "servisdurum", "aractipi", "marka", "model",
                  "islem_logs"});
    }

    // Enter from the first field to the last: one field a press, in the
    // window's order, nothing opened; the record saved afterwards is stored
    // as it was saved before.
    void enterWalksTheWindowAndChangesNothing_data()
    {
        QTest::addColumn<QString>("window");
        // The window's name serves both as the label of the test row and as the key by which the
        // test finds its entry.
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void enterWalksTheWindowAndChangesNothing()
    {
        QFETCH(QString, window);
        const Window w = windows.value(window);
        m_watched = w.seed(*this);
        // Saved once as loaded: what its save writes.
        w.open(*this, [&](QWidget *f) { w.save(f); });
        // Stops here if opening or saving failed; a check that fails inside open or its function
        // does not end this test by itself.
        if (QTest::currentTestFailed()) return;
        // The baseline is read after a save and not from the seed. A save may fill columns the
        // INSERT left out, and that must not be blamed on the walk.
        const QStringList before = stored(w.stamps);

        QStringList path;
        QStringList memoBefore, memoAfter;
        w.open(*this, [&](QWidget *f) {
            // The memo texts are also compared in the window itself, so a line break added or lost
            // by Enter is seen directly. Both lists come from the same window in the same child
            // order, so they match by position.
            for (QPlainTextEdit *m : f->findChildren<QPlainTextEdit *>()) memoBefore << m->toPlainText();
            // Six presses more than the path has names. The transfer has 6 names and needs 5
            // presses but may use 12, so a walk that goes astray shows where it went instead of
            // merely being cut short.
            path = walk(f, w.path.first(), w.path.last(), int(w.path.size()) + 6);
            // Read before the save, since the window may close itself on saving.
            for (QPlainTextEdit *m : f->findChildren<QPlainTextEdit *>()) memoAfter << m->toPlainText();
            w.save(f);
        });
        if (QTest::currentTestFailed()) return;
        // The path is checked before the stored rows, so a wrong step is reported as such and not
        // only through its effect on the record.
        QCOMPARE(path, w.path);
        QCOMPARE(memoAfter, memoBefore);
        const QStringList after = stored(w.stamps);
        QVERIFY2(after == before, qPrintable(QStringLiteral("\n") + differences(before, after)));
    }

    // The names a list no longer holds are shown where they are stored.
    void theJobShowsStaffNoLongerOnTheList()
    {
        // The returned tables are not needed: this test saves nothing and only looks at what the
        // card displays.
        seedJob();
        openJob([](QWidget *f) {
            auto *card = qobject_cast<TCariKart_Frm *>(f);
            QCOMPARE(card->teslimEdenBox->currentText(), QStringLiteral("Ali Veli"));
            QCOMPARE(card->kontrolUstasiBox->currentText(), QStringLiteral("Hasan Emekli"));
            QCOMPARE(card->teknisyenBox->currentText(), QStringLiteral("Cemal Ayrıldı"));
            QCOMPARE(card->servisNotuMemo->toPlainText(), QStringLiteral("Fren sesi\nYağ kaçağı"));
        });
    }
};

ARVELON_DB_TEST_MAIN(TestEnterPaths)
#include "tst_enterpaths.moc"
