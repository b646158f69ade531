/*
 * Draws already laid-out report pages to PDF in two ways so they can be compared: through Qt's PDF
 * writer via the shared page painter, and through a cairo PDF surface drawn directly here. The
 * cairo path scales its context so one user unit is a millimetre. For each page it then makes
 * three passes over the page elements: backgrounds, then frames, then text, so each layer lands on
 * top of the ones before it.
 */
#include "OtherPdfWriters.h"

#include "reports/engine/font_face.h"
#include "reports/engine/font_mapping.h"
#include "reports/engine/page_output.h"
#include "reports/engine/text_fit.h"

#include <QPdfWriter>

#include <cairo-pdf.h>
#include <cairo.h>

namespace {

// 72 points to the inch over 25.4 mm to the inch, about 2.835 points per millimetre.
constexpr double pointsPerMm = 72 / 25.4;

void setColor(cairo_t *cr, const QColor &color)
{
    cairo_set_source_rgb(cr, color.redF(), color.greenF(), color.blueF());
}

void cairoPage(cairo_t *cr, const report::Page &page)
{
    for (const report::PageElement &e : page.elements) {
        if (!e.background.isValid())
            continue;
        setColor(cr, e.background);
        const QRectF &r = e.rectMm;
        cairo_rectangle(cr, r.left(), r.top(), r.width(), r.height());
        cairo_fill(cr);
    }
    for (const report::PageElement &e : page.elements) {
        const report::Frame &frame = e.frame;
        if (!frame.isVisible())
            continue;
        setColor(cr, frame.color);
        cairo_set_line_width(cr, frame.widthMm);
        const double dots[] = {frame.widthMm, 2 * frame.widthMm};
        // Two entries give a dash as long as the line is wide and a gap twice that; a count of 0
        // turns dashing off for every other style.
        cairo_set_dash(cr, dots, frame.style == Qt::DotLine ? 2 : 0, 0);
        const QRectF &r = e.rectMm;
        const auto line = [cr](QPointF a, QPointF b) {
            cairo_move_to(cr, a.x(), a.y());
            cairo_line_to(cr, b.x(), b.y());
        };
        if (frame.edges.testFlag(Qt::TopEdge))
            line(r.topLeft(), r.topRight());
        if (frame.edges.testFlag(Qt::BottomEdge))
            line(r.bottomLeft(), r.bottomRight());
        if (frame.edges.testFlag(Qt::LeftEdge))
            line(r.topLeft(), r.bottomLeft());
        if (frame.edges.testFlag(Qt::RightEdge))
            line(r.topRight(), r.bottomRight());
        // The chosen edges are separate subpaths of one path, stroked together once per element.
        cairo_stroke(cr);
    }
    for (const report::PageElement &e : page.elements) {
        if (e.text.isEmpty())
            continue;
        const report::FontFace &face = report::FontFace::of(e.font);
        cairo_select_font_face(cr, report::mapFontFamily(e.font.family).toUtf8().constData(),
                               e.font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               e.font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        // The context is in millimetres, so the point size is converted: 10 pt gives 10 / 2.835 ≈
        // 3.53 mm.
        const double emMm = e.font.pointSize / pointsPerMm;
        cairo_set_font_size(cr, emMm);
        setColor(cr, e.textColor);
        // Width, ascent and descent come from FontFace metrics rather than from cairo's own text
        // extents.
        const double width = face.widthMm(e.text, e.font.pointSize);
        const double ascent = face.ascentEm() * emMm;
        const QPointF topLeft =
            report::textTopLeft(e.rectMm, e.alignment, width, ascent + face.descentEm() * emMm, report::textPaddingMm);
        // cairo_show_text starts at the baseline, so the pen goes one ascent below the box's top.
        cairo_move_to(cr, topLeft.x(), topLeft.y() + ascent);
        cairo_show_text(cr, e.text.toUtf8().constData());
    }
}

}  // namespace

bool saveQtPdf(const report::RenderedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    // 600 dots per inch; the page layout sets the paper size and margins.
    writer.setResolution(600);
    writer.setPageLayout(report.pageSetup.pageLayout());
    // Paints every page from index 0 to the last, and counts as success only the Painted outcome.
    return report::paintPages(report, writer, 0, int(report.pages.size()) - 1, nullptr) ==
           report::PaintOutcome::Painted;
}

bool saveCairoPdf(const report::RenderedReport &report, const QString &path)
{
    const QSizeF paper = report.pageSetup.paperSizeMm();
    cairo_surface_t *surface =
        cairo_pdf_surface_create(path.toUtf8().constData(), paper.width() * pointsPerMm, paper.height() * pointsPerMm);
    cairo_t *cr = cairo_create(surface);
    // After this scale every coordinate and width below is in millimetres, while the surface size
    // above is in points.
    cairo_scale(cr, pointsPerMm, pointsPerMm);
    for (const report::Page &page : report.pages) {
        cairoPage(cr, page);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the document; the status is read after it so that write failures count,
    // and the surface is destroyed whatever the result.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}
