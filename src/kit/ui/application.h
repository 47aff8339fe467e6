#pragma once

#include "kit/io/apphome.h"

#include <QApplication>
#include <QString>

namespace kit {

// The program's application object. An exception that escapes an event
// handler or slot (a DbError from a save, say) is shown as an error message
// instead of ending the program; the window it came from stays usable.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Memory a window or a list frees is kept for the next one instead of being
// handed back to the system and faulted in again. The Application does it at start.
void keepFreedMemory();

// Dates, day and month names and numbers in every widget in Turkish, whatever
// the system's locale (LANG=C included). The Application does it at start.
void useTurkishLocale();

// The machine's time zone, read once before a second thread starts. With TZ unset, the C
// library's tzset (which Qt calls for every local time it works out) frees and copies again its
// note of the zone at each call, under a lock of its own ThreadSanitizer cannot see, so two
// threads working out local times look like a race. TZ naming the file read when it is unset
// (the system's zone, for the C library and for Qt alike) leaves that note as it is after the
// read made here; a TZ the user set is kept. The Application does it at start, a test's main
// before its threads.
void settleTimeZone();

} // namespace kit
