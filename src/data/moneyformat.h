#pragma once
#include "kit/text/format.h"

#include <optional>

namespace data {

// The money formats of the settings row as read at login (HANE, PARA_BIRIMI):
// what the main window's lists and the forms opened from the menu show money
// with. Nothing while the settings row is not read or when its HANE lies
// outside 0..5; an empty HANE counts as no decimals.
std::optional<kit::MoneyFormats> settingMoneyFormats();

} // namespace data
