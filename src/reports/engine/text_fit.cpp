/*
 * Fits one line of report text into its element's box, either by shrinking the font or by cutting
 * the text with an ellipsis, and places a line within a box. Widths come from FontFace in
 * millimetres, so fitting and placing agree with both the painter and the PDF.
 */
#include "reports/engine/text_fit.h"

#include "reports/engine/font_face.h"

namespace report {

namespace {

const QChar ellipsis(0x2026);

// Shrinks the font just enough for `width` to come down to `available`.
void shrink(PageElement &element, double width, double available)
{
    // A zero width or a box with no room leaves the size alone. The factor sits 0.1% under the
    // exact ratio so that rounding cannot leave the text a hair too wide: width 50 in room 40
    // scales the size by 0.7992.
    if (width > 0 && available > 0)
        element.font.pointSize *= available / width * 0.999;
}

}  // namespace

QPointF textTopLeft(const QRectF &box, Qt::Alignment alignment, double width, double height, double padding)
{
    double left = box.left() + padding;
    if (alignment & Qt::AlignRight)
        left = box.right() - padding - width;
    else if (alignment & Qt::AlignHCenter)
        left = box.center().x() - width / 2;
    double top = box.center().y() - height / 2;
    if (alignment & Qt::AlignTop)
        top = box.top();
    else if (alignment & Qt::AlignBottom)
        top = box.bottom() - height;
    return {left, top};
}

double textWidthMm(const ReportFont &font, const QString &text)
{
    return FontFace::of(font).widthMm(text, font.pointSize);
}

void fitText(PageElement &element, TextFit fit, const QString &suffix)
{
    fitText(element, FontFace::of(element.font), fit, suffix);
}

void fitText(PageElement &element, const FontFace &face, TextFit fit, const QString &suffix)
{
    const double available = element.rectMm.width() - 2 * textPaddingMm;
    const double width =
        face.widthMm(element.text, element.font.pointSize) + face.widthMm(suffix, element.font.pointSize);
    if (width <= available) {
        if (!suffix.isEmpty())
            element.text += suffix;
        return;
    }
    if (fit == TextFit::Shrink) {
        element.text += suffix;
        shrink(element, width, available);
        return;
    }
    // The ellipsis and suffix are reserved first, then characters are taken one by one while they
    // still fit; "Hello world" in room for "Hello w…" keeps seven.
    const QString tail = ellipsis + suffix;
    double used = face.widthMm(tail, element.font.pointSize);
    qsizetype kept = 0;
    while (kept < element.text.size()) {
        const double next = used + face.widthMm(element.text.mid(kept, 1), element.font.pointSize);
        if (next > available)
            break;
        used = next;
        ++kept;
    }
    QString head = element.text.left(kept);
    // Spaces left at the cut are dropped so that the ellipsis follows a letter.
    while (head.endsWith(u' '))
        head.chop(1);
    element.text = head + tail;
    // Even the ellipsis and the suffix alone may be too wide for a very narrow box.
    if (used > available)
        shrink(element, used, available);
}

}  // namespace report
