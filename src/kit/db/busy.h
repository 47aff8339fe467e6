#pragma once

#include <functional>

namespace kit {

// The window thread waiting on the server: a list shown in a grid being read,
// or a save. The window takes no input meanwhile; the window layer shows that
// it is busy and decides what the input given meanwhile acts on (see
// kit/ui/inputgate.h). The database layer only says when: a Busy lives for
// the wait, and only the outermost one of those nested tells the hooks.
class Busy {
public:
    enum class Kind { Read, Save };
    explicit Busy(Kind kind);
    ~Busy();
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

    struct Hooks {
        std::function<void(Kind)> begins;
        // `unwinding`: the wait ends in an error on its way to the user.
        std::function<void(Kind, bool unwinding)> ends;
    };
    // Set once by the window layer; none in a program without windows.
    static void setHooks(Hooks hooks);
    static bool isBusy();

private:
    Kind m_kind;
    int m_exceptions;
    bool m_counted;   // a wait of the window thread
};

} // namespace kit
