#pragma once
// The pickers' search: a dataset filter on one text field, by Turkish case
// rules, the typed text taken as it stands (a quote or "*" matches itself).
#include "kit/db/dataset.h"
#include "stock/partpicker.h"

#include <QString>

namespace messaging {

// Rows whose `field` starts with, ends with or contains `typed`; no filter
// (an empty function) when nothing is typed.
kit::Dataset::Filter textFilter(const kit::Dataset &ds, const QString &field, const QString &typed, stock::Match match);

} // namespace messaging
