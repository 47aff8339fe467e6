#pragma once
// The pickers' search: a dataset filter on one text field, by Turkish case
// rules, the typed text taken as it stands (a quote or "*" matches itself).
#include "kit/db/dataset.h"
#include "stock/partpicker.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace messaging {

// Each keystroke filters every row again, so each row's text is folded
// (Turkish lower case) once per field, at the first search after the rows
// were read; clear() when they are read again.
class TextSearch {
public:
    // Rows whose `field` starts with, ends with or contains `typed`; no
    // filter (an empty function) when nothing is typed.
    kit::Dataset::Filter filter(const kit::Dataset &ds, const QString &field, const QString &typed, stock::Match match);
    void clear() { m_folded.clear(); }

private:
    QHash<QString, std::shared_ptr<const std::vector<QString>>> m_folded;
};

} // namespace messaging
