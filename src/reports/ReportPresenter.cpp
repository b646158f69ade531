#include "reports/ReportPresenter.h"

#include <QApplication>

void PreviewPresenter::present(const report::RenderedReport &pages, report::ReportPreview::ZoomMode zoom)
{
    report::ReportPreview preview(pages, zoom, QApplication::activeWindow());
    preview.exec();
}
