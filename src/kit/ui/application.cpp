#include "kit/ui/application.h"

#include "kit/ui/focusinsight.h"
#include "kit/ui/inputgate.h"
#include "kit/ui/msg.h"
#include "kit/ui/windowfit.h"

#include <QDir>
#include <QLocale>
#include <QThread>

#include <ctime>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kit {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    settleTimeZone();
    keepFreedMemory();
    useTurkishLocale();
    keepWindowsOnScreen();
    keepFocusInSight();
    inputgate::install();
}

void keepFreedMemory()
{
#ifdef __GLIBC__
    // By default a block over 128 KB (a window's image, a list's row chunks)
    // is mapped fresh and handed back to the system when freed, so the next
    // window or list touches new pages one fault at a time: on a virtual
    // machine that was a quarter of opening a list of 20,000 rows. Kept in the
    // heap, freed memory serves the next one; at most 64 MB idles there.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void useTurkishLocale() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

void settleTimeZone()
{
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    tzset();
}

static void report(const QString &text)
{
    // Message boxes belong to the GUI thread; elsewhere the log has to do.
    if (QThread::currentThread() == qApp->thread()) Msg::error(text);
    else qWarning("%s", qPrintable(text));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(Msg::errorText(e));
    } catch (...) {
        report(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}

} // namespace kit
