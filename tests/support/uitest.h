#pragma once
// Helpers for testing windows headless: a message sink that records every
// message and answers questions, a helper that waits for a modal window and
// acts on it, and typing as the user does.
#include "kit/ui/msg.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

#include <functional>

class QWidget;

namespace testsupport {

// While it lives, every kit::Msg message is recorded instead of shown.
// Messages with one button are answered with it; a question (more than one
// button) takes the next queued answer, else the default answer. A question
// nobody answered fails the test and gets the negative button (No, Cancel).
class MessageRecorder {
public:
    MessageRecorder();
    explicit MessageRecorder(QMessageBox::StandardButton defaultAnswer);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void answerNext(QMessageBox::StandardButton answer);
    // Each message takes the focus from the focused widget for as long as it
    // is shown and gives it back, as a real message box does (the widget
    // sees it leave and come back, its window deactivated meanwhile).
    void setTakesFocus(bool on) { m_takesFocus = on; }
    // NoButton (the default): an unqueued question fails the test.
    void setDefaultAnswer(QMessageBox::StandardButton answer) { m_default = answer; }
    int pendingAnswers() const { return int(m_answers.size()); }

    const QList<kit::Msg::Record> &records() const { return m_records; }
    kit::Msg::Record last() const;   // fails the test when nothing was recorded
    QStringList texts() const;
    int count() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.isEmpty(); }
    void clear();

private:
    QMessageBox::StandardButton answer(const kit::Msg::Record &r);

    kit::Msg::Sink m_previous;
    QList<kit::Msg::Record> m_records;
    QQueue<QMessageBox::StandardButton> m_answers;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;
    bool m_takesFocus = false;
};

// Runs `open` (which usually blocks in exec()) and calls `act` on the first new
// modal window it shows; `act` should close it. Nothing hangs: when no modal
// window appears within timeoutMs, or the window is still open timeoutMs after
// `act` (or after `act` failed the test), the test fails, the window (and any
// popup menu) is closed, and false is returned.
[[nodiscard]] bool withModal(const std::function<void()> &open, const std::function<void(QWidget *modal)> &act,
                             int timeoutMs = 3000);

// Closes a window as withModal does when it gives up (reject, then hide).
void closeWindow(QWidget *w);

// Runs `action`, then whatever it left queued (the events it posted and the
// timers it started without a delay), and names the class of every window it
// showed, closing each at once: a modal one as soon as its own loop waits, so
// nothing hangs. Empty when it opened none. What shows that no window opens,
// without a wait guessed long enough.
[[nodiscard]] QStringList windowsOpenedBy(const std::function<void()> &action);

// The child of that type and object name; stops the test run when absent.
template <class T>
T *findChildNamed(QObject *parent, const char *name)
{
    T *child = parent ? parent->findChild<T *>(QString::fromUtf8(name)) : nullptr;
    if (!child)
        qFatal("findChildNamed: no %s named \"%s\" under %s", T::staticMetaObject.className(), name,
               parent ? qPrintable(parent->objectName()) : "(null)");
    return child;
}

// Types text into a line edit, editable combo, spin/date box or text edit key
// by key, as the user would (Turkish letters too, where QTest::keyClicks
// refuses non-ASCII). With `replace` the old content is selected first; a
// date or time editor gets its first section selected, so type digits only
// ("01022025"): each full section moves on to the next.
void typeText(QWidget *w, const QString &text, bool replace = true);

// Deletes a window that is still there at the end of a test (one that
// deleted itself on closing is left alone).
template <typename T>
struct Guard {
    QPointer<T> w;
    explicit Guard(T *p) : w(p) {}
    ~Guard() { delete w.data(); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    T *operator->() const { return w.data(); }
    T *get() const { return w.data(); }
};

} // namespace testsupport
