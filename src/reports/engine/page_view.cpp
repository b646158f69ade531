/*
 * A widget that shows one page of a report it only references, so the report must outlive it; its
 * size is the paper size times the scale, and painting goes through paintPage.
 */
#include "reports/engine/page_view.h"

#include "reports/engine/page_painter.h"

#include <QPainter>

namespace report {

PageView::PageView(const RenderedReport &report, QWidget *parent)
    : QWidget(parent)
    , m_report(report)
{
    // paintEvent fills the whole rect white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPageIndex(int pageIndex)
{
    m_pageIndex = pageIndex;
    update();
}

void PageView::setPixelsPerMm(double pixelsPerMm)
{
    m_pixelsPerMm = pixelsPerMm;
    // Example: A4 at 3 px/mm resizes the widget to 630 × 891.
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    return (m_report.pageSetup.paperSizeMm() * m_pixelsPerMm).toSize();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintPage(m_report, m_pageIndex, painter, QRectF(rect()));
}

}  // namespace report
