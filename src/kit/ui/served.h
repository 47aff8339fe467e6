#pragma once
#include "kit/ui/msg.h"

#include <QMessageBox>

#include <concepts>
#include <exception>
#include <utility>

namespace kit {

// Runs one service call for a form and shows why it wrote nothing: a refusal
// of type Refusal goes to `refused` (a form that moves the focus to the field
// at fault), anything else to Msg::dbError, which shows a save another
// workstation's save or delete overtook (RecordConflict) as a warning with its
// message and any other error with its text. False then: the call wrote
// nothing, and the form keeps what the user typed.
template <class Refusal, class Call, class Refused>
    requires std::invocable<Refused, const Refusal &>
bool served(Call &&call, Refused &&refused)
{
    try {
        call();
        return true;
    } catch (const Refusal &r) {
        refused(r);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    return false;
}

// The same, the refusal's message() shown with the icon `shown` gives
// (Warning: Msg::warn, Critical: Msg::error, Information: Msg::info).
template <class Refusal, class Call>
bool served(Call &&call, QMessageBox::Icon shown = QMessageBox::Warning)
{
    return served<Refusal>(std::forward<Call>(call), [shown](const Refusal &r) {
        if (shown == QMessageBox::Critical) Msg::error(r.message());
        else if (shown == QMessageBox::Information) Msg::info(r.message());
        else Msg::warn(r.message());
    });
}

} // namespace kit
