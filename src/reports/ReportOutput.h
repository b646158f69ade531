#pragma once

#include "reports/ReportQueries.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/report_layout.h"

class Dataset;

// Lays out the rows a dataset shows (its filter applied) with a layout.
report::RenderedReport renderDataset(const report::ReportLayout &layout, const Dataset &rows);

// Reads a report's rows anew into `query` and lays them out with its title or month label:
// the same pages for the preview and for the command line.
report::RenderedReport generatePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                            ProductKind kind);
report::RenderedReport generateHoursSheet(Dataset &query, int month, int year);
