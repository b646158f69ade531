#pragma once

#include "reports/ReportQueries.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_layout.h"

class Dataset;

// A report ready to be laid out: its layout with the title or month label set, and its rows.
struct PreparedReport
{
    report::ReportLayout layout;
    report::ReportData rows;
};

// The rows a dataset shows (its filter applied), moved out of it: a year's rows are held once.
report::ReportData takeReportRows(Dataset &rows);

// Reads a report's rows anew into `query` and takes them with the layout: the same pages for the
// preview and for the command line.
PreparedReport preparePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                   ProductKind kind);
PreparedReport prepareHoursSheet(Dataset &query, int month, int year);

// The same, every page laid out at once.
report::RenderedReport renderDataset(const report::ReportLayout &layout, Dataset &rows);
report::RenderedReport generatePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                            ProductKind kind);
report::RenderedReport generateHoursSheet(Dataset &query, int month, int year);
