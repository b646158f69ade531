/*
 * Draws one rendered page onto any QPainter, converting element rectangles from millimetres to
 * target pixels. paintPage walks the elements once: it paints fills at once, gathers frame lines
 * into batches by pen, and collects the text elements. It then strokes each batch, sorts the texts
 * by font and colour, and hands them to a TextPainter. That painter caches shaped glyph runs by
 * font key and text for the length of one paintPage call.
 */
#include "reports/engine/page_painter.h"

#include "reports/engine/font_mapping.h"
#include "reports/engine/text_fit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <tuple>

namespace report {

namespace {

QPen framePen(const Frame &frame, double pixelsPerMm)
{
    // The caller passes its vertical scale: 0.2 mm at 3 px/mm is 0.6 px, under one pixel, so the
    // pen gets cosmetic width 0.
    const double width = frame.widthMm * pixelsPerMm;
    // Below one pixel a cosmetic pen keeps thin rules visible on screen.
    return QPen(frame.color, width < 1.0 ? 0.0 : width, frame.style);
}

// Adds one line per edge set in the frame; rect is already in device pixels, so a full box yields
// four lines meeting at the corners.
void addFrameLines(QVector<QLineF> &lines, const QRectF &rect, const Frame &frame)
{
    if (frame.edges.testFlag(Qt::TopEdge))
        lines.append({rect.topLeft(), rect.topRight()});
    if (frame.edges.testFlag(Qt::BottomEdge))
        lines.append({rect.bottomLeft(), rect.bottomRight()});
    if (frame.edges.testFlag(Qt::LeftEdge))
        lines.append({rect.topLeft(), rect.bottomLeft()});
    if (frame.edges.testFlag(Qt::RightEdge))
        lines.append({rect.topRight(), rect.bottomRight()});
}

// Draws single-line texts. Reports repeat the same words on every line, so each text is shaped
// once per font into glyphs, which are then placed wherever the text appears again.
class TextPainter
{
public:
    TextPainter(QPainter &painter, double pixelsPerMm, int deviceDpi)
        : m_painter(painter)
        , m_pixelsPerMm(pixelsPerMm)
        , m_deviceDpi(deviceDpi)
    {}

    void draw(const PageElement &element, const QRectF &rect)
    {
        // The font must be set first, since shape() looks texts up in the current font's cache.
        useFont(element.font);
        m_painter.setPen(element.textColor);
        const ShapedText &shaped = shape(element.text);
        // Glyph positions are measured from the top of the line.
        const QPointF topLeft =
            textTopLeft(rect, element.alignment, shaped.width, m_ascent + m_descent, textPaddingMm * m_pixelsPerMm);
        for (const QGlyphRun &run : shaped.glyphs)
            m_painter.drawGlyphRun(topLeft, run);
    }

private:
    struct ShapedText
    {
        QList<QGlyphRun> glyphs;
        double width = 0;
    };

    // The first call always sets up, because m_shapes starts null; later calls with the same
    // ReportFont keep the current font and cache.
    void useFont(const ReportFont &wanted)
    {
        if (m_shapes && wanted == m_shapedFont)
            return;
        m_shapedFont = wanted;
        // Rebinding the QFont to the painter's device makes the metrics below come out in that
        // device's pixels.
        m_font = QFont(deviceFont(wanted, m_pixelsPerMm, m_deviceDpi), m_painter.device());
        const QFontMetricsF metrics(m_font, m_painter.device());
        m_ascent = metrics.ascent();
        m_descent = metrics.descent();
        // The cache is keyed by QFont::key, so different ReportFonts that end up as the same
        // device font share shaped texts.
        m_shapes = &m_shapesByFont[m_font.key()];
    }

    const ShapedText &shape(const QString &text)
    {
        auto found = m_shapes->constFind(text);
        if (found != m_shapes->constEnd())
            return found.value();
        // Laid out as a single unwrapped line; its natural width is what the alignment in draw()
        // works from.
        QTextLayout layout(text, m_font, m_painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        // The returned reference is used by draw() at once, before any later insert into this
        // hash.
        return m_shapes->insert(text, {layout.glyphRuns(), line.naturalTextWidth()}).value();
    }

    QPainter &m_painter;
    double m_pixelsPerMm;
    int m_deviceDpi;
    ReportFont m_shapedFont;
    QFont m_font;
    double m_ascent = 0;
    double m_descent = 0;
    QHash<QString, QHash<QString, ShapedText>> m_shapesByFont;
    QHash<QString, ShapedText> *m_shapes = nullptr;
};

}  // namespace

void paintPage(const RenderedReport &report, int pageIndex, QPainter &painter, const QRectF &target)
{
    // An index out of range returns before the painter's state is touched.
    if (pageIndex < 0 || pageIndex >= report.pages.size())
        return;
    const QSizeF paper = report.pageSetup.paperSizeMm();
    // Example: A4, 210 × 297 mm, drawn into 630 × 891 px gives 3 px/mm on both axes.
    const double scaleX = target.width() / paper.width();
    const double scaleY = target.height() / paper.height();
    // A painter with no device falls back to 96 dpi for sizing fonts.
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Fills first, in their order; then the rules, one batch for each pen; then the texts, grouped
    // by font and colour. Pages look the same, and a printer or PDF gets far fewer state changes.
    const QVector<PageElement> &elements = report.pages.at(pageIndex).elements;
    const auto rectOf = [&](const PageElement &element) {
        const QRectF &mm = element.rectMm;
        return QRectF(target.left() + mm.left() * scaleX, target.top() + mm.top() * scaleY, mm.width() * scaleX,
                      mm.height() * scaleY);
    };
    QVector<std::pair<QPen, QVector<QLineF>>> rules;
    QVector<const PageElement *> textElements;
    for (const PageElement &element : elements) {
        if (element.background.isValid())
            painter.fillRect(rectOf(element), element.background);
        if (element.frame.isVisible()) {
            // Pen width follows the vertical scale only, so across and down rules of one frame get
            // the same width.
            const QPen pen = framePen(element.frame, scaleY);
            // Linear search over the batches; QPen equality decides which batch a frame joins, so
            // frames of equal colour, width and style share one drawLines call.
            auto batch = std::find_if(rules.begin(), rules.end(), [&](const auto &b) { return b.first == pen; });
            if (batch == rules.end())
                batch = rules.insert(rules.end(), {pen, {}});
            addFrameLines(batch->second, rectOf(element), element.frame);
        }
        if (!element.text.isEmpty())
            textElements.append(&element);
    }
    for (const auto &[pen, lines] : rules) {
        painter.setPen(pen);
        painter.drawLines(lines);
    }
    // stable_sort keeps page order among texts of the same font and colour, so overlapping texts
    // in one group still draw in their original sequence.
    std::stable_sort(textElements.begin(), textElements.end(), [](const PageElement *a, const PageElement *b) {
        return std::tuple(a->font.family, a->font.pointSize, a->font.bold, a->font.italic, a->textColor.rgba()) <
               std::tuple(b->font.family, b->font.pointSize, b->font.bold, b->font.italic, b->textColor.rgba());
    });
    // Made per call, so shaped glyphs are not kept from one page to the next.
    TextPainter texts(painter, scaleY, deviceDpi);
    for (const PageElement *element : textElements)
        texts.draw(*element, rectOf(*element));
    // Undoes the render hints and pens set above, leaving the caller's painter as it was.
    painter.restore();
}

}  // namespace report
