// The house behaviour of every window, the message sink, the modal helper,
// the save notice and the application's last line of defence.
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/application.h"
#include "kit/ui/form.h"
#include "kit/ui/msg.h"
#include "kit/ui/savenotice.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QScreen>
#include <QWindow>

#include <memory>

using namespace kit;
using testsupport::MessageRecorder;

namespace {

// A form with the usual mix of fields and buttons, counting what happens to it.
class SampleForm : public Form {
public:
    // The order in which widgets go into the layout is also the focus order: first, password,
    // inBox, memo, check, last, save, other, note. The rows of enterMovesToTheNextField are
    // written against it: leaving the note wraps round to "first", and going back from it lands on
    // "other". A field put in between two others changes what those rows must expect.
    explicit SampleForm(QWidget *parent = nullptr) : Form(parent)
    {
        setObjectName(QStringLiteral("SampleForm"));
        auto *lay = new QVBoxLayout(this);
        // Gives a widget its object name and puts it in the form's layout, which makes it the
        // form's child and so deleted with it. The tests find widgets and compare the focus by
        // these names. It returns a plain QWidget pointer, hence the casts back to the type just
        // created.
        auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            lay->addWidget(w);
            return w;
        };
        first = static_cast<QLineEdit *>(add(new QLineEdit, "first"));
        password = static_cast<QLineEdit *>(add(new QLineEdit, "password"));
        // With the password opted out, Enter stays in the field and its own returnPressed fires.
        // passwordReturns counts that signal, so a row can tell "Enter was kept" apart from "Enter
        // was swallowed".
        setEnterOptOut(password);
        box = add(new QWidget, "box");
        auto *boxLay = new QVBoxLayout(box);
        inBox = new QLineEdit;
        inBox->setObjectName(QStringLiteral("inBox"));
        boxLay->addWidget(inBox);
        // The property is set on the container and not on inBox itself, so the row for inBox
        // passes only if the lookup climbs from the focused widget to its parents.
        box->setProperty("enterKeepsFocus", true);
        // A message's text: its line breaks are what it holds.
        memo = static_cast<QPlainTextEdit *>(add(new QPlainTextEdit, "memo"));
        // The note further down is the same kind of editor without this call. The rows for memo
        // and note therefore show what the call changes: Return puts a line break in the memo, but
        // moves on from the note.
        FormBehaviour::keepLineBreaks(memo);
        check = static_cast<QCheckBox *>(add(new QCheckBox(QStringLiteral("tik")), "check"));
        last = static_cast<QLineEdit *>(add(new QLineEdit, "last"));
        save = static_cast<QPushButton *>(add(new QPushButton(QStringLiteral("Kaydet")), "save"));
        other = static_cast<QPushButton *>(add(new QPushButton(QStringLiteral("Diğer")), "other"));
        // A note in a memo: Enter and Tab leave it as any field.
        note = static_cast<QPlainTextEdit *>(add(new QPlainTextEdit, "note"));
        connect(save, &QPushButton::clicked, this, [this] { ++saveClicks; });
        connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
        connect(password, &QLineEdit::returnPressed, this, [this] { ++passwordReturns; });
    }

    QLineEdit *first, *password, *inBox, *last;
    QWidget *box;
    QPlainTextEdit *memo, *note;
    QCheckBox *check;
    QPushButton *save, *other;
    // The counters start at zero with each new form, and the tests build a fresh SampleForm per
    // data row, so an expected count is the number of events in that row alone.
    int saveClicks = 0, otherClicks = 0, passwordReturns = 0;
    int shows = 0, closes = 0;
    // This is the answer formCloseQuery() gives. Set to false, the form refuses to close, and
    // formClose() is then expected not to run, so closes stays 0.
    bool allowClose = true;

protected:
    void formShow() override { ++shows; }
    bool formCloseQuery() override { return allowClose; }
    void formClose() override { ++closes; }
};

// Key tests need an active window, because QApplication::focusWidget() is null without one. A
// failing QVERIFY in here returns from this helper only: the test is marked failed, but the
// calling test function carries on with its next line.
void showAndWait(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which QtTest then runs once
// per row. Most tests build their own windows on the stack, so a row leaves no window behind for
// the next. State that is wider than a window has to be put back by hand: the save notice's
// duration, installed translators, the message sink and the environment.
class TestForm : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and each data row. The notice duration is a
    // static setting, so the 150 ms that saveNoticeClosesItself sets for one row would otherwise
    // slow down whatever runs after it.
    void init() { SaveNotice::setDurationMs(0); }

    // "from" and "expectFocus" are object names given in SampleForm's constructor. Equal names
    // mean the key must not move the focus, and the two counters then tell whether the widget
    // really acted on the key.
    void enterMovesToTheNextField_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expectFocus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("saveClicks");
        QTest::addColumn<int>("passwordReturns");
        QTest::newRow("line edit moves on") << "first" << "password" << int(Qt::Key_Return) << 0 << 0;
        QTest::newRow("keypad enter too") << "first" << "password" << int(Qt::Key_Enter) << 0 << 0;
        QTest::newRow("check box is a field") << "check" << "last" << int(Qt::Key_Return) << 0 << 0;
        QTest::newRow("opted out keeps enter") << "password" << "password" << int(Qt::Key_Return) << 0 << 1;
        QTest::newRow("property on a parent") << "inBox" << "inBox" << int(Qt::Key_Return) << 0 << 0;
        QTest::newRow("a message's text keeps enter") << "memo" << "memo" << int(Qt::Key_Return) << 0 << 0;
        QTest::newRow("a message's text is left by tab") << "memo" << "check" << int(Qt::Key_Tab) << 0 << 0;
        QTest::newRow("a memo moves on") << "note" << "first" << int(Qt::Key_Return) << 0 << 0;
        QTest::newRow("a memo is left by tab") << "note" << "first" << int(Qt::Key_Tab) << 0 << 0;
        QTest::newRow("a memo is left back by shift+tab") << "note" << "other" << int(Qt::Key_Backtab) << 0 << 0;
        // Return on a focused button must press it once and leave the focus where it is, so a
        // button is the exception to "Enter moves on". The rows that start in other widgets expect
        // no click on save.
        QTest::newRow("button is clicked") << "save" << "save" << int(Qt::Key_Return) << 1 << 0;
    }
    void enterMovesToTheNextField()
    {
        QFETCH(QString, from);
        QFETCH(QString, expectFocus);
        QFETCH(int, key);
        QFETCH(int, saveClicks);
        QFETCH(int, passwordReturns);
        SampleForm f;
        showAndWait(&f);
        auto *start = testsupport::findChildNamed<QWidget>(&f, from.toLatin1().constData());
        start->setFocus();
        // Checked before the key is sent, so that a focus that was never set is not mistaken for
        // Enter moving to the wrong place.
        QCOMPARE(QApplication::focusWidget(), start);
        // The modifiers copy what a keyboard sends: the Enter of the number pad comes with
        // KeypadModifier, and Shift+Tab arrives as Key_Backtab with ShiftModifier. Code that
        // compares modifiers strictly would behave differently without them.
        const Qt::KeyboardModifiers mods = key == Qt::Key_Enter     ? Qt::KeypadModifier
                                           : key == Qt::Key_Backtab ? Qt::ShiftModifier
                                                                    : Qt::NoModifier;
        QTest::keyClick(start, Qt::Key(key), mods);
        QCOMPARE(QApplication::focusWidget()->objectName(), expectFocus);
        QCOMPARE(f.saveClicks, saveClicks);   // Enter never presses a default button
        QCOMPARE(f.passwordReturns, passwordReturns);
        QVERIFY(f.isVisible());
        // The memo holds exactly one line break after Return was pressed in it and is empty in the
        // other rows. That includes the Tab row, where a tab character in the text would mean Tab
        // was taken as typing.
        QCOMPARE(f.memo->toPlainText(), from == QLatin1String("memo") && key == Qt::Key_Return ? QStringLiteral("\n") : QString());
        // The note must stay empty even when Return or Tab is pressed in it, so the key has to be
        // caught before the editor inserts anything.
        QCOMPARE(f.note->toPlainText(), QString());
    }

    // The three rows separate the two ways Esc can fail to close. With escCloses off the key does
    // nothing although closing is allowed; with allowClose off the key asks, and formCloseQuery()
    // turns it down.
    void escClosesTheForm_data()
    {
        QTest::addColumn<bool>("escCloses");
        QTest::addColumn<bool>("allowClose");
        QTest::addColumn<bool>("closed");
        QTest::newRow("closes") << true << true << true;
        QTest::newRow("turned off") << false << true << false;
        QTest::newRow("close query refuses") << true << false << false;
    }
    void escClosesTheForm()
    {
        QFETCH(bool, escCloses);
        QFETCH(bool, allowClose);
        QFETCH(bool, closed);
        SampleForm f;
        f.setEscCloses(escCloses);
        f.allowClose = allowClose;
        QSignalSpy rejected(&f, &QDialog::rejected);
        showAndWait(&f);
        f.first->setFocus();
        QTest::keyClick(f.first, Qt::Key_Escape);
        QCOMPARE(!f.isVisible(), closed);
        // A close through Esc must come out as one rejected() signal, and a refused one as none.
        // Counting, rather than checking that it was emitted, also catches a close that runs its
        // path twice.
        QCOMPARE(rejected.count(), closed ? 1 : 0);
        // formClose() follows the same rule: once for a real close, not at all when the query
        // refuses or Esc is turned off.
        QCOMPARE(f.closes, closed ? 1 : 0);
    }

    // "bound" is the key the form listens for, while "key" and "mods" are what is pressed, so a
    // row can press something other than what was bound. "fired" is the number of clicks or
    // triggers expected from that one press.
    void boundKeyActsOnlyWhileEnabledAndVisible_data()
    {
        QTest::addColumn<bool>("useAction");
        QTest::addColumn<QKeySequence>("bound");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("fired");
        const int none = int(Qt::NoModifier);
        QTest::newRow("button enabled") << false << QKeySequence(Qt::Key_F2) << int(Qt::Key_F2) << none << true << true << 1;
        QTest::newRow("button disabled") << false << QKeySequence(Qt::Key_F2) << int(Qt::Key_F2) << none << false << true << 0;
        QTest::newRow("button hidden") << false << QKeySequence(Qt::Key_F2) << int(Qt::Key_F2) << none << true << false << 0;
        QTest::newRow("other key") << false << QKeySequence(Qt::Key_F2) << int(Qt::Key_F3) << none << true << true << 0;
        // The modifiers are part of the binding: F2 is bound, Shift+F2 is pressed, and nothing may
        // fire. The next row is the other half, where Ctrl+Q is bound and pressed with Control and
        // fires once.
        QTest::newRow("shift is another key") << false << QKeySequence(Qt::Key_F2) << int(Qt::Key_F2)
                                              << int(Qt::ShiftModifier) << true << true << 0;
        QTest::newRow("ctrl+q") << false << QKeySequence(Qt::CTRL | Qt::Key_Q) << int(Qt::Key_Q)
                                << int(Qt::ControlModifier) << true << true << 1;
        QTest::newRow("action enabled") << true << QKeySequence(Qt::Key_F12) << int(Qt::Key_F12) << none << true << true << 1;
        QTest::newRow("action disabled") << true << QKeySequence(Qt::Key_F12) << int(Qt::Key_F12) << none << false << true << 0;
        QTest::newRow("action hidden") << true << QKeySequence(Qt::Key_F12) << int(Qt::Key_F12) << none << true << false << 0;
    }
    void boundKeyActsOnlyWhileEnabledAndVisible()
    {
        QFETCH(bool, useAction);
        QFETCH(QKeySequence, bound);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(int, fired);
        SampleForm f;
        // The action is the form's child but also a local declared after it. Locals are destroyed
        // in reverse order, so the action goes first and takes itself off the form's child list;
        // declared before the form, it would be deleted twice.
        QAction action(&f);
        int triggered = 0;
        connect(&action, &QAction::triggered, &f, [&] { ++triggered; });
        // The state is set after binding, so the form has to look at it when the key arrives and
        // not when bindKey() is called. The button is hidden explicitly before the form is shown,
        // and Qt then keeps it hidden when its parent appears.
        if (useAction) {
            f.bindKey(bound, &action);
            action.setEnabled(enabled);
            action.setVisible(visible);
        } else {
            f.bindKey(bound, f.save);
            f.save->setEnabled(enabled);
            f.save->setVisible(visible);
        }
        showAndWait(&f);
        f.first->setFocus();
        // The focused line edit would take the key itself: the form sees it first.
        QTest::keyClick(f.first, Qt::Key(key), Qt::KeyboardModifiers(mods));
        // Only the counter of the bound target is looked at: triggered for the action, saveClicks
        // for the button.
        QCOMPARE(useAction ? triggered : f.saveClicks, fired);
        QCOMPARE(f.first->text(), QString());   // a bound key never reaches the field
        QVERIFY(f.isVisible());
    }

    void aKeyMayServeSeveralButtons()
    {
        // The first eligible binding wins: F2 saves on one page, confirms on another.
        SampleForm f;
        // The order of these two calls is what the test rests on. While both buttons are eligible,
        // the one bound first gets the key.
        f.bindKey(Qt::Key_F2, f.save);
        f.bindKey(Qt::Key_F2, f.other);
        showAndWait(&f);
        f.first->setFocus();
        QTest::keyClick(f.first, Qt::Key_F2);
        QCOMPARE(f.saveClicks, 1);
        QCOMPARE(f.otherClicks, 0);
        // Hiding save makes its binding ineligible without removing it. The second F2 then falls
        // through to other: saveClicks stays at 1 and otherClicks goes from 0 to 1.
        f.save->hide();
        QTest::keyClick(f.first, Qt::Key_F2);
        QCOMPARE(f.saveClicks, 1);
        QCOMPARE(f.otherClicks, 1);
    }

    // A key that saves takes what the focused editor holds first, as a click
    // on the button (which takes the focus away) does: typed and saved at
    // once, the save reads what was typed; an entry the editor refuses stops
    // the save, the user told why.
    // A click is the key's twin: on a button that takes the focus (the editor
    // is left first) and on a tool button that does not (the editor is taken
    // as the key takes it).
    void aKeyTakesTheFocusedEditorFirst_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("via");       // "key", "click" (a push button), "tool" (a tool button)
        QTest::addColumn<QString>("read");      // what the save reads; null: the save did not run
        QTest::addColumn<QString>("message");   // "*": any
        // Two decimals is the limit in the message, and "0,001" has three. The same sentence is
        // expected from the amount field and from the grid cell, so both must name the field
        // "Tutar", one taking it from its form row and the other from its column caption.
        const QString tooPrecise = QStringLiteral("Tutar alanına yazılan \"0,001\" çok fazla ondalık basamaklı: en çok 2 "
                                                  "ondalık basamak olabilir.");
        // A null "read" marks an entry the editor refuses. The table uses Turkish notation for
        // input, a comma for decimals and a dot for thousands, while the expected value is what
        // toString(2) gives: "1.250,5" is read back as "1250.50".
        const struct {
            const char *name, *editor, *typed, *read;
            QString message;
        } cases[] = {
            {"amount", "amount", "55", "55.00", {}},
            {"amount grouped", "amount", "1.250,5", "1250.50", {}},
            {"amount beyond the decimals shown", "amount", "0,001", nullptr, tooPrecise},
            {"amount no number", "amount", "5x", nullptr, QStringLiteral("Tutar alanına yazılan \"5x\" bir sayı değil.")},
            {"date", "date", "5.3.27", "05.03.2027", {}},
            {"date no date", "date", "31.02.2027", nullptr, QStringLiteral("*")},
            {"line edit taken on leaving", "line", "Ali", "Ali", {}},
            {"list cell", "cell", "12,5", "12.50", {}},
            {"list cell beyond the decimals shown", "cell", "0,001", nullptr, tooPrecise},
        };
        // Nine cases times three ways of saving give 27 rows, named for example "amount by key".
        // The expectations do not depend on the way, which is the point: key, push button and tool
        // button must end the same.
        for (const auto &c : cases)
            for (const char *via : {"key", "click", "tool"})
                QTest::addRow("%s by %s", c.name, via) << c.editor << c.typed << via
                                                      << (c.read ? QString::fromUtf8(c.read) : QString()) << c.message;
    }
    void aKeyTakesTheFocusedEditorFirst()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, via);
        QFETCH(QString, read);
        QFETCH(QString, message);
        Form f;
        auto *lay = new QFormLayout(&f);
        auto *amount = new DbMoneyEdit(&f);
        auto *date = new DbDateEdit(QDate(2026, 1, 2), &f);
        auto *line = new QLineEdit(&f);
        QString taken;   // what the line edit's form takes when it is left
        // The line edit has no value of its own to take, so this stands for a form that stores a
        // text when the field is left. The save reads "taken" and not line->text(); it is right
        // only if editingFinished came before the click.
        connect(line, &QLineEdit::editingFinished, &f, [&] { taken = line->text(); });
        MemTable t(QStringLiteral("t"), {{QStringLiteral("TUTAR"), FieldType::Money, 0, {}}});
        // The table needs one posted row, otherwise index(0, 0) below would be invalid and there
        // would be no cell to edit.
        t.open();
        t.append();
        t.post();
        auto *grid = new Grid(&f);
        grid->setDataset(&t);
        grid->setCaption(QStringLiteral("TUTAR"), QStringLiteral("Tutar"));
        grid->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00"));
        // Without this the cell could not be typed into. The display format set above it, with its
        // two decimals, is what makes "0,001" too precise for the cell.
        grid->setColumnEditable(QStringLiteral("TUTAR"), true);
        lay->addRow(QStringLiteral("Tutar :"), amount);
        lay->addRow(QStringLiteral("Tarih :"), date);
        lay->addRow(QStringLiteral("Ad :"), line);
        lay->addRow(grid);
        auto *save = new QPushButton(QStringLiteral("Kaydet"), &f);
        auto *tool = new QToolButton(&f);
        tool->setText(QStringLiteral("Kaydet"));
        lay->addRow(save);
        lay->addRow(tool);
        // The key is bound to the push button alone. The tool button is reached by the mouse, and
        // both are connected to the same handler.
        f.bindKey(Qt::Key_F2, save);
        QString saved;
        // Reads the value where the application would find it: the editor's value, the text taken
        // on leaving, or the dataset's field for a grid cell. If the handler never runs, saved
        // stays null, which is how a stopped save is recognised.
        const auto saveClicked = [&] {
            if (editor == u"amount") saved = amount->value().toString(2);
            else if (editor == u"date") saved = date->date().toString(QStringLiteral("dd.MM.yyyy"));
            else if (editor == u"line") saved = taken;
            else saved = t[QStringLiteral("TUTAR")].asMoney().toString(2);
        };
        connect(save, &QPushButton::clicked, &f, saveClicked);
        connect(tool, &QToolButton::clicked, &f, saveClicked);
        showAndWait(&f);
        MessageRecorder messages;

        QWidget *typing = editor == u"amount" ? amount : editor == u"date" ? static_cast<QWidget *>(date) : line;
        // A cell has no editor until the view is told to edit it, and the new editor is found as
        // the widget that holds the focus. If none opened, the focus would still be on the view,
        // which the check rules out.
        if (editor == u"cell") {
            const QModelIndex cell = grid->model()->index(0, 0);
            grid->view()->setFocus();
            grid->view()->setCurrentIndex(cell);
            grid->view()->edit(cell);
            typing = QApplication::focusWidget();
            QVERIFY(typing && typing != grid->view());
        } else {
            typing->setFocus();
        }
        // The casts rely on all of these editors being line edits, the one in the cell included.
        // Selecting everything first makes the typed text replace what is there: the date field
        // starts at 2 January 2026, and "5.3.27" must not be added to it.
        static_cast<QLineEdit *>(typing)->selectAll();
        QTest::keyClicks(typing, typed);
        // The key goes to the editor that has the focus, while the mouse goes to a button. No step
        // in between leaves the editor, so taking its text is entirely up to the code under test.
        if (via == u"key") QTest::keyClick(typing, Qt::Key_F2);
        else QTest::mouseClick(via == u"tool" ? static_cast<QWidget *>(tool) : save, Qt::LeftButton);
        // Lets work that was queued by the key or click run before the results are compared.
        QCoreApplication::processEvents();

        // QString treats null and empty as equal, so a refused entry expects saved to be
        // untouched.
        QCOMPARE(saved, read.isNull() ? QString() : read);
        // An accepted entry must bring no message at all, and the texts are printed if one came.
        // With "*" the wording is left open, but there must be exactly one message, so the user is
        // not told twice.
        if (message.isEmpty()) QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        else if (message == u"*") QCOMPARE(messages.texts().size(), 1);
        else QCOMPARE(messages.texts(), QStringList{message});
    }

    // The behaviour is attached to a window that is not a Form, so it must not depend on that base
    // class. It is tried with Enter moving on, a bound key and Esc.
    void mainWindowGetsTheSameBehaviour()
    {
        QMainWindow w;
        auto *central = new QWidget;
        auto *lay = new QVBoxLayout(central);
        auto *a = new QLineEdit;
        auto *b = new QLineEdit;
        auto *button = new QPushButton(QStringLiteral("Çıkış"));
        lay->addWidget(a);
        lay->addWidget(b);
        lay->addWidget(button);
        w.setCentralWidget(central);
        auto *behaviour = new FormBehaviour(&w);
        // With Esc turned off the main window must still be visible after the key at the end of
        // the test.
        behaviour->setEscCloses(false);
        int clicks = 0;
        connect(button, &QPushButton::clicked, &w, [&] { ++clicks; });
        behaviour->bindKey(QKeySequence(Qt::CTRL | Qt::Key_Q), button);
        showAndWait(&w);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(clicks, 1);
        QTest::keyClick(b, Qt::Key_Escape);
        QVERIFY(w.isVisible());
    }

    void closeDeletesOrHides_data()
    {
        QTest::addColumn<bool>("deleteOnClose");
        QTest::newRow("made on demand: deleted") << true;
        QTest::newRow("long-lived: hidden") << false;
    }
    void closeDeletesOrHides()
    {
        QFETCH(bool, deleteOnClose);
        // The QPointer becomes null when the form is deleted, which is how the test tells deleted
        // from hidden without touching freed memory.
        QPointer<SampleForm> f = new SampleForm;
        f->setDeleteOnClose(deleteOnClose);
        f->showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->shows, 1);
        f->close();
        // Deletion through deleteLater() waits for the event loop, which this test does not return
        // to. Delivering the deferred deletes here makes the result visible at once; without it
        // the "deleted" row would still see a live form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.isNull(), deleteOnClose);
        if (!deleteOnClose) {
            QVERIFY(!f->isVisible());
            QCOMPARE(f->closes, 1);
            f->showModeless();   // formShow runs on every show
            QCOMPARE(f->shows, 2);
            // The hidden form has no parent and was not deleted by closing, so the test has to
            // free it.
            delete f;
        }
    }

    // Work a window leaves for after its paint runs once the window is on
    // the screen, once, in order; a window closed first never runs it.
    void workAfterThePaintRunsOnceTheWindowPainted()
    {
        // Collects the names of the pieces in the order they ran, so order and number are checked
        // with one comparison.
        QStringList ran;
        auto *f = new SampleForm;
        f->afterPaint([&] { ran << QStringLiteral("liste"); });
        f->afterPaint([&] {
            ran << QStringLiteral("toplamlar");
            QVERIFY(!f->paintWorkPending());
        });
        // Work is pending from the moment it is handed over. In the second piece the same call
        // must already say false, so the queue counts as done while its last piece is still
        // running.
        QVERIFY(f->paintWorkPending());
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());   // not shown, not painted
        f->showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_COMPARE(ran, (QStringList{"liste", "toplamlar"}));
        // Another paint of the whole window must not run the two pieces again, so the list is
        // still 2 long after the wait.
        f->update();
        QTest::qWait(50);
        QCOMPARE(ran.size(), 2);
        // Left for after a later paint that is only one part's, which hides
        // the window behind it (the window's own background is not painted).
        auto *part = new QWidget(f);
        // This child fills its own area, so Qt need not paint the form behind it when it updates.
        // The third piece is queued once the child is on screen, and the child's update alone has
        // to set it off.
        part->setAttribute(Qt::WA_OpaquePaintEvent);
        part->setGeometry(0, 0, 40, 40);
        part->show();
        QTest::qWait(50);
        f->afterPaint([&] { ran << QStringLiteral("kalanı"); });
        part->update();
        QTRY_COMPARE(ran.size(), 3);
        delete f;

        bool gone = false;
        // The test handles no events itself between showing and closing, so the work is still
        // waiting when the window goes. The wait after the deletion gives a leftover timer or
        // queued call time to show itself; "gone" must stay false.
        QPointer<SampleForm> closed = new SampleForm;
        closed->setDeleteOnClose(true);
        closed->afterPaint([&] { gone = true; });
        closed->showModeless();
        closed->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QTest::qWait(50);
        QVERIFY(!gone);
    }

    void showModalReturnsTheResult()
    {
        // exec() of this form deletes it before showModal() returns, so the result has to be
        // carried out by value. The QPointer lets the test check the deletion afterwards.
        QPointer<SampleForm> f = new SampleForm;
        f->setDeleteOnClose(true);
        connect(f->save, &QPushButton::clicked, f, &QDialog::accept);
        // The start value is neither Rejected (0) nor Accepted (1), so a call that never delivered
        // a result cannot pass.
        int result = -1;
        // The first function opens the dialog and blocks; the second is called with the modal
        // window while it is open and has to end it. Here the click on save does that, through the
        // connection to accept().
        QVERIFY(testsupport::withModal([&] { result = f->showModal(); },
                                       [&](QWidget *modal) {
                                           QCOMPARE(modal, f.data());
                                           QTest::mouseClick(testsupport::findChildNamed<QPushButton>(modal, "save"),
                                                             Qt::LeftButton);
                                       }));
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(f.isNull());   // exec() of a form made on demand deletes it
    }

    // Tests the helper itself in its two ways of going wrong: the function under test opens no
    // window, or the acting function does not close the one it was given. Either could otherwise
    // block the whole run.
    void withModalNeverHangs_data()
    {
        QTest::addColumn<bool>("showsModal");
        QTest::newRow("no modal window appears") << false;
        QTest::newRow("act leaves the window open") << true;
    }
    void withModalNeverHangs()
    {
        QFETCH(bool, showsModal);
        QDialog dialog;
        QElapsedTimer clock;
        clock.start();
        // withModal() reports its own failure, and this marks that one as expected. If it reported
        // none, the mark would fall on the next check, which would count as an unexpected pass and
        // fail the test.
        QEXPECT_FAIL("", "withModal is expected to give up here", Continue);
        const bool ok = testsupport::withModal([&] { if (showsModal) dialog.exec(); }, [](QWidget *) {}, 200);
        QVERIFY(!ok);
        QVERIFY(!dialog.isVisible());
        // The helper was given 200 ms. The limit of ten times that leaves room for a slow machine
        // and still catches a helper that ignores its timeout.
        QVERIFY2(clock.elapsed() < 2000, "withModal waited far beyond its timeout");
    }

    // A default button of 0 means none is named, which is what the one-button messages expect. The
    // two questions name No, so an Enter pressed without reading does not confirm.
    void messagesCarryTitleIconAndButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        const int ok = int(QMessageBox::Ok), yesNo = int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("warn") << "warn" << "UYARI" << int(QMessageBox::Warning) << ok << 0;
        QTest::newRow("error") << "error" << "UYARI" << int(QMessageBox::Critical) << ok << 0;
        QTest::newRow("info") << "info" << "UYARI" << int(QMessageBox::Information) << ok << 0;
        QTest::newRow("ask") << "ask" << "UYARI" << int(QMessageBox::Question) << yesNo << int(QMessageBox::No);
        QTest::newRow("ask with warning") << "askWarn" << "UYARI" << int(QMessageBox::Warning) << yesNo
                                          << int(QMessageBox::No);
        // The title here is the application's display name, which the test sets before it sends
        // the message. The other rows carry a fixed title.
        QTest::newRow("notice") << "notice" << "Arvelon Test" << int(QMessageBox::NoIcon) << ok << 0;
        QTest::newRow("other title") << "show" << "Hata" << int(QMessageBox::Critical) << ok << 0;
        QTest::newRow("db error") << "dbError" << "UYARI" << int(QMessageBox::Critical) << ok << 0;
    }
    void messagesCarryTitleIconAndButtons()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Arvelon Test"));
        // The recorder is given Yes as its answer, which is why both ask() branches can demand a
        // true result.
        MessageRecorder rec(QMessageBox::Yes);
        const QString text = QStringLiteral("Kayıt silinsin mi?\nİkinci satır");
        if (kind == "warn") Msg::warn(text);
        else if (kind == "error") Msg::error(text);
        else if (kind == "info") Msg::info(text);
        else if (kind == "ask") QVERIFY(Msg::ask(text));
        else if (kind == "askWarn") QVERIFY(Msg::ask(text, QMessageBox::Warning));
        else if (kind == "notice") Msg::notice(text);
        else if (kind == "show") Msg::show(QStringLiteral("Hata"), text, QMessageBox::Critical);
        else if (kind == "dbError") Msg::dbError(DbError(text, QStringLiteral("DELETE FROM X WHERE SN=:SN")));
        // One call must give one record. For the DbError row the recorded text has to equal the
        // message alone, so the SQL statement that was passed with it may not appear there.
        QCOMPARE(rec.count(), 1);
        const Msg::Record r = rec.last();
        QCOMPARE(r.title, title);
        QCOMPARE(r.text, text);
        QCOMPARE(int(r.icon), icon);
        QCOMPARE(int(r.buttons.toInt()), buttons);
        QCOMPARE(int(r.defaultButton), defaultButton);
    }

    void questionsAreAnsweredFromTheQueue()
    {
        MessageRecorder rec;
        // Answers are used in the order they were queued. The warning between the two questions
        // has nothing to answer; had it taken the No, the second question would find the queue
        // empty.
        rec.answerNext(QMessageBox::Yes);
        rec.answerNext(QMessageBox::No);
        QVERIFY(Msg::ask(QStringLiteral("Bir?")));
        Msg::warn(QStringLiteral("Bir uyarı sırayı tüketmez"));
        QVERIFY(!Msg::ask(QStringLiteral("İki?")));
        QCOMPARE(rec.pendingAnswers(), 0);
        QCOMPARE(rec.texts(), (QStringList{"Bir?", "Bir uyarı sırayı tüketmez", "İki?"}));
        // A bare standard exception's text never stands alone: a sentence comes before it.
        Msg::dbError(std::runtime_error("bağlantı koptu"));
        QCOMPARE(rec.last().text, QStringLiteral("Beklenmeyen bir hata oluştu; işlem tamamlanamadı. (bağlantı koptu)"));

        // The queue is empty by now, so the recorder itself reports a failure, which is expected
        // here. The question must still return, and as "not yes", so that code under test does not
        // go on as if it was confirmed.
        QEXPECT_FAIL("", "an unanswered question fails the test", Continue);
        const bool answered = Msg::ask(QStringLiteral("Kimse cevaplamadı?"));
        QVERIFY(!answered);
    }

    void recorderRestoresThePreviousSink()
    {
        // The inner recorder takes over while it lives and hands back to the outer one at the end
        // of its block. The outer must have seen the second message and not the first.
        MessageRecorder outer;
        {
            MessageRecorder inner;
            Msg::info(QStringLiteral("iç"));
            QCOMPARE(inner.count(), 1);
        }
        Msg::info(QStringLiteral("dış"));
        QCOMPARE(outer.texts(), QStringList{QStringLiteral("dış")});
    }

    void realMessageBoxesSpeakTurkish()
    {
        // Real boxes are wanted here, so no recorder may be active. With one in place no window
        // would appear and withModal() would time out.
        QVERIFY(!Msg::hasSink());
        auto buttonTexts = [](bool answerYes) {
            QStringList texts;
            // Starts as the opposite of the wanted answer, so a question that never returned one
            // cannot pass for the right result.
            bool result = !answerYes;
            const bool ok = testsupport::withModal([&] { result = Msg::ask(QStringLiteral("Emin misiniz?")); },
                                                   [&](QWidget *w) {
                                                       auto *box = qobject_cast<QMessageBox *>(w);
                                                       QVERIFY(box);
                                                       QCOMPARE(box->windowTitle(), QStringLiteral("UYARI"));
                                                       QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
                                                       // Button texts carry an ampersand for the shortcut
                                                       // letter, and its place may differ between the
                                                       // hand-set labels and Qt's translation. It is
                                                       // removed so that both can be compared with the same
                                                       // words.
                                                       texts << box->button(QMessageBox::Yes)->text().remove(u'&')
                                                             << box->button(QMessageBox::No)->text().remove(u'&');
                                                       box->button(answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
                                                   });
            // If the box did not open or gave the wrong answer, a list with "failed" in it is
            // returned, so the comparison at the caller fails with something readable.
            return ok && result == answerYes ? texts : QStringList{QStringLiteral("failed")};
        };
        // Without qtbase_tr the labels are set by hand...
        QCOMPARE(buttonTexts(true), (QStringList{"Evet", "Hayır"}));
        // ...and with it Qt's own translation gives the same words.
        QVERIFY2(installTurkishTranslations(*qApp), "qtbase_tr.qm is missing (package qt6-translations-l10n)");
        // Asks the translator directly, because the buttons would read the same through the labels
        // set by hand. This shows that the translation file is loaded and in use.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes").remove(u'&'), QStringLiteral("Evet"));
        QCOMPARE(buttonTexts(false), (QStringList{"Evet", "Hayır"}));
        // The translators are children of the application and would stay in force for the tests
        // that follow. findChildren() returns a list of its own, so deleting them while going
        // through it does no harm to the loop.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // A question written with a carriage return between its lines shows
    // them on two lines, read as such by screen readers too.
    void realMessageBoxBreaksLinesAtACarriageReturn()
    {
        // As above, the text is to be read from a real box, so no recorder may be in place.
        QVERIFY(!Msg::hasSink());
        QString shown, accessible;
        QVERIFY(testsupport::withModal(
            [] { Msg::ask(QStringLiteral("T1 Nolu Tahsilat İptal Edilecek\rDevam Etmek İstiyormusunuz?")); },
            [&](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                QVERIFY(box);
                shown = box->text();
                // The box has several labels, its icon among them. The one whose text is the
                // message is picked out, and its accessible name is what a screen reader would
                // speak.
                for (QLabel *l : box->findChildren<QLabel *>()) {
                    QAccessibleInterface *a = l->text() == shown ? QAccessible::queryAccessibleInterface(l) : nullptr;
                    if (a) accessible = a->text(QAccessible::Name);
                }
                box->button(QMessageBox::No)->click();
            }));
        // The single carriage return must have become a line feed in the box's text, and the
        // accessible name must be that same text.
        QCOMPARE(shown, QStringLiteral("T1 Nolu Tahsilat İptal Edilecek\nDevam Etmek İstiyormusunuz?"));
        QCOMPARE(accessible, shown);
    }

    void saveNoticeClosesItself_data()
    {
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<bool>("deleteOnClose");
        QTest::newRow("tests: at once") << 0 << false;
        QTest::newRow("a moment") << 150 << false;
        QTest::newRow("made on demand") << 0 << true;
    }
    void saveNoticeClosesItself()
    {
        QFETCH(int, durationMs);
        QFETCH(bool, deleteOnClose);
        SaveNotice::setDurationMs(durationMs);
        QPointer<QDialog> notice = new QDialog;
        notice->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        bool sawItOpen = false;
        // Runs once the notice handles events. With a duration of 0 the notice may already be
        // closed by then, which is why the check below asks for sawItOpen only when there is a
        // duration.
        QTimer::singleShot(0, notice, [&] { sawItOpen = notice && notice->isVisible(); });
        // A notice that never closes must fail here rather than hang the run.
        QTimer::singleShot(3000, notice, [&] { if (notice) notice->hide(); });
        // showSaveNotice() returns when the notice has closed, so the time around the call is the
        // time it stood open. The upper limit of 2500 ms lies under the 3000 ms of the rescue
        // timer: a notice that needed rescuing fails.
        QElapsedTimer clock;
        clock.start();
        showSaveNotice(notice);
        const qint64 took = clock.elapsed();
        QVERIFY(took < 2500);
        QVERIFY(took >= durationMs);
        QVERIFY(sawItOpen || durationMs == 0);
        // The notice is deleted exactly when it carries WA_DeleteOnClose. Otherwise it is hidden
        // and still belongs to the caller, here the test.
        QCOMPARE(notice.isNull(), deleteOnClose);
        if (notice) {
            QVERIFY(!notice->isVisible());
            delete notice;
        }
    }

    void exceptionInASlotBecomesAMessage()
    {
        // The catching is done by the program's own application class, so the test means nothing
        // under a plain QApplication. main() below sees to that.
        QVERIFY(qobject_cast<Application *>(qApp));
        MessageRecorder rec;
        QPushButton button(QStringLiteral("Kaydet"));
        int attempts = 0;
        // Qt does not carry exceptions through its event handling, so one that leaves a slot has
        // to be caught where the event is delivered. This slot throws on each click and counts
        // first, so the count shows that the second click arrived too.
        connect(&button, &QPushButton::clicked, &button, [&] {
            ++attempts;
            throw DbError(QStringLiteral("Duplicate entry '7' for key 'PRIMARY'"), QStringLiteral("INSERT ..."));
        });
        showAndWait(&button);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("Duplicate entry '7' for key 'PRIMARY'"));
        QCOMPARE(rec.last().icon, QMessageBox::Critical);
        QCOMPARE(rec.last().title, QStringLiteral("UYARI"));
        // The window stays usable.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(attempts, 2);
        QCOMPARE(rec.count(), 2);

        // The first exceptions came through a mouse event; this one comes through a queued call.
        // Sending the button's MetaCall events delivers it at once. It is not a DbError, so its
        // bare text is put in brackets behind a full sentence.
        QMetaObject::invokeMethod(&button, [] { throw std::runtime_error("disk dolu"); }, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(&button, QEvent::MetaCall);
        QCOMPARE(rec.last().text, QStringLiteral("Beklenmeyen bir hata oluştu; işlem tamamlanamadı. (disk dolu)"));
    }

    // A dialog shows over the window that opens it, also over one that stays
    // on top, as its child and the active window; a long-lived dialog goes
    // back to its own parent afterwards.
    void dialogShowsOverTheWindowThatOpensIt_data()
    {
        QTest::addColumn<bool>("onTop");
        QTest::newRow("ordinary window") << false;
        QTest::newRow("window that stays on top") << true;
    }
    void dialogShowsOverTheWindowThatOpensIt()
    {
        QFETCH(bool, onTop);
        QWidget home;
        SampleForm dialog(&home);   // long-lived, made by another window
        // Noted before the dialog is shown. While it is open its parent and flags change to suit
        // the opener, and afterwards both must be as they were.
        const Qt::WindowFlags flags = dialog.windowFlags();
        SampleForm list(nullptr);
        if (onTop) list.setWindowFlag(Qt::WindowStaysOnTopHint);
        list.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // Parent, flags and window relations are collected while the dialog is open and compared
        // after it closed, when showModal() has already put the originals back.
        QWidget *parentSeen = nullptr;
        bool onTopSeen = false, activeSeen = false, transientSeen = false;
        QVERIFY(testsupport::withModal([&] { dialog.showModal(); },
                                       [&](QWidget *modal) {
                                           QVERIFY(QTest::qWaitForWindowActive(modal));
                                           parentSeen = modal->parentWidget();
                                           onTopSeen = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                                           activeSeen = QApplication::activeWindow() == modal;
                                           // The window system must know the relation as well, not
                                           // just Qt's parent pointer: the transient parent is
                                           // what keeps a dialog above the window that opened it.
                                           transientSeen = modal->windowHandle()->transientParent() == list.windowHandle();
                                           modal->close();
                                       }));
        QCOMPARE(parentSeen, &list);
        // The hint has to match the opener both ways. Over a window that stays on top a dialog
        // without it could end up behind; over an ordinary one it must not be added.
        QCOMPARE(onTopSeen, onTop);
        QVERIFY(activeSeen);
        QVERIFY(transientSeen);
        QCOMPARE(dialog.parentWidget(), &home);
        QCOMPARE(dialog.windowFlags(), flags);
    }

    // Whatever size a window asks for and wherever it was put, shown (by
    // itself or modally, a form or any other window) its frame and title bar
    // stand inside the screen's available area; one that fits keeps its size.
    void windowsStayWithinTheScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QSize>("more");    // asked: the available area's size and this
        QTest::addColumn<QPoint>("at");     // moved there (from the area's corner) first; (-1,-1): not moved
        // A marker and not a position: the test skips the move when it finds this value, and the
        // window's place is then left to the code under test.
        const QPoint unmoved(-1, -1);
        QTest::newRow("form as large as the screen") << QStringLiteral("modeless") << QSize(0, 0) << unmoved;
        QTest::newRow("form larger than the screen, modal") << QStringLiteral("modal") << QSize(200, 150) << unmoved;
        // The size would fit, but not at this place: 300 narrower than the area and moved 400 to
        // the right, it would reach 100 past the right edge. In height it is 200 less and moved
        // 300 down, again 100 too far.
        QTest::newRow("form put past the screen's corner") << QStringLiteral("modeless") << QSize(-300, -200) << QPoint(400, 300);
        QTest::newRow("form put above and left of it") << QStringLiteral("modeless") << QSize(-300, -200) << QPoint(-50, -40);
        QTest::newRow("plain window as large as the screen") << QStringLiteral("plain") << QSize(0, 0) << unmoved;
    }
    void windowsStayWithinTheScreen()
    {
        QFETCH(QString, how);
        QFETCH(QSize, more);
        QFETCH(QPoint, at);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize asked = area.size() + more;
        std::unique_ptr<QWidget> window;
        if (how == u"plain") window = std::make_unique<QWidget>();
        else window = std::make_unique<SampleForm>();
        window->resize(asked);
        if (at != QPoint(-1, -1)) window->move(area.topLeft() + at);
        QRect frame, client;
        // Notes the place while the window is open, because the modal one is closed before the
        // checks are made. The frame includes title bar and borders; the client area is what
        // resize() sets.
        const auto look = [&](QWidget *w) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QCoreApplication::processEvents();
            frame = w->frameGeometry();
            client = w->geometry();
        };
        // The modal form blocks in showModal(), so looking at it and closing it has to happen from
        // inside.
        if (how == u"modal") {
            auto *form = static_cast<SampleForm *>(window.get());
            QVERIFY(testsupport::withModal([form] { form->showModal(); }, [&](QWidget *m) {
                look(m);
                m->close();
            }));
        } else {
            window->show();
            look(window.get());
        }
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6").arg(frame.x()).arg(frame.y())
                                                      .arg(frame.width()).arg(frame.height()).arg(area.width()).arg(area.height())));
        // Some frame was there to fit: the screen's size with it is too much.
        if (more.isNull()) QVERIFY(frame.size() != client.size());
        // A negative "more" means the window was asked smaller than the area. Moving it inside
        // must then be enough, without shrinking it.
        if (more.width() < 0) QCOMPARE(client.size(), asked);
    }

    // A dialog, a modal form and a message box open centred over the window
    // that opens them (on the screen when none does) and stay there once
    // shown; shown again after their window moved, they follow it. One too
    // big for the screen is capped to it; one whose centred place would reach
    // past the screen's edge stands at that edge instead.
    void windowsOpenCentredOverTheirOpener_data()
    {
        // For the first row the opener stands at 40,30 and measures 500x400. A frame of 300x200
        // centred over it would start at 140,130 from the area's corner, since (500-300)/2 and
        // (400-200)/2 are both 100.
        QTest::addColumn<QString>("kind");     // "form", "modal form", "message box"
        QTest::addColumn<QRect>("opener");     // the opening window's place and size; empty: none
        QTest::addColumn<QSize>("more");       // asked: 300x200 and this, or the area's size and this when positive
        const QRect opener(40, 30, 500, 400);
        QTest::newRow("form over its window") << QStringLiteral("form") << opener << QSize();
        QTest::newRow("modal form over the window in front") << QStringLiteral("modal form") << opener << QSize();
        QTest::newRow("message box over the window in front") << QStringLiteral("message box") << opener << QSize();
        QTest::newRow("form without a window") << QStringLiteral("form") << QRect() << QSize();
        QTest::newRow("form larger than the screen") << QStringLiteral("form") << opener << QSize(200, 150);
        // The opener's middle lies at about 680. A frame 300 wide would run from 530 to 830, so on
        // an area 800 wide it has to stand at 500 instead, flush with the right edge.
        QTest::newRow("form over a window at the screen's edge") << QStringLiteral("form") << QRect(600, 30, 160, 400) << QSize();
    }
    void windowsOpenCentredOverTheirOpener()
    {
        QFETCH(QString, kind);
        QFETCH(QRect, opener);
        QFETCH(QSize, more);
        QVERIFY(!Msg::hasSink());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // A default QSize has a width of -1, so rows that leave "more" out ask for 300x200. Just
        // the row with a positive width asks for more than the area.
        const QSize asked = more.width() > 0 ? area.size() + more : QSize(300, 200);
        std::unique_ptr<QWidget> owner;
        if (!opener.isEmpty()) {
            owner = std::make_unique<QWidget>();
            owner->setWindowTitle(QStringLiteral("opener"));
            owner->resize(opener.size());
            owner->move(area.topLeft() + opener.topLeft());
            // The opener has to be active, because the modal form and the message box are given no
            // parent here and must find the window in front by themselves.
            showAndWait(owner.get());
        }
        // Where the frame should stand: centred, within the area.
        const auto expected = [&](const QWidget *w) {
            QRect want(QPoint(), w->frameGeometry().size());
            want.moveCenter(owner ? owner->frameGeometry().center() : area.center());
            // QRect::right() is the last column inside the rectangle, one less than left plus
            // width, hence the +1. The greatest allowed left is thus the one where the frame ends
            // exactly at the area's edge.
            want.moveLeft(std::clamp(want.left(), area.left(), area.right() + 1 - want.width()));
            want.moveTop(std::clamp(want.top(), area.top(), area.bottom() + 1 - want.height()));
            return want;
        };
        const auto describe = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        // Problems are gathered and not checked on the spot. The modal windows still get closed
        // that way, and a failing row reports what went wrong at each showing in one text.
        QStringList problems;
        const auto check = [&](QWidget *w, const QString &when) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            // Several rounds of events give a late move or resize the chance to happen, so the
            // check is on where the window stays and not on where it first appeared.
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            const QRect frame = w->frameGeometry();
            if (!area.contains(frame)) problems << when + QStringLiteral(": frame %1 outside the area").arg(describe(frame));
            if (frame != expected(w))
                problems << when + QStringLiteral(": frame %1, centred it is %2").arg(describe(frame), describe(expected(w)));
        };
        if (kind == u"message box") {
            QVERIFY(testsupport::withModal([] { Msg::warn(QStringLiteral("Kayıt bulunamadı.")); }, [&](QWidget *box) {
                QVERIFY(qobject_cast<QMessageBox *>(box));
                check(box, QStringLiteral("message box"));
                box->close();
            }));
        } else if (kind == u"modal form") {
            SampleForm form;
            form.resize(asked);
            QVERIFY(testsupport::withModal([&] { form.showModal(); }, [&](QWidget *m) {
                check(m, QStringLiteral("modal form"));
                m->close();
            }));
        } else {
            // owner.get() is null when the row has no opener; the form then has no parent and must
            // be centred on the screen.
            SampleForm form(owner.get());
            form.resize(asked);
            form.show();
            check(&form, QStringLiteral("shown"));
            // Being inside the area is not enough for a form that asked for more: its frame must
            // fill the area exactly.
            if (more.width() > 0 && form.frameGeometry().size() != area.size())
                problems << QStringLiteral("not capped to the area: %1").arg(describe(form.frameGeometry()));
            form.hide();
            // The opener moves while the form is hidden. expected() reads the opener's frame anew
            // on each call, so the second check asks for the new centre and fails if the form came
            // back at its old place.
            if (owner) owner->move(owner->pos() + QPoint(20, 15));
            form.show();
            check(&form, QStringLiteral("shown again"));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void appHomeFollowsTheEnvironment()
    {
        // Kept so that the variable can be put back at the end; the environment belongs to the
        // whole process and outlives this test.
        const QByteArray saved = qgetenv("ARVELON_HOME");
        qputenv("ARVELON_HOME", "/tmp/arvelon-home/");
        // The trailing slash of the variable must be gone from the result, so that a path can be
        // put together with one slash.
        QCOMPARE(appHome(), QStringLiteral("/tmp/arvelon-home"));
        qunsetenv("ARVELON_HOME");
        // With the variable unset, the directory of the executable takes its place.
        QCOMPARE(appHome(), QCoreApplication::applicationDirPath());
        if (!saved.isEmpty()) qputenv("ARVELON_HOME", saved);
    }
};

// The program's own application class, so the test sees what notify() does.
int main(int argc, char **argv)
{
    // Created before the test object, since widgets need an application to exist. It takes the
    // place of the QApplication that QTEST_MAIN would have made, so the lines after it do what
    // that macro does.
    Application app(argc, argv);
    // Fixes the font resolution at 96 dpi, so sizes do not vary with the screen the tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestForm tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_form.moc"
