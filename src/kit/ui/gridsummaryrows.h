#pragma once
#include <functional>

namespace kit {

class GridModel;

// The rows a list's footer summaries take, where not every row in the filter
// counts: a list that carries its own total as one of its rows leaves that
// row out, so the footer adds it once. The footer is computed anew.
void setSummaryRows(GridModel &model, std::function<bool(int datasetRow)> counts);

} // namespace kit
