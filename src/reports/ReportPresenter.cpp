#include "reports/ReportPresenter.h"

#include "reports/engine/report_error.h"
#include "ui/BusyCursor.h"
#include "ui/Messages.h"

#include <QApplication>

void PreviewPresenter::present(const report::RenderedReport &pages, report::ReportPreview::ZoomMode zoom)
{
    report::ReportPreview preview(pages, zoom, QApplication::activeWindow());
    preview.exec();
}

void previewReport(Messages &messages, ReportPresenter &presenter,
                   const std::function<report::RenderedReport()> &generate)
{
    report::RenderedReport pages;
    {
        BusyCursor busy;
        try {
            pages = generate();
        } catch (const report::ReportError &error) {
            messages.error(QStringLiteral("Ошибка"), QStringLiteral("Отчет не построен: %1").arg(error.message()));
            return;
        }
    }
    presenter.present(pages, report::ReportPreview::ZoomMode::PageWidth);
}
