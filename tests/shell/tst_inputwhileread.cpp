// Whatever the user gives while a window reads a list, and takes no input,
// acts on the row he saw or on nothing: every window that reads a list so,
// every command it has (its buttons, its keys, its row menus, Enter in its
// search boxes, the grid's own clicks and keys), found on the window itself.
// Each command is given through the window system while a sorted list is
// read slowly, as a user's would arrive; wherever it lands, the row it finds
// must be the one the user had, and a window it opens opens on that row.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/mainsearch.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/form.h"
#include "kit/ui/grid.h"
#include "shell/forms/anamenuform.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/forms/listsearchpanel.h"
#include "stock/forms/transferlisteform.h"
#include "stock/partlines.h"
#include "stock/partpicker.h"
#include "support/mainwindowfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

using testsupport::MessageRecorder;

namespace {

// The customer card a job's part page reports to.
struct JobHost : stock::PartLineHost {
    void hesapla() override {}
    void markServiceChanged() override {}
    stock::JobRow jobRow() const override { return stock::JobRow::Unsaved; }
};

// A window that reads a list while it takes no input.
struct ListWindow {
    QString name;
    std::function<QWidget *()> open;                 // shown, its list read, sorted by its grid
    std::function<kit::Grid *(QWidget *)> grid;
    std::function<void(QWidget *)> readAgain;        // as the user asks for it
    std::function<kit::FormBehaviour *(QWidget *)> keys;
};

// One command of a window, given as the user gives it.
struct Command {
    QString name;
    std::function<void()> give;
};

} // namespace

class TestInputWhileRead : public QObject {
    Q_OBJECT
    testsupport::MainWindowFixture program;
    JobHost host;
    QPointer<Tparcasecfrm> salesPicker, jobPicker;

    // Watches, while a list is read and just after, every input that reaches
    // the window and every command it runs: the row each finds.
    struct Watch : QObject {
        QPointer<QWidget> window;
        kit::Grid *grid = nullptr;
        QVariant seen;        // the key of the row the user had
        bool on = false;
        QStringList wrong;    // what acted on another row
        int reached = 0;      // inputs and commands that acted at all

        // The row by the key its list knows it by, as the list keeps it when read again.
        QVariant keyOf(int row) const
        {
            kit::Dataset *ds = grid->dataset();
            if (row < 0 || !ds->isActive()) return {};
            QVariantList key;
            for (const QString &f : ds->keyFields()) key << ds->valueAt(row, ds->fieldIndex(f));
            return key;
        }
        static QString shownKey(const QVariant &key)
        {
            QStringList parts;
            for (const QVariant &v : key.toList()) parts << v.toString();
            return parts.join(u'/');
        }
        void check(const QString &what, const QVariant &key)
        {
            ++reached;
            if (key != seen)
                wrong << QStringLiteral("%1 acted on row %2, the user's was %3").arg(what, shownKey(key), shownKey(seen));
        }
        void acted(const QString &what)
        {
            if (on) check(what, keyOf(grid->dataset()->row()));
        }
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if (!on || !w || !window || (w != window && !window->isAncestorOf(w))) return false;
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (w == grid->view()->viewport()) {
                    const QModelIndex at = grid->view()->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint());
                    check(QStringLiteral("a click on the list"), keyOf(at.isValid() ? grid->datasetRowOfLine(at.row()) : -1));
                    break;
                }
                [[fallthrough]];
            case QEvent::KeyPress:
            case QEvent::ContextMenu:
                check(QStringLiteral("input (event %1) on %2").arg(int(e->type())).arg(w->objectName()),
                      keyOf(grid->dataset()->row()));
                break;
            default:
                break;
            }
            return false;
        }
    } watch;

    static void sortSlowly(kit::Connection &db, const QString &table)
    {
        // The table behind a view that stops a moment every few rows: a read
        // long enough to act in, as over a large table.
        db.exec(QStringLiteral("RENAME TABLE %1 TO %1_rows").arg(table));
        db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1_rows WHERE SLEEP(IF(SN % 40 = 0, 0.01, 0)) = 0").arg(table));
    }

    static QWidget *shown(QWidget *w)
    {
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) qWarning("%s never became active", qPrintable(w->objectName()));
        return w;
    }

    static void sortAndPick(kit::Grid *g, const char *field)
    {
        g->sortBy(QString::fromLatin1(field), Qt::AscendingOrder);
        // Row 5 as the grid shows it, never the first the statement reads.
        int line = 4;
        while (g->datasetRowOfLine(line) == 0) ++line;
        g->dataset()->setRow(g->datasetRowOfLine(line));
        QCoreApplication::processEvents();
    }

    QList<ListWindow> windows()
    {
        TAnaMenu_Frm *main = program.window();
        const auto mainWindow = [main](int page, kit::Grid *g, const char *sort, std::function<void()> list) {
            return [=]() -> QWidget * {
                main->cxPageControl1->setCurrentIndex(page);
                list();
                shown(main);
                sortAndPick(g, sort);
                return main;
            };
        };
        const auto pickerOf = [](QPointer<Tparcasecfrm> &kept, const QString &mode, const stock::PickerCaller &caller) {
            return [=, &kept]() -> QWidget * {
                if (!kept) {
                    kept = new Tparcasecfrm;
                    kept->prepare(mode, caller);
                }
                Tparcasecfrm *picker = kept;
                shown(picker);
                if (!QTest::qWaitFor([picker] { return !picker->groupsPending(); }, 5000)) qWarning("the group sums never came");
                picker->hafizagrup->last();   // "Tümü"
                picker->cxGrid2DBTableView1DblClick();
                sortAndPick(picker->parcaeklegrid, "STOK_KODU");
                return picker;
            };
        };
        const auto pickerGrid = [](QWidget *w) { return static_cast<Tparcasecfrm *>(w)->parcaeklegrid; };
        const auto pickerAgain = [](QWidget *w) {
            auto *p = static_cast<Tparcasecfrm *>(w);
            p->hafizagrup->last();
            p->cxGrid2DBTableView1DblClick();
        };
        const auto formKeys = [](QWidget *w) { return static_cast<kit::Form *>(w)->behaviour(); };
        return {
            {QStringLiteral("Tüm Servis Listesi"),
             mainWindow(TAnaMenu_Frm::ServicePage, main->servisgrid, "PLAKA_NO",
                        [main] { main->serviceFilter(mainsearch::ServiceList::All); }),
             [main](QWidget *) { return main->servisgrid; },
             [main](QWidget *) { main->serviceFilter(mainsearch::ServiceList::All); },
             [main](QWidget *) { return main->behaviour(); }},
            {QStringLiteral("Müşteri Listesi"),
             mainWindow(TAnaMenu_Frm::CustomerPage, main->hesapgrid, "HESAP_KODU",
                        [main] { main->customerFilter(mainsearch::CustomerList::All); }),
             [main](QWidget *) { return main->hesapgrid; },
             [main](QWidget *) { main->customerFilter(mainsearch::CustomerList::All); },
             [main](QWidget *) { return main->behaviour(); }},
            {QStringLiteral("Stok Listesi"),
             [] {
                 Tstoklistefrm::openFromMenu();
                 shown(stoklistefrm);
                 stoklistefrm->cxButton1->click();   // "Bul": every card
                 sortAndPick(stoklistefrm->cxGrid1, "STOK_KODU");
                 return static_cast<QWidget *>(stoklistefrm);
             },
             [](QWidget *) { return stoklistefrm->cxGrid1; },
             [](QWidget *) { stoklistefrm->cxButton1->click(); }, formKeys},
            {QStringLiteral("Transfer Listesi"),
             [] {
                 if (!transferlistefrm) new Ttransferlistefrm;
                 Ttransferlistefrm *list = transferlistefrm;
                 // Its search panel as it opens: unfolded, searching by text.
                 list->RzPanel1->setFolded(false);
                 list->RzPanel1->aramaTuru->setCurrentIndex(0);
                 shown(list);
                 // Its vouchers are read once it has painted itself.
                 if (!QTest::qWaitFor([list] { return list->sqltransfer->recordCount() == 400 && !list->sqltransfer->canFetchMore(); }))
                     qWarning("the vouchers never came");
                 sortAndPick(list->cxGrid1, "REFNO");
                 return static_cast<QWidget *>(list);
             },
             [](QWidget *) { return transferlistefrm->cxGrid1; },
             [](QWidget *) { transferlistefrm->reopen(); }, formKeys},
            {QStringLiteral("Stok Listesi of a sales invoice"),
             pickerOf(salesPicker, stock::pickmode::SalesInvoice,
                      {stock::salesInvoiceHandOver(*DataModule2->faturahafiza, *DataModule2->faturaust, [] {}), nullptr, {}}),
             pickerGrid, pickerAgain, formKeys},
            {QStringLiteral("Stok Listesi of a job's parts"), pickerOf(jobPicker, stock::pickmode::Part, {{}, &host, {}}), pickerGrid,
             pickerAgain, formKeys},
        };
    }

    // Every command of the window, as the widgets have them.
    QList<Command> commands(QWidget *w, kit::Grid *grid, kit::FormBehaviour *keys)
    {
        QList<Command> out;
        QWindow *handle = w->windowHandle();
        const auto inGrid = [](QWidget *x) {
            for (QWidget *p = x; p; p = p->parentWidget())
                if (qobject_cast<kit::Grid *>(p)) return true;
            return false;
        };
        const auto click = [handle, w](QWidget *x, Qt::MouseButton button, QPoint at, bool twice = false) {
            const QPoint p = x->mapTo(w, at);
            if (twice) QTest::mouseDClick(handle, button, {}, p);
            else QTest::mouseClick(handle, button, {}, p);
        };
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(w) || !b->isEnabled() || inGrid(b) || b->window() != w) continue;
            out << Command{QStringLiteral("button \"%1\" (%2)").arg(b->text(), b->objectName()),
                           [=] { click(b, Qt::LeftButton, b->rect().center()); }};
        }
        QList<QKeySequence> bound = keys ? keys->boundKeys() : QList<QKeySequence>();
        for (QAction *a : w->findChildren<QAction *>())
            for (const QKeySequence &k : a->shortcuts())
                if (a->isEnabled() && !bound.contains(k)) bound << k;
        for (QShortcut *s : w->findChildren<QShortcut *>())
            if (s->isEnabled() && !bound.contains(s->key())) bound << s->key();
        for (const QKeySequence &k : std::as_const(bound)) {
            const QKeyCombination c = k[0];
            if (c.key() == Qt::Key_F4 && c.keyboardModifiers() == Qt::AltModifier) continue;   // the window manager's
            out << Command{QStringLiteral("key %1").arg(k.toString()),
                           [=] { QTest::keyClick(handle, c.key(), c.keyboardModifiers()); }};
        }
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            if (!e->isVisibleTo(w) || !e->isEnabled() || e->isReadOnly() || inGrid(e) || e->window() != w) continue;
            out << Command{QStringLiteral("Enter in %1").arg(e->objectName()), [=] {
                               e->setFocus();
                               QTest::keyClick(handle, Qt::Key_Return);
                           }};
        }
        // The list's own: on the row the user had, where the user saw it.
        const auto rowAt = [grid] {
            return grid->view()->visualRect(grid->model()->index(grid->lineOfDatasetRow(grid->dataset()->row()), 1)).center();
        };
        QWidget *rows = grid->view()->viewport();
        const QPoint at = rowAt();
        out << Command{QStringLiteral("a double click on the list"), [=] { click(rows, Qt::LeftButton, at, true); }};
        out << Command{QStringLiteral("a click on the list"), [=] { click(rows, Qt::LeftButton, at); }};
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Down})
            out << Command{QStringLiteral("key %1 on the list").arg(QKeySequence(k).toString()), [=] {
                               grid->view()->setFocus();
                               QTest::keyClick(handle, k);
                           }};
        if (QMenu *menu = grid->rowContextMenu()) {
            QStringList items;
            for (QAction *a : menu->actions())
                if (!a->isSeparator()) items << a->text();
            out << Command{QStringLiteral("the row menu (%1)").arg(items.join(QStringLiteral(", "))),
                           [=] { click(rows, Qt::RightButton, at); }};
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // Asked after the program's own filters, it sees what reaches the window.
        qApp->installEventFilter(&watch);
        // Codes, names and plates each in another order, so that a sorted
        // list reads its rows in an order of its own.
        const QString seed = QStringLiteral(
            "INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, ISLEM_KODU, BIRIMI, KDV, BIRIMFIYAT, PARA_BIRIMI) "
            "SELECT CONCAT('STK', LPAD((seq * 37) % 400, 4, '0')), CONCAT('R', seq), CONCAT('Parça ', LPAD((seq * 91) % 400, 4, '0')), "
            "IF(seq % 2, 'YP', 'UP'), 'Adet', '20', '10', 'TL' FROM seq_1_to_400;"
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
            "SELECT CONCAT('C', LPAD((seq * 37) % 400, 4, '0')), CONCAT('H', seq), CONCAT('Müşteri ', LPAD((seq * 91) % 400, 4, '0')), "
            "'Aktif' FROM seq_1_to_400;"
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM, GELIS_TARIHI) "
            "SELECT CONCAT('S', seq), CONCAT('SR', seq), CONCAT('C', LPAD((seq * 37) % 400, 4, '0')), CONCAT('H', seq), "
            "CONCAT('Müşteri ', LPAD((seq * 91) % 400, 4, '0')), CONCAT('34 AB ', LPAD((seq * 53) % 400, 4, '0')), 'Açık', "
            "CURDATE() FROM seq_1_to_400;"
            "INSERT INTO transferust (REFNO, TARIH, ISLEM_TURU, SUBE_KODU, SUBE_ADI) "
            "SELECT CONCAT('TRF', LPAD((seq * 37) % 400, 5, '0')), CURDATE(), 'Çıkış', 'İZM', 'İzmir Şubesi' FROM seq_1_to_400;");
        QVERIFY(program.open(seed));
        for (const char *t : {"stok", "hesapkart", "serviskart", "transferust"}) sortSlowly(program.db(), QString::fromLatin1(t));
    }
    void cleanupTestCase()
    {
        delete salesPicker.data();
        delete jobPicker.data();
        delete stoklistefrm;
        delete transferlistefrm;
        for (const char *t : {"stok", "hesapkart", "serviskart", "transferust"}) {
            program.db().exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(QString::fromLatin1(t)));
            program.db().exec(QStringLiteral("RENAME TABLE %1_rows TO %1").arg(QString::fromLatin1(t)));
        }
        program.close();
    }

    void everyCommandActsOnTheRowSeenOrOnNothing()
    {
        MessageRecorder messages(QMessageBox::No);
        QStringList faults;
        int windowsWalked = 0, commandsGiven = 0;
        for (const ListWindow &lw : windows()) {
            QWidget *w = lw.open();
            kit::Grid *grid = lw.grid(w);
            QStringList names;
            for (const Command &c : commands(w, grid, lw.keys(w))) names << c.name;
            QVERIFY2(names.size() > 4, qPrintable(lw.name));
            // A row known by no key could be any row: the walk would see no fault.
            QVERIFY2(!grid->dataset()->keyFields().isEmpty(), qPrintable(lw.name + QStringLiteral(": its rows have no key")));
            ++windowsWalked;
            for (const QString &name : std::as_const(names)) {
                w = lw.open();   // afresh: the window as the user had it, on his row
                grid = lw.grid(w);
                // Taken from the window as it now stands (a command may have closed the last one).
                const QList<Command> now = commands(w, grid, lw.keys(w));
                const auto c = std::find_if(now.begin(), now.end(), [&](const Command &x) { return x.name == name; });
                if (c == now.end()) {
                    faults << QStringLiteral("%1: %2 is gone from the window").arg(lw.name, name);
                    continue;
                }
                kit::Dataset *list = grid->dataset();
                watch.window = w;
                watch.grid = grid;
                watch.seen = watch.keyOf(list->row());
                watch.wrong.clear();
                watch.reached = 0;
                bool given = false, read = false;
                QObject during;
                connect(list, &kit::Dataset::readBegins, &during, [&] { read = true; });
                connect(list, &kit::Dataset::aboutToReset, &during, [&] { read = true; });
                // Given while the list is read: it reaches the window as the
                // user's input would, whenever the window takes it.
                connect(list, &kit::Dataset::readBegins, &during, [&] {
                    if (std::exchange(given, true)) return;
                    QMetaObject::invokeMethod(&during, c->give, Qt::QueuedConnection);
                });
                // A read that draws no first screen takes no event until its
                // end: the command waits in the queue meanwhile, as a user's
                // does, and is given at the first event taken.
                QTimer::singleShot(0, &during, [&] {
                    if (!std::exchange(given, true)) c->give();
                });
                QList<QMetaObject::Connection> acts;
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                    acts << connect(b, &QAbstractButton::clicked, &during,
                                    [this, b] { watch.acted(QStringLiteral("\"%1\"").arg(b->text())); });
                for (QAction *a : w->findChildren<QAction *>())
                    acts << connect(a, &QAction::triggered, &during, [this, a] { watch.acted(QStringLiteral("\"%1\"").arg(a->text())); });
                if (QMenu *menu = grid->rowContextMenu())
                    acts << connect(menu, &QMenu::aboutToShow, &during, [this] { watch.acted(QStringLiteral("the row menu")); });
                watch.on = true;
                const QStringList opened = testsupport::windowsOpenedBy([&] { lw.readAgain(w); });
                watch.on = false;
                ++commandsGiven;
                if (!read) faults << QStringLiteral("%1: the list was not read again").arg(lw.name);
                for (const QString &why : std::as_const(watch.wrong)) faults << QStringLiteral("%1, %2: %3").arg(lw.name, name, why);
                // A window opens only for a command that reached the user's row.
                if (!opened.isEmpty() && (watch.reached == 0 || !watch.wrong.isEmpty()))
                    faults << QStringLiteral("%1, %2: opened %3").arg(lw.name, name, opened.join(QStringLiteral(", ")));
            }
        }
        QCOMPARE(windowsWalked, 6);
        // The whole list, which a failed comparison's message would cut.
        for (const QString &f : std::as_const(faults)) qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 commands given; %2").arg(commandsGiven).arg(faults.join(u'\n'))));
    }
};

ARVELON_DB_TEST_MAIN(TestInputWhileRead)
#include "tst_inputwhileread.moc"
