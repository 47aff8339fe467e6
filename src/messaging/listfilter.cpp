#include "messaging/listfilter.h"

#include "kit/text/turkish.h"

namespace messaging {

kit::Dataset::Filter textFilter(const kit::Dataset &ds, const QString &field, const QString &typed, stock::Match match)
{
    const int col = ds.fieldIndex(field);
    if (typed.isEmpty() || col < 0) return {};
    return [col, match, needle = kit::trFold(typed)](const kit::Dataset &d, int storeRow) {
        const QString value = kit::trFold(d.storeValue(storeRow, col).toString());
        switch (match) {
        case stock::Match::StartsWith: return value.startsWith(needle);
        case stock::Match::EndsWith: return value.endsWith(needle);
        case stock::Match::Contains: return value.contains(needle);
        }
        return false;
    };
}

} // namespace messaging
