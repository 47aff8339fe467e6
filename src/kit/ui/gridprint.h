#pragma once
#include <QDate>
#include <QString>

#include <memory>

namespace kit {
class Grid;
}

namespace kit::report {

class Report;

// What heads a grid print.
struct GridPrintTitles {
    QString title;      // centred over the print date ("SAYIM LİSTESİ")
    QString leftTitle;  // at the top left: the business's own name
    QDate date;         // the print date
};

// A print of any list as it stands on screen: its visible columns in screen
// order with their captions, its rows in screen order (filters and sorting
// included) as the grid shows them, on A4, turned to landscape when the
// columns need it, with the page number at the foot. The report owns a copy
// of the texts, so the grid may change while the preview is open.
std::unique_ptr<Report> gridReport(const Grid &grid, const GridPrintTitles &titles);

} // namespace kit::report
