#pragma once

#include "reports/engine/report_font.h"

#include <QHash>
#include <QRawFont>
#include <QString>

#include <array>

namespace report {

// One installed face of a report font, loaded once: the glyph and the advance of each
// character, unhinted, so text measures the same whatever it is drawn on.
class FontFace
{
public:
    // The face the layout's family maps to, with its weight and slant; the size is not part of it.
    static const FontFace &of(const ReportFont &font);

    quint32 glyph(QChar c) const { return metrics(c).glyph; }
    // The advance as a fraction of the font's size.
    double advanceEm(QChar c) const { return metrics(c).advanceEm; }
    // Above and below the baseline, as fractions of the font's size.
    double ascentEm() const { return m_ascentEm; }
    double descentEm() const { return m_descentEm; }
    // The width of one line of text, in millimetres at the font's point size.
    double widthMm(const QString &text, double pointSize) const;

    const QRawFont &rawFont() const { return m_raw; }

private:
    struct Metrics
    {
        quint32 glyph = 0;
        double advanceEm = -1;  // negative: not looked up yet
    };

    explicit FontFace(const ReportFont &font);
    const Metrics &metrics(QChar c) const;
    Metrics lookUp(QChar c) const;

    QRawFont m_raw;
    double m_ascentEm = 0;
    double m_descentEm = 0;
    // Latin and Cyrillic, which is nearly all a report prints, without hashing.
    mutable std::array<Metrics, 0x500> m_common;
    mutable QHash<char16_t, Metrics> m_other;
};

}  // namespace report
