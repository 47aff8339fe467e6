/*
 * Builds row filters for a text search from a cache of folded column texts. The first search on a
 * field folds its column; later ones reuse it and fold only the typed text.
 */
#include "messaging/listfilter.h"

#include "kit/text/turkish.h"

namespace messaging {

kit::Dataset::Filter TextSearch::filter(const kit::Dataset &ds, const QString &field, const QString &typed,
                                        stock::Match match)
{
    const int col = ds.fieldIndex(field);
    if (typed.isEmpty() || col < 0) return {};
    auto &folded = m_folded[field.toUpper()];
    // A changed row count triggers a rebuild; texts changed under the same count need clear().
    if (!folded || int(folded->size()) != ds.storeRowCount()) {
        auto texts = std::make_shared<std::vector<QString>>();
        texts->reserve(size_t(ds.storeRowCount()));
        for (int r = 0; r < ds.storeRowCount(); ++r) texts->push_back(kit::trFold(ds.storeValue(r, col).toString()));
        folded = std::move(texts);
    }
    // The filter shares ownership of the texts, so it outlives clear().
    return [texts = folded, match, needle = kit::trFold(typed)](const kit::Dataset &, int storeRow) {
        const QString &value = (*texts)[size_t(storeRow)];
        switch (match) {
        case stock::Match::StartsWith: return value.startsWith(needle);
        case stock::Match::EndsWith: return value.endsWith(needle);
        case stock::Match::Contains: return value.contains(needle);
        }
        return false;
    };
}

} // namespace messaging
