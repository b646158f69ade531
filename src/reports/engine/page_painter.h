#pragma once

#include "reports/engine/rendered_report.h"

#include <QRectF>

class QPainter;

namespace report {

// Draws one page so that the whole paper fills `target` (in the painter's
// device pixels). Works on any device: a widget, an image, a printer, a PDF.
// Nothing is drawn for an index out of range.
void paintPage(const RenderedReport &report, int pageIndex, QPainter &painter, const QRectF &target);

}  // namespace report
