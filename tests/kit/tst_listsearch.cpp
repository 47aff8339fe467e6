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

// A list that takes typing, of provinces or of code and name; one that
// stands for a choice over a table (ListOnly) or only suggests (Free).
class TypingForm : public Form {
public:
    explicit TypingForm(TypedEntry entry, bool codes)
    {
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(combo = new QComboBox(this));
        combo->setObjectName(QStringLiteral("combo"));
        if (codes) {
            boxes.setFieldDefs({FieldDef{QStringLiteral("KASA_NO"), FieldType::String, 10},
                                FieldDef{QStringLiteral("KASA_ADI"), FieldType::String, 50}});
            boxes.open();
            for (const auto &[code, name] : {std::pair{"K1", "Merkez Kasa"}, {"K2", "Şube Kasa"}, {"K3", "İzmir Kasa"}}) {
                boxes.append();
                boxes.fieldByName(QStringLiteral("KASA_NO")).setValue(QString::fromUtf8(code));
                boxes.fieldByName(QStringLiteral("KASA_ADI")).setValue(QString::fromUtf8(name));
                boxes.post();
            }
            fillLookupCombo(combo, boxes, QStringLiteral("KASA_NO"), {QStringLiteral("KASA_ADI")});
        } else {
            combo->addItems({QStringLiteral("Ankara"), QStringLiteral("Isparta"), QStringLiteral("Iğdır"),
                             QStringLiteral("İstanbul"), QStringLiteral("İzmir")});
        }
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        setTypedEntry(combo, entry);
        lay->addWidget(after = new QLineEdit(this));
        after->setObjectName(QStringLiteral("after"));
    }
    MemTable boxes;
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

    // Letters typed into a list that takes typing, then Tab: completed and
    // settled by the lists' rule in Turkish case. A choice over a table
    // takes the row found or falls back to its choice; a free one keeps
    // what names no row.
    void typedTextSettlesAsTheListFindsIt_data()
    {
        QTest::addColumn<bool>("listOnly");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownWhileTyping");   // the text completed, before Tab
        QTest::addColumn<QString>("after");
        const struct {
            const char *name;
            bool codes;
            const char *before, *typed, *shown, *listOnly, *free;
        } cases[] = {
            {"i finds İ", false, "Ankara", "is", "istanbul", "İstanbul", "İstanbul"},
            {"i alone finds İ", false, "Ankara", "i", "istanbul", "İstanbul", "İstanbul"},
            {"İ finds İ", false, "Ankara", "İz", "İzmir", "İzmir", "İzmir"},
            {"ı finds I", false, "Ankara", "ıs", "ısparta", "Isparta", "Isparta"},
            {"ı finds I before ğ", false, "Ankara", "ığ", "ığdır", "Iğdır", "Iğdır"},
            {"I finds I", false, "Ankara", "I", "Isparta", "Isparta", "Isparta"},
            {"i is not I", false, "Ankara", "iğ", "iğ", "Ankara", "iğ"},
            {"I is not İ", false, "Ankara", "Iz", "Iz", "Ankara", "Iz"},
            {"a fragment of nothing", false, "İzmir", "xyz", "xyz", "İzmir", "xyz"},
            {"a fragment of nothing, no choice before", false, "", "xyz", "xyz", "", "xyz"},
            {"a whole name in another case", false, "", "İZMİR", "İZMİR", "İzmir", "İzmir"},
            {"emptied", false, "İzmir", "", "", "", ""},
            {"a code", true, "", "k2", "k2", "K2", "K2"},
            {"a shown name", true, "K1", "şu", "şu", "K2", "şu"},
            {"a shown name in upper case", true, "", "İZ", "İZ", "K3", "İZ"},
            {"a whole shown name", true, "", "merkez kasa", "merkez kasa", "K1", "K1"},
            {"a fragment of no code or name", true, "K2", "mex", "mex", "K2", "mex"},
        };
        for (bool listOnly : {true, false})
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(listOnly ? u"list only" : u"free", QString::fromUtf8(c.name))))
                    << listOnly << c.codes << QString::fromUtf8(c.before) << QString::fromUtf8(c.typed)
                    << QString::fromUtf8(c.shown) << QString::fromUtf8(listOnly ? c.listOnly : c.free);
    }
    void typedTextSettlesAsTheListFindsIt()
    {
        QFETCH(bool, listOnly);
        QFETCH(bool, codes);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, shownWhileTyping);
        QFETCH(QString, after);
        TypingForm f(listOnly ? TypedEntry::ListOnly : TypedEntry::Free, codes);
        f.combo->setCurrentIndex(f.combo->findText(before));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.combo->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), f.combo);
        QStringList chosen;
        connect(f.combo, &QComboBox::textActivated, &f, [&chosen](const QString &t) { chosen << t; });
        testsupport::typeText(f.combo, typed);
        if (typed.isEmpty()) QTest::keyClick(f.combo->lineEdit(), Qt::Key_Delete);
        QCOMPARE(f.combo->currentText(), shownWhileTyping);
        QTest::keyClick(f.combo, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), f.after);
        QCOMPARE(f.combo->currentText(), after);
        // A row's text is that row chosen, as a choice from the list is.
        const int row = f.combo->findText(after, Qt::MatchExactly);
        QCOMPARE(f.combo->currentIndex(), after.isEmpty() ? -1 : row);
        QCOMPARE(chosen, row >= 0 && after != before ? QStringList{after} : QStringList());
    }

    // A key that saves while the box has the focus settles it first; a box
    // passed through without typing keeps a value not on its list.
    void typedTextSettledBeforeASaveKey()
    {
        TypingForm f(TypedEntry::ListOnly, false);
        QString saved;
        f.bindKey(Qt::Key_F2, [&] { saved = f.combo->currentText(); });
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.combo->setFocus(Qt::TabFocusReason);
        testsupport::typeText(f.combo, QStringLiteral("ığ"));
        QTest::keyClick(f.combo, Qt::Key_F2);
        QCOMPARE(saved, QStringLiteral("Iğdır"));
        testsupport::typeText(f.combo, QStringLiteral("xx"));
        QTest::keyClick(f.combo, Qt::Key_F2);
        QCOMPARE(saved, QStringLiteral("Iğdır"));

        f.after->setFocus(Qt::TabFocusReason);
        f.combo->setEditText(QStringLiteral("Kars"));   // stored before, not on the list
        f.combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.combo, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), f.after);
        QCOMPARE(f.combo->currentText(), QStringLiteral("Kars"));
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
