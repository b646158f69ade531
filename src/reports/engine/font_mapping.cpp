#include "reports/engine/font_mapping.h"

#include <QHash>

namespace report {

QString mapFontFamily(const QString &family)
{
    static const QHash<QString, QString> substitutes = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return substitutes.value(family.trimmed().toLower(), family);
}

QFont deviceFont(const ReportFont &wanted, double pixelsPerMm, int deviceDpi)
{
    QFont font(mapFontFamily(wanted.family));
    // Qt turns points into pixels with the device resolution; pick the point
    // size that lands on the physical size wanted at this scale.
    constexpr double mmPerInch = 25.4;
    font.setPointSizeF(wanted.pointSize * pixelsPerMm * mmPerInch / deviceDpi);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace report
