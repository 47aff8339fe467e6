#include "kit/ui/inputgate.h"

#include "kit/db/busy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QThread>

namespace kit::inputgate {

namespace {

class Gate : public QObject {
public:
    bool letGo = false;          // a list read during this wait shows no row where the user saw it
    bool lettingGo = false;
    int loopLevel = 0;           // of the wait that lets go: a window its input opens takes its own
    Qt::MouseButtons held;       // down before the wait: their release is no new input

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (!lettingGo || QThread::currentThread()->loopLevel() != loopLevel) return false;
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonRelease:
            // A press given before the wait (the double click that began
            // the read) ends; a press given during it was let go.
            return !(held & static_cast<QMouseEvent *>(e)->button());
        case QEvent::KeyRelease:
            return false;   // every widget acts on the press
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

    void begins()
    {
        if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        if (lettingGo) return;   // a read the letting go itself caused
        letGo = false;
        held = qGuiApp ? QGuiApplication::mouseButtons() : Qt::NoButton;
    }

    void ends(bool unwinding)
    {
        // A window the input would open takes input at once.
        if (qGuiApp) QGuiApplication::restoreOverrideCursor();
        if (lettingGo || !std::exchange(letGo, false) || unwinding || !qGuiApp) return;
        lettingGo = true;
        loopLevel = QThread::currentThread()->loopLevel();
        // First of the application's filters (the last installed is asked
        // first): a window's key preview would act on a key before the gate saw it.
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
        // What the user gave until now: the window system's own (brought
        // in to the last event it sent before this call), then whatever
        // was queued behind it.
        QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        lettingGo = false;
    }
};

Gate *gate = nullptr;

} // namespace

void install()
{
    if (gate || !QCoreApplication::instance()) return;
    gate = new Gate;
    gate->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
    QObject::connect(gate, &QObject::destroyed, [] {
        gate = nullptr;
        Busy::setHooks({});
    });
    Busy::setHooks({[](Busy::Kind) {
                        if (gate) gate->begins();
                    },
                    [](Busy::Kind, bool unwinding) {
                        if (gate) gate->ends(unwinding);
                    }});
}

void letGoWhatIsGivenMeanwhile()
{
    if (gate && Busy::isBusy()) gate->letGo = true;
}

bool isLettingGo() { return gate && gate->lettingGo; }

} // namespace kit::inputgate
