#include "engine/page_painter.h"

#include "engine/font_mapping.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <optional>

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

// Draws single-line texts; consecutive texts mostly share a font, and reports repeat the same
// words on every line, so fonts and text widths are worked out once.
class TextPainter
{
public:
    TextPainter(QPainter& painter, double pixelsPerMm, int deviceDpi)
        : m_painter(painter), m_pixelsPerMm(pixelsPerMm), m_deviceDpi(deviceDpi)
    {
    }

    void draw(const PageElement& element, const QRectF& rect)
    {
        useFont(element.font);
        m_painter.setPen(element.textColor);
        const double padding = textPaddingMm * m_pixelsPerMm;
        const double width = textWidth(element.text);
        double x = rect.left() + padding;
        if (element.alignment & Qt::AlignRight)
            x = rect.right() - padding - width;
        else if (element.alignment & Qt::AlignHCenter)
            x = rect.center().x() - width / 2;
        double baseline = rect.center().y() + (m_metrics->ascent() - m_metrics->descent()) / 2;
        if (element.alignment & Qt::AlignTop)
            baseline = rect.top() + m_metrics->ascent();
        else if (element.alignment & Qt::AlignBottom)
            baseline = rect.bottom() - m_metrics->descent();
        m_painter.drawText(QPointF(x, baseline), element.text);
    }

private:
    void useFont(const FontSpec& spec)
    {
        if (m_metrics && spec == m_spec)
            return;
        m_spec = spec;
        const QFont font = deviceFont(spec, m_pixelsPerMm, m_deviceDpi);
        m_painter.setFont(font);
        m_metrics.emplace(m_painter.font(), m_painter.device());
        m_widths = &m_widthsByFont[font.key()];
    }

    double textWidth(const QString& text)
    {
        auto found = m_widths->constFind(text);
        if (found == m_widths->constEnd())
            found = m_widths->insert(text, m_metrics->horizontalAdvance(text));
        return found.value();
    }

    QPainter& m_painter;
    double m_pixelsPerMm;
    int m_deviceDpi;
    FontSpec m_spec;
    std::optional<QFontMetricsF> m_metrics;
    QHash<QString, QHash<QString, double>> m_widthsByFont;
    QHash<QString, double>* m_widths = nullptr;
};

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
    TextPainter texts(painter, scaleY, deviceDpi);
    for (const PageElement& element : report.pages.at(pageIndex).elements) {
        const QRectF& mm = element.rectMm;
        const QRectF rect(target.left() + mm.left() * scaleX, target.top() + mm.top() * scaleY, mm.width() * scaleX,
                          mm.height() * scaleY);
        if (element.background.isValid())
            painter.fillRect(rect, element.background);
        if (!element.text.isEmpty())
            texts.draw(element, rect);
        if (element.frame.isVisible())
            drawFrame(painter, rect, element.frame, scaleY);
    }
    painter.restore();
}

} // namespace report
