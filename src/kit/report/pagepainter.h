#pragma once
// Drawing prepared pages on any paint device.
#include "kit/report/prepared.h"

#include <QImage>

class QPainter;

namespace kit::report {

// Draws the page with its top left corner at the painter's origin;
// `pixelsPerMm` is the painter's scale (device pixels per millimetre).
void paintPage(QPainter &painter, const RenderedPage &page, double pixelsPerMm);

// The page as a picture on white at `dpi` dots per inch.
QImage renderPageImage(const RenderedPage &page, double dpi);

} // namespace kit::report
