/*
 * Shows a report in a modal preview. previewReport makes a PagedReport from what the prepare
 * callback returns, lays out its first page under the busy cursor, and hands the report to a
 * ReportPresenter. A ReportError in either stage ends in one error message, while other exceptions
 * pass through.
 */
#include "reports/ReportPresenter.h"

#include "reports/engine/report_error.h"
#include "ui/BusyCursor.h"
#include "ui/Messages.h"

#include <QApplication>

#include <memory>

void PreviewPresenter::present(report::PagedReport &report, report::ReportPreview::ZoomMode zoom)
{
    report::ReportPreview preview(report, zoom, QApplication::activeWindow());
    preview.exec();
}

void previewReport(Messages &messages, ReportPresenter &presenter, const std::function<PreparedReport()> &prepare)
{
    const auto failed = [&messages](const report::ReportError &error) {
        messages.error(QStringLiteral("Ошибка"), QStringLiteral("Отчет не построен: %1").arg(error.message()));
    };
    // Held outside the busy block so the report outlives it, and so the wait cursor is gone before
    // the modal window opens.
    std::unique_ptr<report::PagedReport> report;
    {
        BusyCursor busy;
        try {
            PreparedReport prepared = prepare();
            report = std::make_unique<report::PagedReport>(std::move(prepared.layout), std::move(prepared.rows));
            // The first page before the window opens: the rest are laid out while it shows.
            report->layOutNextPage();
        } catch (const report::ReportError &error) {
            failed(error);
            return;
        }
    }
    try {
        presenter.present(*report, report::ReportPreview::ZoomMode::PageWidth);
    } catch (const report::ReportError &error) {
        failed(error);
    }
}
