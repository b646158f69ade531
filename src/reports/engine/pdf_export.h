#pragma once

#include "reports/engine/rendered_report.h"

#include <QString>

namespace report {

// Writes every page to a PDF file on the report's paper and orientation,
// with the fonts embedded. Returns false and a message on failure.
bool savePdf(const RenderedReport &report, const QString &path, QString *error = nullptr);

}  // namespace report
