#pragma once

#include "reports/engine/report_font.h"

#include <QFont>
#include <QString>

namespace report {

// Replaces the Windows families the layouts use with their metric-compatible
// free counterparts; unknown families are kept as they are.
QString mapFontFamily(const QString &family);

// A QFont for the layout font whose glyphs are pointSize points high once drawn at
// pixelsPerMm on a device of the given logical resolution.
QFont deviceFont(const ReportFont &wanted, double pixelsPerMm, int deviceDpi);

}  // namespace report
