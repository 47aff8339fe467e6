// A grid going away while shown, focused and filtering: the pieces that go
// after it (its table, its header, a helper watching its keys) ask it nothing
// once its destructor has run. Under scripts/sanitize.sh address such a call
// is reported as a member call on an object of the wrong type; in any build a
// filter row laid out after that point, a layout the user changed and not
// stored, or a dataset still watched for the grid fails the test.
#include "kit/db/memtable.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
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

// The widgets it watches that are shown.
class ShownAgain : public QObject {
public:
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) names << watched->objectName();
        return false;
    }
};

} // namespace

class TestGridTeardown : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;   // where the lists store their layouts

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("ARVELON_HOME", QFile::encodeName(m_home.path()));
    }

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

    // A list going away while its window stays (a window changing its list,
    // a detail closed) leaves behind nothing that knows of it: the layout
    // the user changed is stored; the dataset, which outlives it, keeps no
    // watch of it; the header and its filter row, which go after it, may
    // still be told of a geometry (here the header made taller once the
    // grid's own children start to go) but lay nothing out from the grid.
    void gridGoesWhileItsWindowStays()
    {
        MemTable t(QStringLiteral("sehir"), defs());
        fill(t);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *g = new Grid(&window);
        g->setViewName(QStringLiteral("sehirListesi"));
        layout->addWidget(g);
        g->setDataset(&t);
        g->setFilterRowVisible(true);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(t.rowsWatch());
        QHeaderView *header = g->header();
        // The user widens a column.
        header->resizeSection(g->model()->columnOf(QStringLiteral("AD")), 217);
        QCOMPARE(g->columnWidth(QStringLiteral("AD")), 217);
        QList<QLineEdit *> filters = header->viewport()->findChildren<QLineEdit *>();
        QVERIFY(!filters.isEmpty());
        ShownAgain shown;
        // The grid's model is the first of its children to go: the grid's
        // destructor has run, its table and header stand. The filter row is
        // hidden and the header made taller: a filter editor shown again from
        // then on was laid out from the grid.
        connect(g->model(), &QObject::destroyed, header, [&] {
            for (QLineEdit *e : filters) {
                e->hide();
                e->installEventFilter(&shown);
            }
            header->resize(header->width(), header->height() + 20);
        });
        delete g;
        QVERIFY2(shown.names.isEmpty(),
                 qPrintable(QStringLiteral("laid out from a grid that is gone: ") + shown.names.join(u", ")));
        QVERIFY(!t.rowsWatch());
        // The same list opened again takes the width the user gave.
        Grid again(&window);
        again.setViewName(QStringLiteral("sehirListesi"));
        again.setDataset(&t);
        QVERIFY(again.restoreLayout());
        QCOMPARE(again.columnWidth(QStringLiteral("AD")), 217);
    }
};

QTEST_MAIN(TestGridTeardown)
#include "tst_gridteardown.moc"
