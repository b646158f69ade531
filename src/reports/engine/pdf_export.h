#pragma once

#include "reports/engine/rendered_report.h"

#include <QString>

namespace report {

// Writes every page to a PDF file on the report's paper and orientation, placed as the
// painter places them on screen and paper, with the used glyphs of each font embedded and the
// text extractable. Returns false and a message on failure.
bool savePdf(const RenderedReport &report, const QString &path, QString *error = nullptr);

}  // namespace report
