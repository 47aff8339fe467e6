#include "kit/ui/application.h"

#include "kit/ui/msg.h"
#include "kit/ui/windowfit.h"

#include <QDir>
#include <QLocale>
#include <QThread>

namespace kit {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    useTurkishLocale();
    keepWindowsOnScreen();
}

void useTurkishLocale() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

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
