/*
 * Reads single columns of the settings row, opening its table on first need, and builds the money
 * formats from two of them.
 */
#include "stock/forms/stocksettings.h"

#include "data/datamodule1.h"
#include "kit/ui/msg.h"

namespace stock {

QString setting(const char *column)
{
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

std::optional<kit::MoneyFormats> settingMoneyFormats()
{
    // Errors of setting, which lets them through, are caught here.
    try {
        return kit::moneyFormats(setting("HANE"), setting("PARA_BIRIMI"));
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    return std::nullopt;
}

} // namespace stock
