#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QKeyEvent;
class QPlainTextEdit;

namespace kit {

// The house behaviour of a window, as an event filter on the application so the
// window sees every key before the widget that has the focus (key preview):
//  - a bound key (F2..F12, Ctrl+Q, ...) clicks its button or triggers its action
//    while that is enabled and visible; otherwise the key does nothing. First
//    the focused editor takes what was typed in it, as leaving it would (a
//    click on the button takes the focus away, a key does not); when that
//    was refused, the key does nothing more;
//  - Enter/Return moves the focus to the next field like Tab, in one press
//    from a time or date-time editor too (not one section at a time), and
//    from a multi-line editor (a memo) too: a memo is a field like any other,
//    and the line breaks it holds are shown and kept, but a key never adds
//    one. Widgets that keep Enter: those marked with setEnterOptOut() (the
//    "enterKeepsFocus" property, looked up on the widget and its parents,
//    nearest wins), a memo whose line breaks are its content
//    (keepLineBreaks()), item views and their cell editors. Enter on a
//    focused push or tool button clicks it;
//  - Tab and Shift+Tab leave every memo of the window (also one that keeps
//    Enter): a memo never takes a tab character from the keyboard;
//  - Enter in the open drop-down list of a combo box of the window moves on
//    too; it chooses the highlighted item only when the user moved in the list
//    (a key or the mouse), so a list that opened by itself on entry is passed
//    through without changing the value;
//  - letters typed into a combo box's list (open, or closed and taking no
//    typing) find the row whose code or shown name starts with them
//    (listsearch.h); Enter after letters that find none changes nothing;
//  - Esc closes the window (unless turned off, or a cell editor of an item view
//    has the focus);
//  - a click on a button is a key's twin: an editor that refuses what it
//    holds when the click takes the focus from it stops the click, and a
//    button that takes no focus (a tool button) takes the focused editor
//    first.
// kit::Form has one built in; a QMainWindow gets one with
// `new FormBehaviour(mainWindow)`.
class FormBehaviour : public QObject {
    Q_OBJECT
public:
    explicit FormBehaviour(QWidget *window);
    ~FormBehaviour() override;

    QWidget *window() const { return m_window; }

    void bindKey(const QKeySequence &key, QAbstractButton *button);
    void bindKey(const QKeySequence &key, QAction *action);
    void bindKey(const QKeySequence &key, std::function<void()> handler);
    void bindKey(Qt::Key key, QAbstractButton *button) { bindKey(QKeySequence(key), button); }
    void bindKey(Qt::Key key, QAction *action) { bindKey(QKeySequence(key), action); }
    void unbindKey(const QKeySequence &key);
    // The button the key clicks (the first bound), or null.
    QAbstractButton *boundButton(const QKeySequence &key) const;
    // Every key bound, in the order bound.
    QList<QKeySequence> boundKeys() const;

    void setEscCloses(bool on) { m_escCloses = on; }
    bool escCloses() const { return m_escCloses; }

    // Runs first for every key the window gets; return true to swallow the key.
    std::function<bool(QKeyEvent *)> keyDown;

    static void setEnterOptOut(QWidget *w, bool optOut = true);
    static bool keepsEnter(const QWidget *w);
    // A memo whose line breaks are what it holds (a message's text, a mail's
    // body): Enter breaks a line there. Tab still leaves it.
    static void keepLineBreaks(QPlainTextEdit *memo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QKeyCombination key;
        QPointer<QAbstractButton> button;
        QPointer<QAction> action;
        std::function<void()> handler;
    };
    bool handleKey(QWidget *receiver, QKeyEvent *e);
    bool runBinding(QKeyEvent *e);
    bool clickRefused(QWidget *target, QEvent *event);
    bool popupEvent(QComboBox *combo, QWidget *receiver, QEvent *event);
    void moveOnFromPopup(QComboBox *combo);
    void typeIntoOpenList(QComboBox *combo, const QString &text);

    QPointer<QWidget> m_window;
    std::vector<Binding> m_bindings;
    bool m_escCloses = true;
    // A key the focus widget leaves unhandled travels up to its parents; it is
    // judged once, at the first widget that got it.
    const QEvent *m_seenEvent = nullptr;
    QPointer<QWidget> m_seenReceiver;
    // Messages shown before the focus left an editor for a click; -1 when
    // no click took it.
    int m_shownBeforeClick = -1;
    // The drop-down list open last, whether the user moved in it since it
    // opened, and where the mouse stood then.
    QPointer<QComboBox> m_popupCombo;
    bool m_popupMoved = false;
    QPoint m_popupMouse;
    // The combo whose list an Enter closed, until that Enter's key arrives.
    QPointer<QComboBox> m_popupEnter;
};

// Takes what the focused editor of `window` holds, as leaving it would: a
// key bound to a button, a click on a button that takes no focus, and a save
// that may run while the editor still has the focus call it first. False
// when that was refused (the user was told): the action does not run then.
bool takeFocusedEntry(QWidget *window);

// The window a dialog about to show opens from: the modal window in front,
// else the active window, else the window with the focus; never `self` nor a
// menu. Every dialog and message is shown over it, as its child, so it stays
// above it (also above a window that stays on top).
QWidget *openerWindow(const QWidget *self = nullptr);

// The base of every window but the main window.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Form() override;

    FormBehaviour *behaviour() const { return m_behaviour; }

    void bindKey(const QKeySequence &key, QAbstractButton *button) { m_behaviour->bindKey(key, button); }
    void bindKey(const QKeySequence &key, QAction *action) { m_behaviour->bindKey(key, action); }
    void bindKey(const QKeySequence &key, std::function<void()> handler)
    {
        m_behaviour->bindKey(key, std::move(handler));
    }
    void bindKey(Qt::Key key, QAbstractButton *button) { m_behaviour->bindKey(key, button); }
    void bindKey(Qt::Key key, QAction *action) { m_behaviour->bindKey(key, action); }

    void setEscCloses(bool on) { m_behaviour->setEscCloses(on); }
    bool escCloses() const { return m_behaviour->escCloses(); }
    static void setEnterOptOut(QWidget *w, bool optOut = true) { FormBehaviour::setEnterOptOut(w, optOut); }

    // Forms made on demand delete themselves on close; long-lived ones (the
    // default) only hide.
    void setDeleteOnClose(bool on) { setAttribute(Qt::WA_DeleteOnClose, on); }
    bool deleteOnClose() const { return testAttribute(Qt::WA_DeleteOnClose); }

    // exec(): blocks until the form closes. For the time it is shown the form
    // is a child of the window that opens it (openerWindow()), so it shows
    // above that window, not under it; a long-lived form returns to its own
    // parent afterwards.
    int showModal();
    // Application-modal until the form closes; unlike showModal(), hiding the
    // form meanwhile (while a window it opened is in front) does not end it.
    void showModalUntilClosed();
    void showModeless();  // show, raise and activate

    // Every way of closing (close(), Esc, the title bar, accept/reject/done)
    // asks formCloseQuery() first and runs formClose() before the form goes.
    void done(int result) override;

    // Runs `work` once the form has painted itself, queued after the paint
    // so it reaches the screen first: a window shows at once what it has,
    // and takes what it waits for from the server (sent ahead) after that,
    // while the server works on it meanwhile. Work of a form that goes
    // first does not run.
    void afterPaint(std::function<void()> work);
    // Whether work given to afterPaint() has still to run.
    bool paintWorkPending() const { return !m_afterPaint.empty(); }

protected:
    // Runs each time the form is shown, before it appears.
    virtual void formShow() {}
    // Return false to keep the form open.
    virtual bool formCloseQuery() { return true; }
    // Runs when the form closes (hides or is about to be deleted).
    virtual void formClose() {}
    // Sees every key first (before the key map); return true to swallow it.
    virtual bool formKeyDown(QKeyEvent *) { return false; }

    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    void queuePaintWork();
    FormBehaviour *m_behaviour;
    bool m_closing = false;
    std::vector<std::function<void()>> m_afterPaint;
    bool m_afterPaintQueued = false;
};

} // namespace kit
