#include "reports/ReportOutput.h"

#include "data/Dataset.h"
#include "reports/ReportLayouts.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_generator.h"

report::RenderedReport renderDataset(const report::ReportLayout &layout, const Dataset &rows)
{
    QVector<QVector<QVariant>> copied;
    copied.reserve(rows.recordCount());
    for (int i = 0; i < rows.recordCount(); ++i)
        copied.push_back(rows.row(i));
    return report::generateReport(layout, report::ReportData(rows.fieldNames(), std::move(copied)));
}

report::RenderedReport generatePeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to,
                                            ProductKind kind)
{
    report::ReportLayout layout = periodReportLayout(report);
    layout.setLabelText(QStringLiteral("QRLabel1"), periodReportTitle(report, from, to));
    openPeriodReport(query, report, from, to, kind);
    return renderDataset(layout, query);
}

report::RenderedReport generateHoursSheet(Dataset &query, int month, int year)
{
    report::ReportLayout layout = hoursSheetLayout();
    layout.setLabelText(QStringLiteral("QRLabel33"), hoursSheetMonthLabel(month, year));
    openHoursSheet(query, month, year);
    return renderDataset(layout, query);
}
