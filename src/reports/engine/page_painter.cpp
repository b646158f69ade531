#include "engine/page_painter.h"

#include "engine/font_mapping.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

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

// Draws single-line texts. Reports repeat the same words on every line, so each text is shaped
// once per font into glyphs, which are then placed wherever the text appears again.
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
        const ShapedText& shaped = shape(element.text);
        const double padding = textPaddingMm * m_pixelsPerMm;
        double x = rect.left() + padding;
        if (element.alignment & Qt::AlignRight)
            x = rect.right() - padding - shaped.width;
        else if (element.alignment & Qt::AlignHCenter)
            x = rect.center().x() - shaped.width / 2;
        // Glyph positions are measured from the top of the line.
        double top = rect.center().y() - (m_ascent + m_descent) / 2;
        if (element.alignment & Qt::AlignTop)
            top = rect.top();
        else if (element.alignment & Qt::AlignBottom)
            top = rect.bottom() - m_ascent - m_descent;
        for (const QGlyphRun& run : shaped.glyphs)
            m_painter.drawGlyphRun(QPointF(x, top), run);
    }

private:
    struct ShapedText
    {
        QList<QGlyphRun> glyphs;
        double width = 0;
    };

    void useFont(const FontSpec& spec)
    {
        if (m_shapes && spec == m_spec)
            return;
        m_spec = spec;
        m_font = QFont(deviceFont(spec, m_pixelsPerMm, m_deviceDpi), m_painter.device());
        const QFontMetricsF metrics(m_font, m_painter.device());
        m_ascent = metrics.ascent();
        m_descent = metrics.descent();
        m_shapes = &m_shapesByFont[m_font.key()];
    }

    const ShapedText& shape(const QString& text)
    {
        auto found = m_shapes->constFind(text);
        if (found != m_shapes->constEnd())
            return found.value();
        QTextLayout layout(text, m_font, m_painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return m_shapes->insert(text, {layout.glyphRuns(), line.naturalTextWidth()}).value();
    }

    QPainter& m_painter;
    double m_pixelsPerMm;
    int m_deviceDpi;
    FontSpec m_spec;
    QFont m_font;
    double m_ascent = 0;
    double m_descent = 0;
    QHash<QString, QHash<QString, ShapedText>> m_shapesByFont;
    QHash<QString, ShapedText>* m_shapes = nullptr;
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
