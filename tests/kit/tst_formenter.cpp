// Enter in the editors every window shares: it moves on one field a press and
// never changes what a field holds on the way.
#include "kit/db/memtable.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace kit;

namespace {

// A field of each kind between two line edits; the combo drops its list down
// when Enter or Tab brings the focus to it, as the job page's lists do.
class EnterForm : public Form {
public:
    EnterForm()
    {
        auto *lay = new QVBoxLayout(this);
        const auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            lay->addWidget(w);
        };
        add(before = new QLineEdit, "before");
        add(combo = new QComboBox, "combo");
        combo->addItems({QStringLiteral("Mehmet Usta"), QStringLiteral("Zeki Kalfa"), QStringLiteral("Ali Çırak")});
        add(time = new QTimeEdit, "time");
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        time->setTime(QTime(9, 30, 15));
        add(picked = new ButtonEdit, "picked");
        picked->addButton(QStringLiteral("..."));
        picked->lineEdit()->setReadOnly(true);
        picked->setText(QStringLiteral("M00001"));
        add(search = new ButtonEdit, "search");
        search->addButton(QStringLiteral("Bul"));
        add(memo = new QPlainTextEdit, "memo");
        memo->setPlainText(QStringLiteral("Bağdat Cad.\nKadıköy"));
        add(after = new QLineEdit, "after");
        combo->installEventFilter(this);
        connect(picked, &ButtonEdit::buttonClicked, this, [this] { ++pickerOpened; });
        connect(search, &ButtonEdit::buttonClicked, this, [this] { ++searched; });
    }
    QLineEdit *before, *after;
    QComboBox *combo;
    QTimeEdit *time;
    ButtonEdit *picked, *search;
    QPlainTextEdit *memo;
    int pickerOpened = 0, searched = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == combo && event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason)
            QTimer::singleShot(0, combo, [this] {
                if (combo->hasFocus()) combo->showPopup();
            });
        return Form::eventFilter(watched, event);
    }
};

QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// The widget that has the focus, or the open list's.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

QString fieldOf(QWidget *w)
{
    while (w && (w->objectName().isEmpty() || w->objectName() == u"edit" || w->objectName().startsWith(u"qt_")))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

} // namespace

class TestFormEnter : public QObject {
    Q_OBJECT
private slots:
    // On the field named: the keys the user presses there (Down moves in an
    // open list), then Enter.
    void enterLeavesEachFieldInOnePress_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("moveKey");   // 0: none
        QTest::addColumn<QString>("comboAfter");
        QTest::addColumn<QString>("next");
        QTest::newRow("a list that dropped down on entry, untouched") << "combo" << 0 << "" << "time";
        QTest::newRow("a list the user moved in") << "combo" << int(Qt::Key_Down) << "Zeki Kalfa" << "time";
        QTest::newRow("a time in three sections") << "time" << 0 << "" << "picked";
        QTest::newRow("a code only its picker fills") << "picked" << 0 << "" << "search";
        QTest::newRow("a memo") << "memo" << 0 << "" << "after";
    }
    void enterLeavesEachFieldInOnePress()
    {
        QFETCH(QString, field);
        QFETCH(int, moveKey);
        QFETCH(QString, comboAfter);
        QFETCH(QString, next);
        EnterForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.combo->setCurrentIndex(-1);   // a stored name not on the list
        // Reached as Enter and Tab reach it.
        f.findChild<QWidget *>(field)->setFocus(Qt::TabFocusReason);
        QCOMPARE(fieldOf(QApplication::focusWidget()), field);
        if (field == u"combo") QTRY_VERIFY(f.combo->view()->isVisible());
        if (moveKey) QTest::keyClick(keyTarget(), Qt::Key(moveKey));
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        QTRY_COMPARE(fieldOf(QApplication::focusWidget()), next);
        QVERIFY(!f.combo->view()->isVisible());
        QCOMPARE(f.combo->currentText(), comboAfter);
        QCOMPARE(f.time->time(), QTime(9, 30, 15));
        QCOMPARE(f.picked->text(), QStringLiteral("M00001"));
        QCOMPARE(f.pickerOpened, 0);
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("Bağdat Cad.\nKadıköy"));
    }

    // A search box keeps Enter: it presses its button.
    void enterInASearchBoxSearches()
    {
        EnterForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.search->setFocus();
        testsupport::typeText(f.search->lineEdit(), QStringLiteral("34 ABC"));
        QTest::keyClick(f.search->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.searched, 1);
        QCOMPARE(focused(), QStringLiteral("edit"));
        // Made read-only later, it is passed like any field.
        f.search->lineEdit()->setReadOnly(true);
        QTest::keyClick(f.search->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.searched, 1);
        QCOMPARE(focused(), QStringLiteral("memo"));
    }

    // A list that shows stored values it does not hold: the value is shown
    // as an item of its own, stays until the field holds another, and is
    // never written back.
    void aListShowsAStoredValueItDoesNotHold()
    {
        MemTable rec(QStringLiteral("kayit"), {{QStringLiteral("AD"), FieldType::String, 50, {}}});
        rec.open();
        rec.append();
        rec["AD"].setValue(QStringLiteral("Ali Veli"));
        rec.post();
        DbComboBox combo;
        combo.setItems({QStringLiteral("Mehmet Usta"), QStringLiteral("Zeki Kalfa")});
        combo.setShowsUnlisted(true);
        combo.bind(&rec, QStringLiteral("AD"));
        QCOMPARE(combo.currentText(), QStringLiteral("Ali Veli"));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(rec.state(), Dataset::State::Browse);

        rec.edit();
        rec["AD"].setValue(QStringLiteral("Zeki Kalfa"));
        rec.post();
        QCOMPARE(combo.currentText(), QStringLiteral("Zeki Kalfa"));
        QCOMPARE(combo.count(), 2);   // the unlisted name went with its value

        rec.edit();
        rec["AD"].setValue(QStringLiteral("Hasan Emekli"));
        rec.post();
        QCOMPARE(combo.currentText(), QStringLiteral("Hasan Emekli"));
        QCOMPARE(combo.count(), 3);
        combo.setItems({QStringLiteral("Mehmet Usta")});   // the list read again
        QCOMPARE(combo.currentText(), QStringLiteral("Hasan Emekli"));
        QCOMPARE(combo.count(), 2);
        QCOMPARE(rec["AD"].asString(), QStringLiteral("Hasan Emekli"));
    }
};

QTEST_MAIN(TestFormEnter)
#include "tst_formenter.moc"
