#pragma once

#include "reports/engine/rendered_report.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace report {

enum class PaintOutcome { Painted, Cancelled, Failed };

// Paints pages firstPage..lastPage (0-based, inclusive) one per sheet of a
// printer or a PDF writer, each filling the whole paper. The device must
// already carry the report's page layout with the origin at the paper's
// corner. Before each page `goOn` (when given) hears how many pages are done
// and may stop the run. Failed, with a message, when the device cannot be opened.
PaintOutcome paintPages(const RenderedReport &report, QPagedPaintDevice &device, int firstPage, int lastPage,
                        QString *error, const std::function<bool(int pagesDone)> &goOn = {});

}  // namespace report
