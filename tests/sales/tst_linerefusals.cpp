// What a line grid refuses, it refuses by the name the user sees: every
// editable column of every line grid (the invoices, the retail basket, the
// transfer and count vouchers) names itself by its caption, never by its
// stored name; a refused cell gives its text up and its value comes back; a
// number the line cannot work out is refused at the cell; and a tool button
// clicked while a cell holds a refused text acts on the next click.
#include "data/datamodule1.h"
#include "kit/ui/grid.h"
#include "sales/forms/garantifaturaform.h"
#include "sales/forms/mavualisfaturaform.h"
#include "sales/forms/mavuhizmetfaturaform.h"
#include "sales/forms/perakendeform.h"
#include "stock/forms/sayimform.h"
#include "stock/forms/transferform.h"
#include "stock/stockcount.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

namespace {

struct Opener {
    const char *name;
    std::function<kit::Form *()> open;
};

const Opener openers[] = {
    {"Satış Faturası", [] { return static_cast<kit::Form *>(Tmavusatisfaturafrm::createNew()); }},
    {"Garanti Faturası", [] { return static_cast<kit::Form *>(Tgarantifaturafrm::createNew()); }},
    {"Alış Faturası", [] { return static_cast<kit::Form *>(Tmavualisfaturafrm::createNew()); }},
    {"Hizmet Alış Faturası", [] { return static_cast<kit::Form *>(Tmavuhizmetfaturafrm::createNew()); }},
    {"Perakende Satış", [] { return static_cast<kit::Form *>(Tperakendefrm::createNew()); }},
    {"Transfer", [] { return static_cast<kit::Form *>(Ttransferfrm::createNew()); }},
    {"Sayım",
     [] {
         auto *f = new Tsayimfrm;
         stock::StockCount(*kit::Connection::defaultConnection()).open();
         f->sayimgecici->open();
         return static_cast<kit::Form *>(f);
     }},
};

// Opens window `window` of the table above and shows it.
kit::Form *openWindow(int window)
{
    kit::Form *f = openers[window].open();
    if (f) {
        f->show();
        QCoreApplication::processEvents();
    }
    return f;
}

// Closes a window without its questions.
void closeQuietly(kit::Form *f)
{
    if (!f) return;
    MessageRecorder answers(QMessageBox::Yes);
    f->close();
    delete f;
    QCoreApplication::processEvents();
}

// The grids of a window that the user types into.
QList<kit::Grid *> lineGrids(QWidget *form)
{
    QList<kit::Grid *> out;
    for (kit::Grid *g : form->findChildren<kit::Grid *>())
        if (g->model()->hasEditableColumns()) out << g;
    return out;
}

// A line to type into: the grid's first, made when it has none.
QModelIndex firstLine(kit::Grid *g, int column)
{
    kit::Dataset *ds = g->model()->dataset();
    if (ds && ds->isActive() && ds->recordCount() == 0) {
        ds->append();
        ds->post();
    }
    return g->model()->index(0, column);
}

QString cellText(kit::Grid *g, const QModelIndex &cell) { return g->model()->data(cell, Qt::DisplayRole).toString(); }


// Types a line of a card into `g`: 10 × 100, its discounts and VAT typed.
// Returns the line's row, wherever the window put it (a new line may follow
// it), or -1 when the grid did not take it.
int typeCardLine(kit::Grid *g)
{
    kit::GridModel *model = g->model();
    kit::Dataset *ds = model->dataset();
    int code = model->columnOf(QStringLiteral("STOKKODU"));
    if (code < 0) code = model->columnOf(QStringLiteral("STOK_KODU"));
    if (code < 0) return -1;
    const int codeField = ds->fieldIndex(model->fieldName(code));
    const int quantityField = ds->fieldIndex(QStringLiteral("MIKTAR"));
    // The card's line: the row holding its code, once the card's name is on it.
    const auto cardLine = [&] {
        for (int r = 0; r < ds->recordCount(); ++r) {
            if (ds->valueAt(r, codeField).toString() != u"FR-100") continue;
            for (int f = 0; f < ds->fieldCount(); ++f)
                if (ds->valueAt(r, f).toString() == u"Fren Balatası") return r;
        }
        return -1;
    };
    MessageRecorder quiet(QMessageBox::No);
    if (!model->setData(firstLine(g, code), QStringLiteral("FR-100"), Qt::EditRole)) return -1;
    // The purchase's lookup follows the cell.
    if (!QTest::qWaitFor([&] { return cardLine() >= 0; })) return -1;
    if (!model->setData(firstLine(g, model->columnOf(QStringLiteral("MIKTAR"))), QStringLiteral("10"), Qt::EditRole))
        return -1;
    int row = -1;
    const bool counted = QTest::qWaitFor([&] {
        row = cardLine();
        return row >= 0 && kit::moneyFromVariant(ds->valueAt(row, quantityField)) == Money(10);
    });
    return counted ? row : -1;
}

// Marks line `row` as priced with its VAT included (`included`) or not.
void setVatIncluded(kit::Dataset *ds, int row, bool included)
{
    if (ds->fieldIndex(QStringLiteral("DAHILMI")) < 0) return;
    ds->setRow(row);
    ds->edit();
    ds->fieldByName(QStringLiteral("DAHILMI")).setValue(included ? QStringLiteral("X") : QString());
    ds->post();
}

} // namespace

class TestLineRefusals : public QObject {
    Q_OBJECT
    SalesFixture fx;

    kit::Dataset &invoiceLines() { return *DataModule2->faturahafiza; }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        fx.addCard({"FR-100", "Fren Balatası", "8690000000017", "TL", "100", "20", "120"});
        fx.setRates("30", "35");
        fx.addCounterCards();
        fx.setSetting("SATIS_KODU", QStringLiteral("Stok Kodu"));
    }
    void cleanupTestCase() { fx.close(); }

    // Each editable column of each line grid, read from the window itself,
    // left empty, given a text that is no number and one longer than its
    // column: whatever is refused names the column by its caption.
    void everyLineCellRefusesByItsCaption_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < int(std::size(openers)); ++i) QTest::newRow(openers[i].name) << i;
    }
    void everyLineCellRefusesByItsCaption()
    {
        QFETCH(int, window);
        kit::Form *f = openWindow(window);
        QVERIFY(f);
        const QList<kit::Grid *> grids = lineGrids(f);
        QVERIFY2(!grids.isEmpty(), "the window has no grid to type into");
        QStringList wrong;
        int columns = 0;
        for (kit::Grid *g : grids) {
            kit::GridModel *model = g->model();
            kit::Dataset *ds = model->dataset();
            QVERIFY(ds && ds->isActive());
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex cell = firstLine(g, col);
                if (!(model->flags(cell) & Qt::ItemIsEditable)) continue;
                ++columns;
                const QString field = model->fieldName(col);
                const QString caption = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
                const kit::FieldDef &def = ds->fieldDefs()[size_t(col)];
                const bool number = def.type == kit::FieldType::Money || def.type == kit::FieldType::Integer;
                const int width = def.size > 0 ? def.size : 50;
                const struct {
                    const char *kind;
                    QString typed;
                    bool refused;   // must be refused
                } cases[] = {
                    {"empty", QString(), false},
                    {"no number", QStringLiteral("abc"), number},
                    {"too long", number ? QStringLiteral("99999999999999999999") : QString(width + 10, u'x'),
                     number || def.size > 0},
                };
                for (const auto &c : cases) {
                    MessageRecorder messages(QMessageBox::No);
                    const bool taken = model->setData(model->index(0, col), c.typed, Qt::EditRole);
                    QCoreApplication::processEvents();
                    const QString where = QStringLiteral("%1 (%2) %3").arg(caption, field, QLatin1String(c.kind));
                    // A code looked up and not found is dropped rather than refused.
                    const bool stored = ds->valueAt(0, col).toString() == c.typed;
                    if (c.refused && taken && stored) wrong << where + QStringLiteral(": taken");
                    if (c.refused && stored && messages.isEmpty())
                        wrong << where + QStringLiteral(": refused without a word");
                    for (const kit::Msg::Record &r : messages.records()) {
                        if (r.buttons != QMessageBox::Ok) continue;   // a question, not a refusal
                        const QString &text = r.text;
                        if (!text.contains(caption)) wrong << where + QStringLiteral(": no caption in: ") + text;
                        else if (!caption.contains(field) && text.contains(field))
                            wrong << where + QStringLiteral(": the stored name in: ") + text;
                    }
                }
            }
        }
        closeQuietly(f);
        QVERIFY(columns > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Every number a line of an invoice or of the retail basket is typed
    // with, found in the window's own grid, refuses alike at its cell:
    // emptied, and a number its line cannot be worked out with, each told
    // by the column's caption first; the line keeps what it had.
    void everyLineNumberRefusesAlike_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < int(std::size(openers)); ++i)
            if (QByteArray(openers[i].name).contains("Fatura") || QByteArray(openers[i].name).contains("Perakende"))
                QTest::newRow(openers[i].name) << i;
    }
    void everyLineNumberRefusesAlike()
    {
        QFETCH(int, window);
        kit::Form *f = openWindow(window);
        QVERIFY(f);
        const QList<kit::Grid *> grids = lineGrids(f);
        QVERIFY2(!grids.isEmpty(), "the window has no grid to type into");
        QStringList wrong, numbers;
        for (kit::Grid *g : grids) {
            kit::GridModel *model = g->model();
            kit::Dataset *ds = model->dataset();
            const int row = typeCardLine(g);
            QVERIFY(row >= 0);
            // Its price without VAT, so that a VAT rate, too, can take it beyond what an amount holds.
            setVatIncluded(ds, row, false);
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex cell = model->index(model->lineOfDatasetRow(row), col);
                if (!(model->flags(cell) & Qt::ItemIsEditable) || model->isComputed(col)) continue;
                const kit::FieldDef &def = ds->fieldDefs()[size_t(col)];
                if (def.type != kit::FieldType::Money && def.type != kit::FieldType::Integer) continue;
                const QString caption = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
                numbers << model->fieldName(col);
                if (ds->valueAt(row, col).isNull()) {
                    MessageRecorder quiet(QMessageBox::No);
                    QVERIFY(model->setData(cell, QStringLiteral("2"), Qt::EditRole));
                }
                const struct {
                    const char *kind;
                    QString typed, told;
                } cases[] = {
                    {"emptied", QString(), QStringLiteral("%1 alanına bir sayı yazılmalı.").arg(caption)},
                    {"beyond its line", QStringLiteral("9.000.000.000.000"),
                     QStringLiteral("%1 alanına yazılan \"9.000.000.000.000\" çok büyük: en çok ").arg(caption)},
                };
                for (const auto &c : cases) {
                    const QVariant before = ds->valueAt(row, col);
                    MessageRecorder messages(QMessageBox::No);
                    const bool taken = model->setData(cell, c.typed, Qt::EditRole);
                    QCoreApplication::processEvents();
                    const QString where = QStringLiteral("%1 (%2) %3").arg(caption, model->fieldName(col), QLatin1String(c.kind));
                    if (taken) wrong << where + QStringLiteral(": taken");
                    if (!kit::Dataset::sameValue(def, ds->valueAt(row, col), before))
                        wrong << where + QStringLiteral(": the line changed to ") + ds->valueAt(row, col).toString();
                    if (messages.count() != 1 || !messages.last().text.startsWith(c.told))
                        wrong << where + QStringLiteral(": told ") + messages.texts().join(u'|');
                }
            }
        }
        closeQuietly(f);
        QVERIFY2(numbers.contains(QStringLiteral("MIKTAR")), qPrintable(numbers.join(u' ')));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A VAT rate is a percent of the price: on a line whose price includes
    // its VAT, where no rate takes an amount beyond what it holds, a rate
    // beyond 100 is refused as the line without VAT refuses it.
    void aVatRateIsRefusedBeyondTheWholePrice_data() { everyLineNumberRefusesAlike_data(); }
    void aVatRateIsRefusedBeyondTheWholePrice()
    {
        QFETCH(int, window);
        kit::Form *f = openWindow(window);
        QVERIFY(f);
        kit::Grid *g = lineGrids(f).value(0);
        QVERIFY(g);
        kit::GridModel *model = g->model();
        const int row = typeCardLine(g);
        QVERIFY(row >= 0);
        setVatIncluded(model->dataset(), row, true);
        const int col = model->columnOf(QStringLiteral("KDV"));
        QVERIFY(col >= 0);
        const QModelIndex cell = model->index(model->lineOfDatasetRow(row), col);
        const QString caption = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        const struct {
            QString typed, told;
        } cases[] = {
            {QStringLiteral("99999999999"), QStringLiteral("%1 alanına yazılan \"99999999999\" çok büyük: en çok 100 olabilir.")},
            {QStringLiteral("100,01"), QStringLiteral("%1 alanına yazılan \"100,01\" çok büyük: en çok 100 olabilir.")},
            {QStringLiteral("100"), QString()},
            {QStringLiteral("0"), QString()},
        };
        QStringList wrong;
        for (const auto &c : cases) {
            MessageRecorder messages(QMessageBox::No);
            const QVariant before = model->dataset()->valueAt(row, col);
            const bool taken = model->setData(cell, c.typed, Qt::EditRole);
            QCoreApplication::processEvents();
            const QString told = c.told.isEmpty() ? QString() : c.told.arg(caption);
            const QString shown = messages.texts().join(u'|');
            if (taken != told.isEmpty() || shown != told)
                wrong << QStringLiteral("%1: %2, told \"%3\"").arg(c.typed, taken ? QStringLiteral("taken") : QStringLiteral("refused"), shown);
            else if (!taken && model->dataset()->valueAt(row, col) != before)
                wrong << c.typed + QStringLiteral(": the line changed");
        }
        closeQuietly(f);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A key bound to a button ("Malzeme Çıkar [F7]") pressed while a cell
    // holds a refused text: the refusal is told, the text goes and the
    // cell's value comes back, so typing again starts afresh (not "abcabc").
    void aRefusedCellGivesItsTextUp_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("field");
        QTest::newRow("basket quantity") << 4 << "MIKTAR";
        QTest::newRow("basket price") << 4 << "BIRIMFIYATI";
        QTest::newRow("invoice quantity") << 0 << "MIKTAR";
    }
    void aRefusedCellGivesItsTextUp()
    {
        QFETCH(int, window);
        QFETCH(QString, field);
        kit::Form *f = openWindow(window);
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        kit::Grid *g = lineGrids(f).value(0);
        QVERIFY(g);
        const QModelIndex cell = firstLine(g, g->model()->columnOf(field));
        {
            MessageRecorder quiet;
            QVERIFY(g->model()->setData(cell, QStringLiteral("3"), Qt::EditRole));
        }
        const QString shown = cellText(g, cell);
        const int lines = g->model()->dataset()->recordCount();
        g->view()->setFocus();
        g->view()->setCurrentIndex(cell);
        MessageRecorder messages;
        for (int round = 0; round < 2; ++round) {
            // Typed as the user types: the first key opens the cell.
            for (const char c : {'a', 'b', 'c'}) QTest::keyClick(QApplication::focusWidget(), c);
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor && g->isAncestorOf(editor));
            QCOMPARE(editor->text(), QStringLiteral("abc"));
            QTest::keyClick(editor, Qt::Key_F7);
            QCoreApplication::processEvents();
            QCOMPARE(messages.count(), round + 1);
            QCOMPARE(g->model()->dataset()->recordCount(), lines);   // the key did nothing more
            QCOMPARE(cellText(g, cell), shown);
        }
        closeQuietly(f);
    }

    // A quantity or price whose line amount no amount holds is refused at
    // the cell, by the column's caption, as the number reader refuses a
    // number too large; the line and the totals keep what they had.
    void aNumberTheLineCannotWorkOutIsRefusedAtTheCell_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::newRow("quantity") << "MIKTAR" << "Miktar" << "999.999.999.999";
        QTest::newRow("price") << "BIRIMFIYATI" << "Birim Fiyatı" << "4.000.000.000.000";
    }
    void aNumberTheLineCannotWorkOutIsRefusedAtTheCell()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        auto *f = static_cast<Tmavusatisfaturafrm *>(openWindow(0));
        QVERIFY(f);
        kit::GridModel *model = f->sfaturagrid->model();
        const auto cell = [&](const char *name) { return firstLine(f->sfaturagrid, model->columnOf(QString::fromLatin1(name))); };
        {
            MessageRecorder quiet;
            for (const auto &[name, text] : {std::pair{"STOKKODU", "FR-100"}, {"MIKTAR", "2"}, {"BIRIMFIYATI", "100"}})
                QVERIFY2(model->setData(cell(name), QString::fromLatin1(text), Qt::EditRole),
                         qPrintable(name + QStringLiteral(": ") + quiet.texts().join(u'\n')));
        }
        const Money total = SalesFixture::header("GENELTOPLAM").asMoney();
        QCOMPARE(total, Money(240));
        MessageRecorder messages;
        QVERIFY(!model->setData(model->index(0, model->columnOf(field)), typed, Qt::EditRole));
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("%1 alanına yazılan \"%2\" çok büyük: en çok ").arg(caption, typed)),
                 qPrintable(messages.last().text));
        QCOMPARE(SalesFixture::line("MIKTAR").asMoney(), Money(2));
        QCOMPARE(SalesFixture::line("BIRIMFIYATI").asMoney(), Money(100));
        QCOMPARE(SalesFixture::header("GENELTOPLAM").asMoney(), total);
        QCOMPARE(f->sfaturagrid->summaryValue(QStringLiteral("SATIRTOPLAMIYTL")).value<Money>(), total);

        // The most the message names is taken, and the totals follow the line.
        const QString most = messages.last().text.section(QStringLiteral("en çok "), 1).chopped(QStringLiteral(" olabilir.").size());
        messages.clear();
        QVERIFY2(model->setData(model->index(0, model->columnOf(field)), most, Qt::EditRole),
                 qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(f->sfaturagrid->summaryValue(QStringLiteral("SATIRTOPLAMIYTL")).value<Money>(),
                 SalesFixture::header("GENELTOPLAM").asMoney());
        MessageRecorder answers(QMessageBox::Yes);
        closeQuietly(f);
    }

    // "Malzeme Çıkar [F7]" takes no focus: clicked while a cell holds a
    // refused text, the refusal is told once, the text goes and the next
    // click removes the line.
    void aToolButtonActsOnTheClickAfterARefusal_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("sales invoice") << 0;
        QTest::newRow("retail basket") << 4;
    }
    void aToolButtonActsOnTheClickAfterARefusal()
    {
        QFETCH(int, window);
        kit::Form *f = openWindow(window);
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        kit::Grid *g = lineGrids(f).value(0);
        QVERIFY(g);
        const QModelIndex cell = firstLine(g, g->model()->columnOf(QStringLiteral("MIKTAR")));
        kit::Dataset *ds = g->model()->dataset();
        const int before = ds->recordCount();
        auto *remove = testsupport::findChildNamed<QToolButton>(f, "RzToolbarButton4");
        remove->setEnabled(true);
        g->view()->setFocus();
        g->view()->setCurrentIndex(cell);
        g->view()->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("abc"));

        MessageRecorder messages(QMessageBox::Yes);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("Miktar")));
        QCOMPARE(ds->recordCount(), before);
        QVERIFY(!g->view()->isPersistentEditorOpen(cell));
        QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget())
                || !static_cast<QLineEdit *>(QApplication::focusWidget())->text().contains(QStringLiteral("abc")));

        messages.clear();
        QTest::mouseClick(remove, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(ds->recordCount(), before - 1);
        for (const QString &t : messages.texts()) QVERIFY2(!t.contains(QStringLiteral("abc")), qPrintable(t));
        closeQuietly(f);
    }
};

ARVELON_DB_TEST_MAIN(TestLineRefusals)
#include "tst_linerefusals.moc"
