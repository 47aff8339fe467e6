#include "kit/ui/windowfit.h"

#include "kit/ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace kit {

namespace {

// How long after a window is shown its frame may still be arriving.
constexpr qint64 FramingMs = 2000;
const char shownAtProperty[] = "kitShownAt";
const char frameSeenProperty[] = "kitFrameSeen";
// Centred by the fitter at its latest showing (rather than put by the program).
const char centredProperty[] = "kitCentred";
// Where it is centred (CentreOn); absent: over its opener.
const char centreOnProperty[] = "kitCentreOn";

QElapsedTimer &clock()
{
    static QElapsedTimer c = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return c;
}

// The frame of the latest window the window system framed as an ordinary
// window (a maximised one loses its borders).
QMargins &latestFrame()
{
    static QMargins frame;
    return frame;
}

// Windows and dialogs; menus, pop-ups, tool tips and splash screens place themselves.
bool framedWindow(const QWidget *w)
{
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

bool leftToWindowSystem(const QWidget *w)
{
    return w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

QMargins widest(const QMargins &a, const QMargins &b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// The window's frame as the window system reports it; none while it reports
// none it can have (asked while it reparents the window, it may tell a frame
// of negative widths).
QMargins ownFrame(const QWidget *w)
{
    const QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    const auto sane = [](int side) { return side >= 0 && side < 200; };
    return sane(m.left()) && sane(m.top()) && sane(m.right()) && sane(m.bottom()) ? m : QMargins();
}

QString frameKey(const QMargins &m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

void noteFrame(const QWidget *w)
{
    const QMargins own = ownFrame(w);
    if (!own.isNull() && !leftToWindowSystem(w) && framedWindow(w)) latestFrame() = own;
}

// The window `w` is centred over: the one it opened from (its parent's
// window), or the main window when so set, while that is on screen; null
// for the screen.
const QWidget *centredOver(const QWidget *w)
{
    const auto where = CentreOn(w->property(centreOnProperty).toInt());
    const QWidget *over = nullptr;
    if (where == CentreOn::Opener) over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    else if (where == CentreOn::MainWindow) over = mainWindow();
    if (!over || over == w || !over->isVisible() || over->isMinimized()) return nullptr;
    return over;
}

// Where that window stands: a maximised one covers its screen's area, even
// before the window system has made it so.
QRect standing(const QWidget *w)
{
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        if (QScreen *screen = w->screen()) return w->isFullScreen() ? screen->geometry() : screen->availableGeometry();
    }
    return w->frameGeometry();
}

// The window's size bounded by the area less its frame, never below its minimum.
QSize fittedSize(const QWidget *window, const QRect &area, const QMargins &frame)
{
    return window->size().boundedTo(area.size().shrunkBy(frame)).expandedTo(window->minimumSize());
}

// Places the window: its frame centred, or left where it is, and then inside
// the area, the top-left corner first when it cannot be whole. The fitter's
// own placing is no position the program chose, so the window keeps what it
// had of that (a window the program never moved is centred again when shown
// again).
void place(QWidget *window, bool centre)
{
    if (!window || !window->isWindow() || leftToWindowSystem(window)) return;
    const QWidget *over = centre ? centredOver(window) : nullptr;
    QScreen *screen = over ? over->screen() : nullptr;
    if (!screen && !centre) screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = expectedFrame(window);
    QRect outer(QPoint(), fittedSize(window, area, frame).grownBy(frame));
    if (centre) outer.moveCenter(over ? standing(over).center() : area.center());
    else outer.moveTopLeft(window->geometry().topLeft() - QPoint(frame.left(), frame.top()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    const QRect client = outer.marginsRemoved(frame);
    if (client == window->geometry()) return;
    const bool movedByProgram = window->testAttribute(Qt::WA_Moved);
    window->setGeometry(client);
    window->setAttribute(Qt::WA_Moved, movedByProgram);
}

class WindowFitter : public QObject {
public:
    using QObject::QObject;

    void centreNow(QWidget *w)
    {
        w->setProperty(centredProperty, true);
        fit(w);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (m_busy) return false;
        if (watched->isWindowType()) {
            // The window system's side of a widget is shown after the widget's
            // own show event (where a dialog places itself and a form does what
            // it does on showing) and before it is mapped: the moment to place it.
            if (type == QEvent::Show) placeShowing(static_cast<QWindow *>(watched));
            // Framed: the window system's side moves or grows, the widget may not.
            else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose)
                settleFrame(static_cast<QWindow *>(watched));
            return false;
        }
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
        if (!watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!framedWindow(w)) return false;
        if (type == QEvent::Show) {
            if (!event->spontaneous()) showing(w);
        } else if (settling(w)) {
            // Its form has just grown or shrunk it: a centred window stays centred.
            const bool resizedByForm = type == QEvent::Resize && !event->spontaneous() && w->property(centredProperty).toBool();
            if (resizedByForm || frameChanged(w)) fit(w);
        }
        return false;
    }

private:
    struct Showing {
        QPointer<QWidget> window;
        bool movedBefore;   // put somewhere by the program before it was shown
    };

    void showing(QWidget *w)
    {
        w->setProperty(shownAtProperty, clock().elapsed());
        w->setProperty(centredProperty, false);
        // Its size first, so that the form lays itself out at the size it gets.
        if (!leftToWindowSystem(w)) {
            if (QScreen *screen = w->screen()) {
                const QSize size = fittedSize(w, screen->availableGeometry(), expectedFrame(w));
                if (size != w->size()) {
                    m_busy = true;
                    w->resize(size);
                    m_busy = false;
                }
            }
        }
        const auto gone = [w](const Showing &s) { return !s.window || s.window == w; };
        m_showing.erase(std::remove_if(m_showing.begin(), m_showing.end(), gone), m_showing.end());
        m_showing.push_back({w, w->testAttribute(Qt::WA_Moved)});
        m_settling.erase(std::remove(m_settling.begin(), m_settling.end(), w), m_settling.end());
        m_settling.emplace_back(w);
        // Once more when the form has done what it does on showing (and
        // should its window not have been shown by the window system).
        QTimer::singleShot(0, w, [this, w] {
            placeShowing(w->windowHandle());
            fit(w);
        });
    }

    // The window of `handle` is being shown: centred, unless the program put
    // it somewhere itself, before it showed or while it did (and did not ask
    // for it to be centred).
    void placeShowing(const QWindow *handle)
    {
        if (!handle) return;
        const auto at = std::find_if(m_showing.begin(), m_showing.end(),
                                     [handle](const Showing &s) { return s.window && s.window->windowHandle() == handle; });
        if (at == m_showing.end()) return;
        QWidget *w = at->window;
        // A window that opens maximised is the window system's; restored later, it stays where that puts it.
        const bool centre = !leftToWindowSystem(w)
                            && ((!at->movedBefore && !w->testAttribute(Qt::WA_Moved)) || w->property(centreOnProperty).isValid());
        m_showing.erase(at);
        w->setProperty(centredProperty, centre);
        fit(w);
    }

    // Shown a moment ago: its frame may still be arriving, its form settling its size.
    static bool settling(const QWidget *w)
    {
        const QVariant shownAt = w->property(shownAtProperty);
        return w->isVisible() && shownAt.isValid() && clock().elapsed() - shownAt.toLongLong() <= FramingMs;
    }

    static bool frameChanged(const QWidget *w) { return w->property(frameSeenProperty).toString() != frameKey(ownFrame(w)); }

    void settleFrame(const QWindow *handle)
    {
        m_settling.erase(std::remove_if(m_settling.begin(), m_settling.end(),
                                        [](const QPointer<QWidget> &w) { return !w || !settling(w); }),
                         m_settling.end());
        for (const QPointer<QWidget> &w : m_settling) {
            if (w->windowHandle() != handle) continue;
            if (frameChanged(w)) fit(w);
            return;
        }
    }

    void fit(QWidget *w)
    {
        if (m_busy) return;
        m_busy = true;
        noteFrame(w);
        w->setProperty(frameSeenProperty, frameKey(ownFrame(w)));
        place(w, w->property(centredProperty).toBool());
        m_busy = false;
    }

    bool m_busy = false;
    std::vector<Showing> m_showing;
    std::vector<QPointer<QWidget>> m_settling;
};

QPointer<WindowFitter> &theFitter()
{
    static QPointer<WindowFitter> fitter;
    return fitter;
}

} // namespace

QMargins expectedFrame(const QWidget *window)
{
    if (const QMargins own = ownFrame(window); !own.isNull()) return own;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    if (!latestFrame().isNull()) return latestFrame();
    QMargins frame;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && framedWindow(other) && other->windowHandle())
            frame = widest(frame, ownFrame(other));
    return frame;
}

void fitOnScreen(QWidget *window) { place(window, false); }

void setCentreOn(QWidget *window, CentreOn where)
{
    if (!window) return;
    window->setProperty(centreOnProperty, int(where));
    keepWindowsOnScreen();
    if (window->isVisible() && theFitter()) theFitter()->centreNow(window);
}

void keepWindowsOnScreen()
{
    QPointer<WindowFitter> &fitter = theFitter();
    if (fitter || !qApp) return;
    fitter = new WindowFitter(qApp);
    qApp->installEventFilter(fitter);
}

} // namespace kit
