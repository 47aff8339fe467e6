#pragma once
// Texts in the files the program writes for a spreadsheet program to open
// (the retail basket's CSV, the list exports as HTML and XML).
#include <QString>

namespace kit {

// A text a spreadsheet program reads as text, never as a formula. A text
// beginning with "=", "+", "-" or "@", or with a tab or a carriage return
// (which such programs skip before looking for one of those), gets a leading
// apostrophe, the spreadsheets' own mark of a typed text; every other text is
// returned unchanged. Only for a cell that holds text: a writer puts its
// numbers (a negative amount among them) in as they are, so that they stay
// numbers.
QString inertCellText(const QString &text);

} // namespace kit
