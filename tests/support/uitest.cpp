/*
 * Stands in for the user at windows and messages. MessageRecorder replaces the kit::Msg sink and
 * answers at once, so no message box blocks. withModal and windowsOpenedBy work from timers,
 * because the call they run may sit in a modal exec() and only that inner event loop can still
 * reach the helper; both get rid of leftover windows through closeWindow. Where a helper fails the
 * test it calls QTest::qFail, which records the failure and returns, so the code after it must
 * still hand back a usable value.
 */
#include "support/uitest.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace testsupport {

// ---------------------------------------------------------------- MessageRecorder

MessageRecorder::MessageRecorder() : m_previous(kit::Msg::sink())
{
    // The sink captures this, which is why a recorder cannot be copied.
    kit::Msg::setSink([this](const kit::Msg::Record &r) { return answer(r); });
}

MessageRecorder::MessageRecorder(QMessageBox::StandardButton defaultAnswer) : MessageRecorder()
{
    m_default = defaultAnswer;
}

// Puts back the sink found at construction, so nested recorders must end in reverse order.
MessageRecorder::~MessageRecorder() { kit::Msg::setSink(m_previous); }

void MessageRecorder::answerNext(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }

kit::Msg::Record MessageRecorder::last() const
{
    if (m_records.isEmpty()) {
        QTest::qFail("MessageRecorder::last(): no message was shown", __FILE__, __LINE__);
        return {};
    }
    return m_records.last();
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const kit::Msg::Record &r : m_records) out << r.text;
    return out;
}

void MessageRecorder::clear()
{
    m_records.clear();
    // Unused answers go too, so they cannot reach a later question; the default answer and the
    // focus setting stay.
    m_answers.clear();
}

static QMessageBox::StandardButton negativeButton(QMessageBox::StandardButtons b)
{
    // The order is the preference: Yes|No|Cancel gives No, Ok|Cancel gives Cancel, and Ok is taken
    // only when nothing milder is offered.
    for (QMessageBox::StandardButton s : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort,
                                          QMessageBox::Close, QMessageBox::Ignore, QMessageBox::Ok})
        if (b.testFlag(s)) return s;
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton MessageRecorder::answer(const kit::Msg::Record &r)
{
    m_records << r;
    // Only the events are sent; the application's focus widget does not change. The QPointer is
    // needed because a focus-out handler may delete the widget.
    if (QPointer<QWidget> focused = m_takesFocus ? QApplication::focusWidget() : nullptr) {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(focused, &out);
        if (focused) {
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(focused, &in);
        }
    }
    // Buttons are bit flags: Ok alone has one bit set and is returned without touching the queue,
    // while Yes|No has two and needs an answer.
    if (qPopulationCount(uint(r.buttons.toInt())) <= 1) return QMessageBox::StandardButton(r.buttons.toInt());

    QMessageBox::StandardButton a = QMessageBox::NoButton;
    if (!m_answers.isEmpty()) a = m_answers.dequeue();
    else a = m_default;
    if (a == QMessageBox::NoButton) {
        const QByteArray msg = "Unanswered question \"" + r.text.toUtf8() + "\": queue an answer with answerNext()";
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
        return negativeButton(r.buttons);
    }
    // A queued answer has already been taken here, so a wrong one is not offered to the next
    // question.
    if (!r.buttons.testFlag(a)) {
        const QByteArray msg = "The answer is not among the buttons of \"" + r.text.toUtf8() + "\"";
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
        return negativeButton(r.buttons);
    }
    return a;
}

// ---------------------------------------------------------------- withModal

void closeWindow(QWidget *w)
{
    if (!w) return;
    // Closing may delete the window, so it is looked at again only through the guard.
    QPointer<QWidget> guard(w);
    if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
    else w->close();
    if (guard && guard->isVisible()) guard->hide();   // a refused close must not leave exec() running
}

static void closePopups()
{
    // Closing a submenu can leave its parent menu as the active popup, hence the loop; the limit
    // ends it when a popup refuses to close.
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
}

bool withModal(const std::function<void()> &open, const std::function<void(QWidget *)> &act, int timeoutMs)
{
    // A dialog that is already open does not count as new, so `act` can itself call withModal for
    // a dialog opened from its own.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    QPointer<QWidget> modal;
    bool acted = false;
    bool inAct = false;
    bool failed = false;
    bool openReturned = false;
    bool done = false;
    QString why;
    QElapsedTimer clock;
    clock.start();
    qint64 since = 0;   // start of the current wait

    auto fail = [&](const QString &reason) {
        // The first reason is kept, as later ones tend to follow from it.
        if (!failed) why = reason;
        failed = true;
    };

    QTimer poll;
    poll.setInterval(10);
    // The poll goes through three stages: waiting for a new window, running `act`, and waiting for
    // the window to go. It ticks inside the exec() that `open` starts and, once `open` has
    // returned, inside the qWait loop below. The wait ends only when `open` has returned too,
    // since its captured locals live in this frame.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (inAct) return;   // act() runs loops of its own
        QWidget *w = QApplication::activeModalWidget();
        const bool fresh = w && w != before && w->isVisible();
        if (!acted) {
            if (fresh && !failed) {
                acted = true;
                modal = w;
                inAct = true;
                act(w);
                inAct = false;
                since = clock.elapsed();
                return;
            }
            if (fresh) {   // a window that came after we gave up
                closeWindow(w);
                return;
            }
            // A returned `open` does not end the wait early, as a queued call may still show the
            // window. After the timeout `since` stays put, so each later tick closes popups again
            // until `open` has returned.
            if (clock.elapsed() - since > timeoutMs) {
                if (!failed) fail(QStringLiteral("no modal window appeared"));
                closePopups();
                if (openReturned) done = true;
            }
            return;
        }
        if (fresh) {
            // Still open after act (or another window opened by the same call).
            if (QTest::currentTestFailed() || clock.elapsed() - since > timeoutMs) {
                fail(QStringLiteral("the modal window \"%1\" stayed open").arg(w->objectName()));
                closeWindow(w);
                // Another window shown by the same call gets a full timeout of its own.
                since = clock.elapsed();
            }
            return;
        }
        if (openReturned) done = true;
    });
    poll.start();
    open();
    openReturned = true;
    while (!done) QTest::qWait(5);
    poll.stop();
    if (failed) {
        QTest::qFail(qPrintable(QStringLiteral("withModal: ") + why), __FILE__, __LINE__);
        return false;
    }
    return acted;
}

QStringList windowsOpenedBy(const std::function<void()> &action)
{
    QList<QPointer<QWidget>> shown;
    // Only windows visible now count as old: a form that exists hidden and is shown by the action
    // is reported.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown << w;
    QStringList opened;
    const auto closeNew = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowType() == Qt::ToolTip || shown.contains(w)) continue;
            // Noted before closing, so a window is named once even if closing it runs an event
            // loop and the timer fires again.
            shown << w;
            opened << QString::fromLatin1(w->metaObject()->className());
            closeWindow(w);
        }
    };
    // Fires only while a loop runs: one the action starts (a modal window's
    // exec()), then the one below.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, closeNew);
    watch.start();
    action();
    // Queued after everything the action queued, so each has run by the time both fired.
    bool posted = false, timed = false;
    QMetaObject::invokeMethod(&watch, [&posted] { posted = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &watch, [&timed] { timed = true; });
    QElapsedTimer guard;
    guard.start();
    while (!(posted && timed) && guard.elapsed() < 10000) QCoreApplication::processEvents();
    // Catches a window shown by the last queued work, after the timer's final tick.
    closeNew();
    watch.stop();
    if (!(posted && timed)) opened << QStringLiteral("(the queued work never ran)");
    return opened;
}

// ---------------------------------------------------------------- typeText

static void sendKey(QWidget *w, int key, const QString &text)
{
    // Sent straight to the widget, so the keys arrive even when its window is not the active one.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget *w, const QString &text, bool replace)
{
    if (!w) return;
    QWidget *target = w;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit()) target = combo->lineEdit();
    if (replace) {
        // The date editor is tested before the general spin box because QDateTimeEdit is also a
        // QAbstractSpinBox and would be caught by that branch.
        if (auto *le = qobject_cast<QLineEdit *>(target)) le->selectAll();
        else if (auto *dt = qobject_cast<QDateTimeEdit *>(target)) dt->setSelectedSection(dt->sectionAt(0));
        else if (auto *sb = qobject_cast<QAbstractSpinBox *>(target)) sb->selectAll();
        else if (auto *pt = qobject_cast<QPlainTextEdit *>(target)) pt->selectAll();
        else if (auto *te = qobject_cast<QTextEdit *>(target)) te->selectAll();
    }
    for (const QChar ch : text) {
        if (ch == u'\n') {
            sendKey(target, Qt::Key_Return, QStringLiteral("\r"));
            continue;
        }
        const char16_t u = ch.toUpper().unicode();
        // Qt's key codes for printable ASCII equal the upper-case character: 'a' becomes 0x41,
        // Qt::Key_A. 'ş' becomes U+015E, outside the range, and goes as Key_unknown; the event's
        // text still carries the letter.
        const int key = (u >= 0x20 && u < 0x7f) ? int(u) : int(Qt::Key_unknown);
        sendKey(target, key, QString(ch));
    }
}

} // namespace testsupport
