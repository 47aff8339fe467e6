/*
 * Shows a report in a preview or designer window and sends its prepared pages to a printer. The
 * printing overloads that take a Report get its PreparedReport and pass it on, so both routes to
 * paper end in printPages, which does the painting. The dialog route only sets up the printer
 * before that.
 */
#include "kit/ui/reportwindows.h"

#include "kit/report/exporters.h"
#include "kit/report/pagepainter.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/ui/designerwindow.h"
#include "kit/ui/previewwindow.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace kit::report {

namespace {

// A modal window is gone when this returns; another one deletes itself when closed.
void openWindow(QDialog *w, bool modal)
{
    if (modal) {
        w->exec();
        delete w;
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}

} // namespace

void showPreview(Report &report, QWidget *parent, bool modal)
{
    openWindow(new PreviewWindow(report.prepare(), parent), modal);
}

void print(Report &report, QPrinter &printer) { printPages(report.ensurePrepared(), printer); }

bool printWithDialog(Report &report, QWidget *parent) { return printWithDialog(report.ensurePrepared(), parent); }

void showDesigner(Report &report, QWidget *parent, bool modal) { openWindow(new DesignerWindow(&report, parent), modal); }

void printPages(const PreparedReport &report, QPrinter &printer)
{
    if (report.isEmpty()) return;
    printer.setFullPage(true);
    // The first page's layout serves the whole job and is set before begin(), so that painting
    // starts on the right paper.
    printer.setPageLayout(pageLayoutOf(report.pages.sizeMm(0)));
    if (printer.docName().isEmpty()) printer.setDocName(report.title);
    // Page numbers count from 1 and are clipped to the report: of 8 pages, a range of 3 to 20
    // prints 3 to 8.
    int from = 1, to = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(report.pageCount(), printer.toPage() > 0 ? printer.toPage() : report.pageCount());
    }
    QPainter p;
    if (!p.begin(&printer)) throw ReportError(QStringLiteral("Yazıcı açılamadı: %1").arg(printer.printerName()));
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        // begin() has already opened the first sheet; a break before it would leave a blank page.
        if (i > from) printer.newPage();
        paintPage(p, report.pages.at(i - 1), pixelsPerMm);
    }
    p.end();
}

bool printWithDialog(const PreparedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!report.isEmpty()) printer.setPageLayout(pageLayoutOf(report.pages.sizeMm(0)));
    printer.setDocName(report.title);
    QPrintDialog dialog(&printer, parent);
    // An empty report still gets a valid range, 1 to 1.
    dialog.setMinMax(1, std::max(1, report.pageCount()));
    if (dialog.exec() != QDialog::Accepted) return false;
    printPages(report, printer);
    return true;
}

} // namespace kit::report
