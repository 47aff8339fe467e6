/*
 * Turns two fields of the settings row held by DataModule1 into money formats, anew on each call
 * and with nothing cached here.
 */
#include "data/moneyformat.h"

#include "data/datamodule1.h"

namespace data {

std::optional<kit::MoneyFormats> settingMoneyFormats()
{
    if (!DataModule1) return std::nullopt;
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive() || p->isEmpty()) return std::nullopt;
    return kit::moneyFormats(p->fieldByName(QStringLiteral("HANE")).asInteger(),
                             p->fieldByName(QStringLiteral("PARA_BIRIMI")).asString());
}

} // namespace data
