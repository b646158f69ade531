/*
 * Pairs each report's layout with its rows. The layout is built, its title or month label is set,
 * the query is opened for the period or month, and the dataset's field names and rows become
 * ReportData. The prepare functions stop there and return both halves. The generate functions then
 * lay out every page at once through generateReport.
 */
#include "reports/ReportOutput.h"

#include "data/Dataset.h"
#include "reports/ReportLayouts.h"
#include "reports/engine/report_generator.h"

namespace {

report::RenderedReport render(const PreparedReport &prepared)
{
    return report::generateReport(prepared.layout, prepared.rows);
}

}  // namespace

// The field names are read from the dataset, and its rows are taken out through takeRows.
report::ReportData takeReportRows(Dataset &rows)
{
    QStringList fields = rows.fieldNames();
    return report::ReportData(std::move(fields), rows.takeRows());
}

PreparedReport preparePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                   ProductKind kind)
{
    report::ReportLayout layout = periodReportLayout(report);
    // The title is set on the layout before the query is opened; the two do not depend on each
    // other.
    layout.setLabelText(QStringLiteral("QRLabel1"), periodReportTitle(report, from, to));
    openPeriodReport(query, report, from, to, kind);
    return {std::move(layout), takeReportRows(query)};
}

PreparedReport prepareHoursSheet(Dataset &query, int month, int year)
{
    report::ReportLayout layout = hoursSheetLayout();
    layout.setLabelText(QStringLiteral("QRLabel33"), hoursSheetMonthLabel(month, year));
    openHoursSheet(query, month, year);
    return {std::move(layout), takeReportRows(query)};
}

report::RenderedReport renderDataset(const report::ReportLayout &layout, Dataset &rows)
{
    return report::generateReport(layout, takeReportRows(rows));
}

report::RenderedReport generatePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                            ProductKind kind)
{
    return render(preparePeriodReport(query, report, from, to, kind));
}

report::RenderedReport generateHoursSheet(Dataset &query, int month, int year)
{
    // Builds the same prepared report as prepareHoursSheet, then lays out every page.
    return render(prepareHoursSheet(query, month, year));
}
