#pragma once

#include "reports/engine/rendered_report.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_layout.h"

namespace report {

// Lays the data out on pages. The rows are walked once in their order:
// when a group's break value changes, the footers of that group and of the
// groups inside it print (innermost first), then their headers (outermost
// first); then the detail bands, after which the row is added to every
// aggregate. Page breaks fall between bands. Even without rows there is one
// page with the title, the column headers and the summary. Each text is fitted to its
// item's box (see fitText), so the fonts are measured: a QGuiApplication must exist.
//
// Throws ReportError (or its ExpressionError) when the layout does not fit
// the data: a bad expression, an unknown field, a bad mask, a footer whose
// group has no header.
RenderedReport generateReport(const ReportLayout &layout, const ReportData &data);

}  // namespace report
