/*
 * Locks the program behind a modal window that closes only when the typed text equals the
 * logged-in user's password. ScreenLockHotKey watches key events for the whole application and, on
 * Ctrl+Q, queues a call to Tkilitfrm::lock. The button and Enter merely call close(); the decision
 * lies in formCloseQuery, so the other ways of closing the form meet the same check.
 */
#include "shell/forms/kilitform.h"

#include "data/datamodule1.h"
#include "kit/ui/mainwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

Tkilitfrm *kilitfrm = nullptr;

namespace {

// Set from the key press until the queued call starts, so a second press in that gap queues
// nothing. From then on isLocked() keeps a second window from opening.
bool s_locking = false;   // a lock is open (or about to open)

// The logged-in user's row; empty before the login.
bool someoneLoggedIn()
{
    return DataModule1 && DataModule1->sqlkullanici->isActive() && !DataModule1->sqlkullanici->isEmpty();
}

// Read from the dataset at each check instead of being kept in the form.
QString loggedInPassword()
{
    if (!someoneLoggedIn()) return {};
    return DataModule1->sqlkullanici->fieldByName(QStringLiteral("PAROLA")).asString();
}

bool isCtrlQ(const QKeyEvent *e)
{
    // Modifiers must be exactly Ctrl, the keypad flag aside: Ctrl+Shift+Q is not the hot key.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return e->key() == Qt::Key_Q && mods == Qt::ControlModifier;
}

class ScreenLockHotKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress) return false;
        auto *e = static_cast<QKeyEvent *>(event);
        // Before a login the key is left alone and goes on to whatever else handles it.
        if (!isCtrlQ(e) || !someoneLoggedIn()) return false;
        if (t == QEvent::ShortcutOverride) {
            // Claim the key so no menu shortcut takes it; the key press follows.
            e->accept();
            return true;
        }
        // A held key repeats; the repeats start nothing but are still swallowed below, so no
        // window acts on them.
        if (!e->isAutoRepeat() && !s_locking) {
            s_locking = true;
            // Out of the key's delivery before the modal loop starts.
            QTimer::singleShot(0, qApp, [] {
                s_locking = false;
                Tkilitfrm::lock();
            });
        }
        return true;
    }
};

} // namespace

Tkilitfrm::Tkilitfrm(QWidget *parent)
    : kit::Form(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    kilitfrm = this;
    setObjectName(QStringLiteral("kilitfrm"));
    setWindowTitle(QStringLiteral("EKRAN KİLİDİ"));
    setModal(true);
    // Esc is no way out of a lock; only the password is.
    setEscCloses(false);

    Label1 = new QLabel(QStringLiteral("EKRAN KİLİDİ"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);

    auto *label2 = new QLabel(QStringLiteral("Parola :"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setEchoMode(QLineEdit::Password);
    setEnterOptOut(cxTextEdit1);

    cxButton1 = new QPushButton(QStringLiteral("Tamam"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setDefault(true);

    Label3 = new QLabel(QStringLiteral("Ekran Kilit Parolanızı Kontrol Ediniz."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red"));
    Label3->hide();

    auto *row = new QHBoxLayout;
    row->addWidget(label2);
    row->addWidget(cxTextEdit1, 1);
    row->addWidget(cxButton1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 24, 24, 24);
    lay->addWidget(Label1);
    lay->addLayout(row);
    lay->addWidget(Label3);
    setStyleSheet(QStringLiteral("Tkilitfrm { border: 2px solid #404040; }"));

    connect(cxButton1, &QPushButton::clicked, this, &Tkilitfrm::cxButton1Click);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tkilitfrm::cxButton1Click);
    // textEdited fires on the user's typing, so the warning goes away with the first change after
    // a refusal.
    connect(cxTextEdit1, &QLineEdit::textEdited, Label3, &QWidget::hide);
}

Tkilitfrm::~Tkilitfrm()
{
    if (kilitfrm == this) kilitfrm = nullptr;
}

// A form that exists but is not shown does not count as a lock.
bool Tkilitfrm::isLocked() { return kilitfrm && kilitfrm->isVisible(); }

void Tkilitfrm::lock()
{
    if (isLocked()) return;
    auto *f = new Tkilitfrm;
    // Destroying the window on close also resets kilitfrm, and each lock starts with a new form.
    f->setDeleteOnClose(true);
    f->showModal();
}

void Tkilitfrm::formShow()
{
    cxTextEdit1->clear();
    Label3->hide();
    // The size must be settled before centring, which depends on it.
    adjustSize();
    kit::centreOnMainWindow(this);
    cxTextEdit1->setFocus();
}

void Tkilitfrm::cxButton1Click() { close(); }

bool Tkilitfrm::formCloseQuery()
{
    // The match is exact, with upper and lower case told apart. On a mismatch the window stays and
    // the text is selected, so typing replaces it.
    if (cxTextEdit1->text() == loggedInPassword()) return true;
    Label3->show();
    cxTextEdit1->selectAll();
    cxTextEdit1->setFocus();
    return false;
}

// Tests only the Alt bit, so Alt+Shift+F4 is taken as well.
bool Tkilitfrm::formKeyDown(QKeyEvent *e)
{
    // Alt+F4 must not get past the lock.
    return e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier);
}

void installScreenLockHotKey(QApplication &app)
{
    // The application owns the filter; the QPointer turns null with it. While it lives, further
    // calls do nothing.
    static QPointer<QObject> installed;
    if (installed) return;
    auto *filter = new ScreenLockHotKey(&app);
    app.installEventFilter(filter);
    installed = filter;
}
