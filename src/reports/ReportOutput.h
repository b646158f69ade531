#pragma once

#include "ReportQueries.h"
#include "engine/report_layout.h"
#include "engine/report_preview.h"
#include "engine/rendered_report.h"

#include <functional>

class Dataset;

// Lays out the rows a dataset shows (its filter applied) with a layout.
report::RenderedReport renderDataset(const report::ReportLayout &layout, const Dataset &rows);

// Reads a report's rows anew into `query` and lays them out with its title or month label:
// the same pages for the preview and for the command line.
report::RenderedReport generatePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                            ProductKind kind);
report::RenderedReport generateHoursSheet(Dataset &query, int month, int year);

// Shows a generated report to the user: the preview window, modal, until it is closed.
// Tests install their own presenter to look at the pages instead.
using ReportPresenter = std::function<void(const report::RenderedReport &, report::ReportPreview::ZoomMode)>;
void presentReport(const report::RenderedReport &pages, report::ReportPreview::ZoomMode zoom);
void installReportPresenter(ReportPresenter presenter);
