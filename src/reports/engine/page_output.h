#pragma once

#include "reports/engine/rendered_report.h"

#include <QString>

class QPagedPaintDevice;

namespace report {

// Paints pages firstPage..lastPage (0-based, inclusive) one per sheet of a
// printer or a PDF writer, each filling the whole paper. The device must
// already carry the report's page layout with the origin at the paper's
// corner. Returns false with a message when the device cannot be opened.
bool paintPages(const RenderedReport &report, QPagedPaintDevice &device, int firstPage, int lastPage, QString *error);

}  // namespace report
