#pragma once
// The renderer: runs a template over its datasets and paginates the bands
// into pages of drawing operations.
#include "kit/db/dataset.h"
#include "kit/report/prepared.h"
#include "kit/report/template.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kit::report {

// A dataset offered to templates under a user name. `fields` limits the
// fields offered (empty: all), `excluded` takes some away. A binding without
// a dataset offers its fields but no rows.
struct DatasetBinding {
    QString userName;
    QPointer<kit::Dataset> dataset;
    QStringList fields;
    QStringList excluded;
};

struct RenderOptions {
    // Fixed "now" for Date and Time (tests); invalid: the clock at the start.
    QDateTime now;
};

// Applies the template's script (throwing ReportError for an assignment to an
// object the template lacks) and renders. The datasets are read row by row
// through valueAt(); no dataset's cursor is moved. Throws ReportError.
PreparedReport render(const Template &t, const QList<DatasetBinding> &datasets, const RenderOptions &options = {});

// Applies the script to a template without rendering it; the values are
// evaluated against the datasets' current rows.
void applyScript(Template &t, const QList<DatasetBinding> &datasets);

// Evaluates an expression against the template's variables and the datasets'
// current rows (no page, no totals). Throws ReportError.
QVariant evaluate(const Template &t, const QList<DatasetBinding> &datasets, const QString &expression);

} // namespace kit::report
