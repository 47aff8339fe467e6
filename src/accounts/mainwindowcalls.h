#pragma once
#include <QString>
#include <functional>

namespace mainsearch {
struct Statement;
}

namespace accounts {

// What the customer card's openers and the detailed service query ask of the
// program's main window. The shell fills these when it makes its main window
// and empties them when the window goes; with no main window (tests, start-up)
// they are empty and the forms skip the call.
struct MainWindowCalls {
    std::function<void()> stopBlink;          // the new-service page's messages stop blinking
    std::function<void()> clearSearch;        // empties the search box
    std::function<void()> refreshJobCounts;   // the job counts on the quick-filter buttons
    std::function<QString()> searchText;      // the search box's text
    // The service list from a statement built elsewhere; false when it failed.
    std::function<bool(const mainsearch::Statement &)> showServiceQuery;
};

MainWindowCalls &mainWindowCalls();

} // namespace accounts
