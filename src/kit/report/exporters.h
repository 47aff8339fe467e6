#pragma once
// Output of prepared reports to files: PDF, JPEG pictures, HTML and .xlsx.
// Each takes the pages one at a time and writes a page before it unpacks the
// next. Every function throws ReportError naming the file it could not write;
// an existing file is overwritten.
#include "kit/report/prepared.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace kit::report {

// The page layout of a page of this size (paper size and orientation, no margins).
QPageLayout pageLayoutOf(const QSizeF &sizeMm);

// PDF with the fonts embedded.
void exportPdf(const PreparedReport &report, const QString &path);

// One JPEG per page at `dpi`:
//  - a pattern with "%1" gets the page number (1, 2, ...);
//  - an existing folder, or a path ending in a slash, gets "sayfa_1.jpg", ...;
//  - a file name is used for page 1, and "<name>_2.<ext>", ... for the others.
// Returns the files written, in page order.
QStringList exportJpeg(const PreparedReport &report, const QString &pathOrPattern, int dpi = 150, int quality = 90);

// One HTML file: the pages one under the other, texts as positioned blocks,
// lines, frames and barcodes as SVG, pictures as embedded PNG.
void exportHtml(const PreparedReport &report, const QString &path);

// One worksheet: the texts of every page laid into a grid of cells by their
// positions, page after page; numbers are written as numbers.
void exportXlsx(const PreparedReport &report, const QString &path);

} // namespace kit::report
