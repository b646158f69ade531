#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QSet>

namespace report {

// A TrueType font file with the outlines of `glyphs` only (glyph 0 and the parts of composite
// glyphs always kept): every other glyph keeps its number but loses its outline, so the file
// stays small while glyph numbers need no remapping. Empty when the font has no TrueType
// outlines to read.
QByteArray subsetTrueType(const QRawFont &font, const QSet<quint32> &glyphs);

}  // namespace report
