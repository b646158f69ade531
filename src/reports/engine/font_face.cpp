/*
 * Loads each report font face once and answers per-character glyph and advance queries from it.
 * Advances are measured unhinted at a fixed large pixel size and stored as fractions of the em, so
 * any point size scales them linearly. of() keeps a process-wide cache of faces. Each face fills
 * its character metrics lazily: an array for low codes, a hash for the rest.
 */
#include "reports/engine/font_face.h"

#include "reports/engine/font_mapping.h"

#include <QFont>

#include <map>
#include <memory>
#include <tuple>

namespace report {

namespace {

// Advances are read at this pixel size, where the fonts' design units need no rounding.
constexpr double referencePixelSize = 2048;
constexpr double mmPerPoint = 25.4 / 72;

}  // namespace

const FontFace &FontFace::of(const ReportFont &font)
{
    static std::map<std::tuple<QString, bool, bool>, std::unique_ptr<FontFace>> faces;
    // The key uses the mapped family, so "Arial" and "Liberation Sans" with the same weight and
    // slant share one face; the point size plays no part.
    std::unique_ptr<FontFace> &face = faces[{mapFontFamily(font.family), font.bold, font.italic}];
    if (!face)
        face.reset(new FontFace(font));
    return *face;
}

FontFace::FontFace(const ReportFont &font)
{
    QFont qfont(mapFontFamily(font.family));
    qfont.setPixelSize(int(referencePixelSize));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    m_raw = QRawFont::fromFont(qfont);
    m_ascentEm = m_raw.ascent() / referencePixelSize;
    m_descentEm = m_raw.descent() / referencePixelSize;
}

const FontFace::Metrics &FontFace::metrics(QChar c) const
{
    const char16_t code = c.unicode();
    // Codes below 0x500 index the array directly; an advance still negative there marks an entry
    // never looked up.
    if (code < m_common.size()) {
        Metrics &cached = m_common[code];
        if (cached.advanceEm < 0)
            cached = lookUp(c);
        return cached;
    }
    auto found = m_other.find(code);
    if (found == m_other.end())
        found = m_other.insert(code, lookUp(c));
    return found.value();
}

FontFace::Metrics FontFace::lookUp(QChar c) const
{
    Metrics result{0, 0};
    int count = 1;
    // With no valid font or no single glyph for the character, the result stays glyph 0 and
    // advance 0, which is cached as found and not retried.
    if (!m_raw.isValid() || !m_raw.glyphIndexesForChars(&c, 1, &result.glyph, &count) || count != 1)
        return result;
    QPointF advance;
    if (m_raw.advancesForGlyphIndexes(&result.glyph, &advance, 1))
        result.advanceEm = advance.x() / referencePixelSize;
    return result;
}

double FontFace::widthMm(const QString &text, double pointSize) const
{
    double em = 0;
    for (const QChar c : text)
        em += advanceEm(c);
    // Sums em fractions, then scales once: text totalling 10 em at 10 pt gives 10 × 10 × 25.4 / 72
    // ≈ 35.28 mm.
    return em * pointSize * mmPerPoint;
}

}  // namespace report
