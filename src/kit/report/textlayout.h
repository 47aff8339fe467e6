#pragma once
// Units, fonts and line breaking shared by the renderer (which measures) and
// the painter (which draws), so a page looks the same on every device.
//
// Drawing happens in logical units of 1/1200 inch whatever the device: fonts
// get their size in those units and hinting is off, so text measures the same
// for the preview, the printer, the PDF and the pictures.
#include "kit/report/template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace kit::report {

constexpr double LogicalDpi = 1200.0;
inline double mmToUnits(double mm) { return mm / 25.4 * LogicalDpi; }
inline double unitsToMm(double units) { return units * 25.4 / LogicalDpi; }

// Registers the DejaVu fonts of the system folders with Qt once, so the
// default font is found even where fontconfig is not set up.
void ensureFonts();

QFont makeFont(const FontStyle &style);
// The metrics of makeFont(style), made once per font.
const QFontMetricsF &fontMetrics(const FontStyle &style);
double lineHeightMm(const FontStyle &style);
double ascentMm(const FontStyle &style);
double textWidthMm(const QString &text, const FontStyle &style);

// Breaks text into lines: at line breaks always, and with wordWrap at spaces
// (a word longer than the width is split between letters).
QStringList wrapText(const QString &text, const FontStyle &style, double widthMm, bool wordWrap);

// The largest size from style.size down, in half points, at which the text
// (broken as wrapText breaks it, no word cut between letters) fits into a box
// of widthMm × heightMm; the smallest size tried (4 pt) when none does.
double fittingFontSize(const QString &text, FontStyle style, double widthMm, double heightMm, bool wordWrap);

} // namespace kit::report
