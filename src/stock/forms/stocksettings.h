#pragma once
#include "kit/text/format.h"

#include <QString>
#include <optional>

// What the stock forms read of the settings row (DataModule1's parametreler,
// opened when it is not).
namespace stock {

// A column of the settings row as text; empty when there is no row.
QString setting(const char *column);
// The money formats of HANE and PARA_BIRIMI; nullopt (after telling the user)
// when the row cannot be read.
std::optional<kit::MoneyFormats> settingMoneyFormats();

} // namespace stock
