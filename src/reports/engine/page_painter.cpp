#include "engine/page_painter.h"

#include "engine/font_mapping.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

// Keeps text off the frame lines of its own box.
constexpr double textPaddingMm = 0.4;

void drawFrame(QPainter& painter, const QRectF& rect, const Frame& frame, double pixelsPerMm)
{
    const double width = frame.widthMm * pixelsPerMm;
    // Below one pixel a cosmetic pen keeps thin rules visible on screen.
    QPen pen(frame.color, width < 1.0 ? 0.0 : width, frame.style);
    painter.setPen(pen);
    if (frame.edges.testFlag(Qt::TopEdge))
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.edges.testFlag(Qt::BottomEdge))
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (frame.edges.testFlag(Qt::LeftEdge))
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.edges.testFlag(Qt::RightEdge))
        painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

void paintPage(const RenderedReport& report, int pageIndex, QPainter& painter, const QRectF& target)
{
    if (pageIndex < 0 || pageIndex >= report.pages.size())
        return;
    const QSizeF paper = report.pageSetup.paperSizeMm();
    const double scaleX = target.width() / paper.width();
    const double scaleY = target.height() / paper.height();
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageElement& element : report.pages.at(pageIndex).elements) {
        const QRectF& mm = element.rectMm;
        const QRectF rect(target.left() + mm.left() * scaleX, target.top() + mm.top() * scaleY, mm.width() * scaleX,
                          mm.height() * scaleY);
        if (element.background.isValid())
            painter.fillRect(rect, element.background);
        if (!element.text.isEmpty()) {
            painter.setFont(deviceFont(element.font, scaleY, deviceDpi));
            painter.setPen(element.textColor);
            const double padding = textPaddingMm * scaleX;
            Qt::Alignment alignment = element.alignment;
            if (!(alignment & Qt::AlignVertical_Mask))
                alignment |= Qt::AlignVCenter;
            painter.drawText(rect.adjusted(padding, 0, -padding, 0), int(alignment) | Qt::TextSingleLine,
                             element.text);
        }
        if (element.frame.isVisible())
            drawFrame(painter, rect, element.frame, scaleY);
    }
    painter.restore();
}

} // namespace report
