#pragma once

#include "reports/engine/rendered_report.h"

#include <QPointF>
#include <QRectF>
#include <QString>

namespace report {

class FontFace;

// Text keeps this far from the sides of its box, clear of the box's frame lines.
inline constexpr double textPaddingMm = 0.4;

// The width one line of text takes in the font, in millimetres.
double textWidthMm(const ReportFont &font, const QString &text);

// Where a line of text `width` wide and `height` high starts in its box: `padding` from the
// side it is aligned to (or centred), and centred on the box's height unless aligned to its top
// or bottom. Any one unit for all of them; the painter and the PDF place texts alike through it.
QPointF textTopLeft(const QRectF &box, Qt::Alignment alignment, double width, double height, double padding);

// What gives way when a text is wider than its box: the font's size (figures, which must be
// read whole) or the end of the text, cut with "…".
enum class TextFit { Shrink, Elide };

// Makes the element's text fit its box between the paddings. `suffix` is appended and kept
// whole when the text before it is cut.
void fitText(PageElement &element, TextFit fit, const QString &suffix = {});
// The same with the element's face already looked up.
void fitText(PageElement &element, const FontFace &face, TextFit fit, const QString &suffix = {});

}  // namespace report
