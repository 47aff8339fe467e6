#pragma once
// The windows and the printer a report is shown on: the engine itself
// (kit/report) prepares pages and writes files without any widget.
#include "kit/report/prepared.h"

class QPrinter;
class QWidget;

namespace kit::report {

class Report;

// Prepares and shows the preview window; modal returns when it closes.
void showPreview(Report &report, QWidget *parent = nullptr, bool modal = true);
// Prints the prepared pages (prepares first when needed).
void print(Report &report, QPrinter &printer);
// Asks for a printer with the print dialog and prints; false when cancelled.
bool printWithDialog(Report &report, QWidget *parent = nullptr);
// Opens the designer on the report's template (modal by default). Saving
// there writes the file and puts the edited template back into the report.
void showDesigner(Report &report, QWidget *parent = nullptr, bool modal = true);

// Prints the pages in the printer's page range (all when none is set).
void printPages(const PreparedReport &report, QPrinter &printer);
// Asks for a printer and a page range with the print dialog, then prints;
// false when the dialog is cancelled.
bool printWithDialog(const PreparedReport &report, QWidget *parent = nullptr);

} // namespace kit::report
