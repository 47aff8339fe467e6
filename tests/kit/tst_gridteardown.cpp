// A grid going away while shown, focused and filtering: the pieces that go
// after it (its table, its header, a helper watching its keys) ask it nothing
// once its destructor has run. Under scripts/sanitize.sh address such a call
// is reported as a member call on an object of the wrong type, which fails
// the test; here it must at least go quietly.
#include "kit/db/memtable.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace kit;

namespace {

std::vector<FieldDef> defs()
{
    return {{QStringLiteral("SN"), FieldType::Integer}, {QStringLiteral("AD"), FieldType::String, 40}};
}

void fill(MemTable &t)
{
    t.open();
    for (int i = 1; i <= 30; ++i) {
        t.append();
        t["SN"].setValue(i);
        t["AD"].setValue(QStringLiteral("Şehir %1").arg(i));
        t.post();
    }
}

} // namespace

class TestGridTeardown : public QObject {
    Q_OBJECT
private slots:
    // A list window closed with its grid focused, the filter row and the
    // group-by box shown, rows added by keys (as the "Şehir" list): the
    // table's focus leaving and its header's last layout reach only what is
    // still whole.
    void gridClosedWhileShownAndFocused_data()
    {
        QTest::addColumn<bool>("filterRow");
        QTest::addColumn<bool>("groupBox");
        QTest::addColumn<bool>("appender");
        QTest::newRow("rows added by keys") << false << false << true;
        QTest::newRow("filter row") << true << false << false;
        QTest::newRow("group-by box") << false << true << false;
        QTest::newRow("all of them") << true << true << true;
    }
    void gridClosedWhileShownAndFocused()
    {
        QFETCH(bool, filterRow);
        QFETCH(bool, groupBox);
        QFETCH(bool, appender);
        MemTable t(QStringLiteral("sehir"), defs());
        fill(t);
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(window);
        auto *edit = new QLineEdit(window);
        layout->addWidget(edit);
        auto *g = new Grid(window);
        layout->addWidget(g);
        g->setDataset(&t);
        g->setFilterRowVisible(filterRow);
        g->setGroupByBoxVisible(groupBox);
        // Made after the grid and kept by the window, as a list window keeps it: it outlives the grid.
        if (appender) new RowAppender(g, nullptr, {QStringLiteral("AD")}, window);
        window->resize(600, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        g->view()->setFocus();
        QTRY_VERIFY(g->view()->hasFocus());
        // Events the header's viewport takes that are no mouse's (a hover, a paint, a resize).
        QTest::mouseMove(g->header()->viewport(), QPoint(10, 5));
        g->header()->viewport()->resize(g->header()->viewport()->size() + QSize(1, 0));
        QCoreApplication::processEvents();
        QPointer<QWidget> gone(window);
        window->close();
        QTRY_VERIFY(gone.isNull());
    }
};

QTEST_MAIN(TestGridTeardown)
#include "tst_gridteardown.moc"
