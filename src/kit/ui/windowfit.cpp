#include "kit/ui/windowfit.h"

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

namespace kit {

namespace {

// How long after a window is shown its frame may still be arriving.
constexpr qint64 FramingMs = 2000;
const char shownAtProperty[] = "kitShownAt";
const char frameSeenProperty[] = "kitFrameSeen";

QElapsedTimer &clock()
{
    static QElapsedTimer c = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return c;
}

// Windows and dialogs; menus, pop-ups, tool tips and splash screens place themselves.
bool framedWindow(const QWidget *w)
{
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QMargins widest(const QMargins &a, const QMargins &b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

QMargins ownFrame(const QWidget *w) { return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins(); }

QString frameKey(const QMargins &m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
        if (m_busy || !watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!framedWindow(w)) return false;
        if (type == QEvent::Show) {
            if (event->spontaneous()) return false;
            w->setProperty(shownAtProperty, clock().elapsed());
            fit(w);
            // Once more when the form has done what it does on showing.
            QTimer::singleShot(0, w, [this, w] { fit(w); });
        } else {
            // Only when the window system has just framed a window shown a
            // moment ago: a window moved or sized afterwards stays as it is put.
            const QVariant shownAt = w->property(shownAtProperty);
            if (!w->isVisible() || !shownAt.isValid() || clock().elapsed() - shownAt.toLongLong() > FramingMs) return false;
            if (w->property(frameSeenProperty).toString() == frameKey(ownFrame(w))) return false;
            fit(w);
        }
        return false;
    }

private:
    void fit(QWidget *w)
    {
        if (m_busy) return;
        m_busy = true;
        w->setProperty(frameSeenProperty, frameKey(ownFrame(w)));
        fitOnScreen(w);
        m_busy = false;
    }

    bool m_busy = false;
};

} // namespace

QMargins expectedFrame(const QWidget *window)
{
    if (const QWindow *own = window->windowHandle(); own && !own->frameMargins().isNull()) return own->frameMargins();
    QMargins frame;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && framedWindow(other) && other->windowHandle())
            frame = widest(frame, other->windowHandle()->frameMargins());
    return frame;
}

void fitOnScreen(QWidget *window)
{
    if (!window || !window->isWindow()) return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect client = window->geometry();
    QScreen *screen = QGuiApplication::screenAt(client.center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = expectedFrame(window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize size = client.size().boundedTo(room).expandedTo(window->minimumSize());
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    const int left = std::clamp(client.left() - frame.left(), area.left(), std::max(area.left(), area.right() + 1 - outerWidth));
    const int top = std::clamp(client.top() - frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outerHeight));
    const QRect fitted(QPoint(left + frame.left(), top + frame.top()), size);
    if (fitted != client) window->setGeometry(fitted);
}

void keepWindowsOnScreen()
{
    static QPointer<QObject> fitter;
    if (fitter || !qApp) return;
    fitter = new WindowFitter(qApp);
    qApp->installEventFilter(fitter);
}

} // namespace kit
