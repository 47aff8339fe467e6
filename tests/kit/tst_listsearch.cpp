// Letters typed into a list of codes and names find the row by its code or
// its name, in Turkish case rules; letters that find nothing change nothing.
#include "kit/db/memtable.h"
#include "kit/ui/form.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/listsearch.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace kit;

namespace {

// A code list as the program shows one: the code, its name beside it.
class CodeListForm : public Form {
public:
    CodeListForm()
    {
        codes.setFieldDefs({FieldDef{QStringLiteral("KOD"), FieldType::String, 10},
                            FieldDef{QStringLiteral("AD"), FieldType::String, 50}});
        codes.open();
        const std::pair<const char *, const char *> rows[] = {
            {"1", "Muhtelif"},     {"10", "Nakit"}, {"20", "Çek"},    {"42", "Havale / EFT"},
            {"IS", "Iskonto"},     {"50", "İkram"}, {"60", "Nakliye"}};
        for (const auto &[code, name] : rows) {
            codes.append();
            codes.fieldByName(QStringLiteral("KOD")).setValue(QString::fromUtf8(code));
            codes.fieldByName(QStringLiteral("AD")).setValue(QString::fromUtf8(name));
            codes.post();
        }
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(combo = new QComboBox(this));
        combo->setObjectName(QStringLiteral("combo"));
        fillLookupCombo(combo, codes, QStringLiteral("KOD"), {QStringLiteral("AD")});
        lay->addWidget(after = new QLineEdit(this));
        after->setObjectName(QStringLiteral("after"));
    }
    MemTable codes;
    QComboBox *combo;
    QLineEdit *after;
};

QWidget *openListTarget()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup && popup->focusWidget() ? popup->focusWidget() : popup;
}

} // namespace

class TestListSearch : public QObject {
    Q_OBJECT
private slots:
    // What the combo holds after the letters (and, in the open list, Enter):
    // the code found, or the value it had.
    void lettersFindACodeOrAName_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("before");   // the code chosen first; empty: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // A closed list chooses at each letter: letters after the last that
        // found a row leave that row chosen (`closedAfter`, when it differs).
        const struct {
            const char *name, *before, *typed, *after, *closedAfter = nullptr;
        } cases[] = {
            {"a name", "", "Na", "10"},
            {"a name in lower case", "", "na", "10"},
            {"a name in upper case", "", "NA", "10"},
            {"more letters narrow the name", "", "Nakl", "60"},
            {"a code", "", "42", "42"},
            {"a code before a longer one", "", "1", "1"},
            {"the longer code", "", "10", "10"},
            {"a Turkish letter", "", "çe", "20"},
            {"i finds İ", "", "i", "50"},
            {"ı finds I", "", "ı", "IS"},
            {"İ is not I", "", "İs", "", "50"},
            {"nothing found, nothing chosen", "", "zz", ""},
            {"nothing found, the value kept", "20", "zz", "20"},
            {"found in part only, the value kept", "20", "Nax", "20", "60"},
        };
        for (bool open : {true, false})
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(open ? u"open list" : u"closed list", QString::fromUtf8(c.name))))
                    << open << QString::fromUtf8(c.before) << QString::fromUtf8(c.typed)
                    << QString::fromUtf8(!open && c.closedAfter ? c.closedAfter : c.after);
    }
    void lettersFindACodeOrAName()
    {
        QFETCH(bool, open);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        CodeListForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (!before.isEmpty()) f.combo->setCurrentIndex(f.combo->findText(before));
        f.combo->setFocus();
        int activated = 0;
        connect(f.combo, &QComboBox::activated, &f, [&activated] { ++activated; });
        if (open) {
            f.combo->showPopup();
            QTRY_VERIFY(openListTarget());
            testsupport::typeText(openListTarget(), typed, false);
            QTest::keyClick(openListTarget(), Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            // Enter moved on, whatever it chose.
            QTRY_COMPARE(QApplication::focusWidget(), f.after);
        } else {
            testsupport::typeText(f.combo, typed, false);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
        }
        QCOMPARE(f.combo->currentText(), after);
        if (!after.isEmpty()) QCOMPARE(f.combo->view()->model()->index(f.combo->currentIndex(), 0).data().toString(), after);
        QCOMPARE(activated > 0, after != before);
    }

    // A letter typed again after a pause steps to the next row it starts;
    // the same letter typed quickly over and over steps too.
    void aLetterAgainStepsOn()
    {
        CodeListForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.combo->setFocus();
        testsupport::typeText(f.combo, QStringLiteral("n"), false);
        QCOMPARE(f.combo->currentText(), QStringLiteral("10"));
        testsupport::typeText(f.combo, QStringLiteral("n"), false);
        QCOMPARE(f.combo->currentText(), QStringLiteral("60"));   // "nn": the next row starting with n
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        testsupport::typeText(f.combo, QStringLiteral("n"), false);
        QCOMPARE(f.combo->currentText(), QStringLiteral("10"));   // round to the top
    }

    // The plain search underneath: every column given, from the row given.
    void findListRowLooksInEveryColumnGiven()
    {
        CodeListForm f;
        const QAbstractItemModel *m = f.combo->model();
        QCOMPARE(findListRow(m, QStringLiteral("Na"), 0, {0}), -1);
        QCOMPARE(findListRow(m, QStringLiteral("Na"), 0, {0, 1}), 1);
        QCOMPARE(findListRow(m, QStringLiteral("Na"), 2, {0, 1}), 6);
        QCOMPARE(findListRow(m, QStringLiteral("Na"), 7, {0, 1}), 1);
        QCOMPARE(findListRow(m, QString(), 0, {0, 1}), -1);
    }
};

QTEST_MAIN(TestListSearch)
#include "tst_listsearch.moc"
