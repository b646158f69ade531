/*
 * Sends a range of rendered pages to a printer or PDF device through one painter, each page scaled
 * to fill the whole paper in device pixels.
 */
#include "reports/engine/page_output.h"

#include "reports/engine/page_painter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace report {

PaintOutcome paintPages(const RenderedReport &report, QPagedPaintDevice &device, int firstPage, int lastPage,
                        QString *error, const std::function<bool(int pagesDone)> &goOn)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Не удалось начать вывод отчёта");
        return PaintOutcome::Failed;
    }
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const QRectF target(QPointF(0, 0), paper.size());
    for (int page = firstPage; page <= lastPage; ++page) {
        // goOn hears pages finished so far: with firstPage 3, it is asked with 2 before page 5 is
        // drawn.
        if (goOn && !goOn(page - firstPage)) {
            painter.end();
            return PaintOutcome::Cancelled;
        }
        // begin() already opened the first sheet, so a new sheet is requested only between pages.
        if (page > firstPage)
            device.newPage();
        paintPage(report, page, painter, target);
    }
    painter.end();
    return PaintOutcome::Painted;
}

}  // namespace report
