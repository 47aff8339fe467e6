/*
 * Keeps the one shared set of main window calls, made empty on first use and handed out by
 * reference so that whoever fills it reaches all callers.
 */
#include "accounts/mainwindowcalls.h"

namespace accounts {

MainWindowCalls &mainWindowCalls()
{
    static MainWindowCalls calls;
    return calls;
}

} // namespace accounts
