#include "kit/ui/form.h"

#include "kit/ui/editors.h"
#include "kit/ui/focusinsight.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/msg.h"
#include "kit/ui/windowfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextEdit>

#include <utility>

namespace kit {

namespace {

const char enterProperty[] = "enterKeepsFocus";

bool isEnter(const QKeyEvent *e)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// Tab forward or back (Shift+Tab), as the window's focus chain takes it.
bool isTab(const QKeyEvent *e, bool *forward)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier) *forward = true;
    else if ((e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Tab) && mods == Qt::ShiftModifier) *forward = false;
    else return false;
    return true;
}

bool isMemo(const QWidget *w) { return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w); }

bool isEscape(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Push and tool buttons take Enter as a click; check boxes and radio buttons
// are fields like any other.
bool isClickButton(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w);
}

// A cell editor (or anything else) living inside an item view.
bool insideItemView(const QWidget *w)
{
    if (w->isWindow()) return false;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(p)) return true;
        if (p->isWindow()) break;
    }
    return false;
}

// focusNextPrevChild is protected; naming it through a subclass gives a member
// pointer that can be called on any widget (and still dispatches virtually).
struct FocusAccess : QWidget {
    using QWidget::focusNextPrevChild;
};

void focusNext(QWidget *from, bool forward = true)
{
    bool (QWidget::*next)(bool) = &FocusAccess::focusNextPrevChild;
    // A memo (it may take Tab as a character) and a time editor (it takes
    // Tab to its next section) move on as their window would move on from
    // them.
    if (isMemo(from) || qobject_cast<QDateTimeEdit *>(from)) from = from->window();
    (from->*next)(forward);
}

// The combo box whose drop-down list `w` is part of, or null.
QComboBox *comboOfPopup(const QWidget *w)
{
    const QWidget *popup = w->window();
    if (!popup || popup->windowType() != Qt::Popup) return nullptr;
    return qobject_cast<QComboBox *>(popup->parentWidget());
}

// Keys that move in an open list; letters typed search it (they choose only
// what they find), the others close it or belong to the window.
bool movesInList(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_F4:
        return false;
    default:
        return true;
    }
}

} // namespace

// A cell editor of a list writes its cell; a line edit finishes its editing
// (the program's editors take or refuse what was typed, a form's own
// follow-ups run); a spin box reads its text.
bool takeFocusedEntry(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    if (!focus) return true;
    const int messages = Msg::shownCount();
    if (QComboBox *combo = typingCombo(focus)) leaveTypedList(combo);
    for (QWidget *w = focus; w && w != window; w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (view && view->viewport() == viewport) {
            // commitData is a protected slot: the delegate's signal reaches it the same way.
            QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, w));
            if (Msg::shownCount() == messages) return true;
            // Refused (the user was told): the cell gives up what it held and
            // shows its value again, as a click elsewhere closing it does, so
            // the next key or click acts and typing starts afresh.
            QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, w),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
            return false;
        }
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus)) {
        spin->interpretText();
    } else if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (!line->isReadOnly() && line->hasAcceptableInput()) emit line->editingFinished();
    }
    return Msg::shownCount() == messages;
}

// ---------------------------------------------------------------- FormBehaviour

FormBehaviour::FormBehaviour(QWidget *window) : QObject(window), m_window(window)
{
    Q_ASSERT(window);
    keepWindowsOnScreen();
    keepFocusInSight();
    qApp->installEventFilter(this);
    guardTextEditors();
}

FormBehaviour::~FormBehaviour()
{
    if (qApp) qApp->removeEventFilter(this);
}

void FormBehaviour::bindKey(const QKeySequence &key, QAbstractButton *button)
{
    if (key.isEmpty()) return;
    m_bindings.push_back({key[0], button, nullptr, nullptr});
}

void FormBehaviour::bindKey(const QKeySequence &key, QAction *action)
{
    if (key.isEmpty()) return;
    m_bindings.push_back({key[0], nullptr, action, nullptr});
}

void FormBehaviour::bindKey(const QKeySequence &key, std::function<void()> handler)
{
    if (key.isEmpty()) return;
    m_bindings.push_back({key[0], nullptr, nullptr, std::move(handler)});
}

void FormBehaviour::unbindKey(const QKeySequence &key)
{
    if (key.isEmpty()) return;
    const QKeyCombination k = key[0];
    std::erase_if(m_bindings, [&](const Binding &b) { return b.key == k; });
}

QList<QKeySequence> FormBehaviour::boundKeys() const
{
    QList<QKeySequence> keys;
    for (const Binding &b : m_bindings) keys << QKeySequence(b.key);
    return keys;
}

QAbstractButton *FormBehaviour::boundButton(const QKeySequence &key) const
{
    if (key.isEmpty()) return nullptr;
    for (const Binding &b : m_bindings)
        if (b.key == key[0] && b.button) return b.button;
    return nullptr;
}

void FormBehaviour::setEnterOptOut(QWidget *w, bool optOut)
{
    if (w) w->setProperty(enterProperty, optOut);
}

bool FormBehaviour::keepsEnter(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const QVariant v = p->property(enterProperty);
        if (v.isValid()) return v.toBool();
        if (qobject_cast<const QAbstractItemView *>(p)) return true;
        if (p->isWindow()) break;
    }
    return false;
}

void FormBehaviour::keepLineBreaks(QPlainTextEdit *memo)
{
    if (!memo) return;
    setEnterOptOut(memo, true);
    memo->setTabChangesFocus(true);
}

// The drop-down list of a combo box of this window: it opens unmoved; keys
// and the mouse that move in it are noted. Enter reaches the list twice, as
// a shortcut override (where the list itself takes its choice) and then as
// the key: the first closes the list, choosing the highlighted item only
// when the user moved there; the second moves on from the combo.
bool FormBehaviour::popupEvent(QComboBox *combo, QWidget *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        if (receiver->isWindow()) {
            m_popupCombo = combo;
            m_popupMoved = false;
            m_popupMouse = QCursor::pos();
            resetTypedSearch(combo);
        }
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (combo == m_popupCombo && QCursor::pos() != m_popupMouse) m_popupMoved = true;
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto *e = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyPress && typesIntoList(e)) {
        typeIntoOpenList(combo, e->text());
        return true;
    }
    if (!isEnter(e)) {
        if (type == QEvent::KeyPress && combo == m_popupCombo && movesInList(e)) m_popupMoved = true;
        return false;
    }
    const bool open = combo->view() && combo->view()->isVisible();
    if (type == QEvent::ShortcutOverride) {
        m_popupEnter = combo;
        // The user's choice: the list takes it as its own Enter does.
        if (open && combo == m_popupCombo && m_popupMoved) return false;
        if (open) combo->hidePopup();
        return true;
    }
    if (open) {
        // No override came first: the list closes here the same way.
        if (combo == m_popupCombo && m_popupMoved) return false;
        combo->hidePopup();
    }
    moveOnFromPopup(combo);
    return true;
}

// Letters typed into an open list go to the row they find, which Enter then
// takes; letters that find none leave the list on the combo's own value, so
// Enter changes nothing.
void FormBehaviour::typeIntoOpenList(QComboBox *combo, const QString &text)
{
    QAbstractItemView *view = combo->view();
    // The list stands on the combo's value until the user moved in it (the
    // list may mark its first row current on opening without a choice).
    int current = combo->currentIndex();
    if (combo == m_popupCombo && m_popupMoved && view->currentIndex().isValid()) current = view->currentIndex().row();
    const int row = searchTypedList(combo, text, current);
    const int kept = row >= 0 ? row : combo->currentIndex();
    view->selectionModel()->clear();
    if (kept >= 0) {
        const QModelIndex index = combo->model()->index(kept, combo->modelColumn(), combo->rootModelIndex());
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }
    if (combo == m_popupCombo) m_popupMoved = row >= 0;
}

// The key of an Enter that closed a list moves on from its combo, unless a
// choice sent the focus on already (a form's own follow-up).
void FormBehaviour::moveOnFromPopup(QComboBox *combo)
{
    m_popupEnter = nullptr;
    if (combo && m_window && m_window->focusWidget() == combo) focusNext(combo);
}

bool FormBehaviour::clickRefused(QWidget *target, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The click that takes the focus away: the editor left may refuse
        // what it holds, and tells the user so before the click arrives.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) m_shownBeforeClick = Msg::shownCount();
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    const int shownBefore = std::exchange(m_shownBeforeClick, -1);
    auto *button = qobject_cast<QAbstractButton *>(target);
    if (!button || !button->isEnabled()) return false;
    // The editor that lost the focus to this click refused what it held:
    // the button is not pressed, as a key bound to it would not be.
    if (shownBefore >= 0 && Msg::shownCount() != shownBefore) return true;
    // A button that takes no focus (a tool button) leaves the editor
    // focused: it takes what it holds first, as a key does. A cell's own
    // button (a picker's ellipsis) works on what the cell holds as it is.
    if (!(button->focusPolicy() & Qt::ClickFocus) && m_window->focusWidget() != button && !insideItemView(button))
        return !takeFocusedEntry(m_window);
    return false;
}

bool FormBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType() || !m_window) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::Show
        || type == QEvent::MouseMove) {
        if (QComboBox *combo = comboOfPopup(w); combo && combo->window() == m_window)
            return popupEvent(combo, w, event);
    }
    if (type == QEvent::KeyRelease && m_popupEnter && isEnter(static_cast<QKeyEvent *>(event)))
        m_popupEnter = nullptr;   // that Enter is over, wherever its key went
    if (type == QEvent::KeyPress && m_popupEnter && w->window() == m_window) {
        // The Enter that closed a list, now at the window.
        if (isEnter(static_cast<QKeyEvent *>(event))) {
            moveOnFromPopup(m_popupEnter);
            return true;
        }
        m_popupEnter = nullptr;
    }
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && w->window() == m_window) {
        // A list that takes typing completes what is typed by the lists'
        // rule, and settles it as it is left; not as its own list opens, nor
        // as the window gives way to another for a while.
        if (QComboBox *combo = typingCombo(w)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (type == QEvent::FocusIn) enterTypedList(combo);
            else if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) leaveTypedList(combo);
        }
    }
    if (type == QEvent::FocusOut || type == QEvent::MouseButtonPress)
        return w->window() == m_window && clickRefused(w, event);
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (w->window() != m_window) return false;
    if (type == QEvent::KeyRelease) {
        m_seenEvent = nullptr;
        m_seenReceiver = nullptr;
        return false;
    }
    if (event == m_seenEvent && m_seenReceiver && w != m_seenReceiver && w->isAncestorOf(m_seenReceiver))
        return false;   // the same key on its way up: already judged
    m_seenEvent = event;
    m_seenReceiver = w;
    return handleKey(w, static_cast<QKeyEvent *>(event));
}

bool FormBehaviour::runBinding(QKeyEvent *e)
{
    const QKeyCombination k(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key()));
    bool bound = false;
    const std::vector<Binding> bindings = m_bindings;   // a handler may rebind
    for (const Binding &b : bindings) {
        if (b.key != k) continue;
        bound = true;
        if (e->isAutoRepeat()) continue;   // a held key must not save twice
        if (b.button) {
            if (b.button->isEnabled() && b.button->isVisibleTo(m_window)) {
                if (takeFocusedEntry(m_window)) b.button->click();
                return true;
            }
        } else if (b.action) {
            if (b.action->isEnabled() && b.action->isVisible()) {
                if (takeFocusedEntry(m_window)) b.action->trigger();
                return true;
            }
        } else if (b.handler) {
            if (takeFocusedEntry(m_window)) b.handler();
            return true;
        }
    }
    return bound;
}

bool FormBehaviour::handleKey(QWidget *receiver, QKeyEvent *e)
{
    if (keyDown && keyDown(e)) return true;
    if (runBinding(e)) return true;

    // A closed list that takes no typing: a letter chooses what it finds
    // (Space still opens the list).
    if (auto *combo = qobject_cast<QComboBox *>(receiver);
        combo && !combo->isEditable() && e->key() != Qt::Key_Space && typesIntoList(e)) {
        chooseTypedRow(combo, e->text());
        return true;
    }

    if (isEnter(e)) {
        if (isClickButton(receiver) && !keepsEnter(receiver)) {
            if (receiver->isEnabled()) static_cast<QAbstractButton *>(receiver)->click();
            return true;
        }
        if (keepsEnter(receiver)) return false;
        QWidget *from = m_window->focusWidget();
        focusNext(from ? from : receiver);
        return true;
    }
    // Every memo is left by Tab, one that keeps Enter too; a memo in a
    // list's cell belongs to the list.
    if (bool forward; isTab(e, &forward) && isMemo(receiver) && !insideItemView(receiver)) {
        focusNext(receiver, forward);
        return true;
    }
    if (isEscape(e)) {
        if (!m_escCloses || insideItemView(receiver)) return false;
        m_window->close();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- Form

Form::Form(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags), m_behaviour(new FormBehaviour(this))
{
    m_behaviour->keyDown = [this](QKeyEvent *e) { return formKeyDown(e); };
}

Form::~Form() = default;

QWidget *openerWindow(const QWidget *self)
{
    const auto usable = [self](QWidget *w) { return w && w != self && !qobject_cast<QMenu *>(w) ? w->window() : nullptr; };
    QWidget *w = usable(QApplication::activeModalWidget());
    if (!w) w = usable(QApplication::activeWindow());
    if (!w) w = usable(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr);
    return w && w != self ? w : nullptr;
}

namespace {

// Makes a form the child of its opener while it is shown, with the opener's
// stay-on-top, and gives it back to its own parent afterwards.
class ShownOverOpener {
public:
    explicit ShownOverOpener(Form *form) : m_form(form), m_parent(form->parentWidget()), m_flags(form->windowFlags())
    {
        QWidget *opener = openerWindow(form);
        if (!opener || opener == form || form->isAncestorOf(opener)) return;
        const bool onTop = opener->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (opener == (m_parent ? m_parent->window() : nullptr) && (!onTop || m_flags.testFlag(Qt::WindowStaysOnTopHint)))
            return;
        m_moved = true;
        form->setParent(opener, onTop ? m_flags | Qt::WindowStaysOnTopHint : m_flags);
    }
    ~ShownOverOpener()
    {
        // An on-demand form may be gone already; a long-lived one goes home.
        if (m_moved && m_form && !m_form->isVisible()) m_form->setParent(m_parent, m_flags);
    }
    ShownOverOpener(const ShownOverOpener &) = delete;
    ShownOverOpener &operator=(const ShownOverOpener &) = delete;

private:
    QPointer<Form> m_form;
    QPointer<QWidget> m_parent;
    Qt::WindowFlags m_flags;
    bool m_moved = false;
};

} // namespace

int Form::showModal()
{
    const ShownOverOpener over(this);
    return exec();
}

void Form::showModalUntilClosed()
{
    const ShownOverOpener over(this);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
}

void Form::showModeless()
{
    show();
    raise();
    activateWindow();
}

void Form::done(int result)
{
    if (isVisible() && !m_closing) {
        m_closing = true;
        const bool ok = formCloseQuery();
        if (ok) formClose();
        m_closing = false;
        if (!ok) return;
    }
    QDialog::done(result);
}

void Form::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) formShow();
}

void Form::afterPaint(std::function<void()> work) { m_afterPaint.push_back(std::move(work)); }

void Form::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    queuePaintWork();
}

bool Form::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    // A shown window paints what changed in it on one request for the whole
    // window, whichever of its parts changed (the window's own background
    // may not be among them).
    if (e->type() == QEvent::UpdateRequest) queuePaintWork();
    return handled;
}

void Form::queuePaintWork()
{
    if (m_afterPaint.empty() || m_afterPaintQueued) return;
    m_afterPaintQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_afterPaintQueued = false;
            for (const std::function<void()> &work : std::exchange(m_afterPaint, {})) work();
        },
        Qt::QueuedConnection);
}

void Form::keyPressEvent(QKeyEvent *e)
{
    // Enter never presses a default button: it moves between fields, and a
    // field that keeps Enter has handled it already.
    if (isEnter(e)) {
        e->accept();
        return;
    }
    if (isEscape(e)) {
        if (escCloses()) close();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace kit
