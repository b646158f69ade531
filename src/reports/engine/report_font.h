#pragma once

#include <QString>

namespace report {

// A font as the layout names it; the family is mapped to an installed
// face only when drawing, so layouts keep the names they were designed with.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont &) const = default;
};

}  // namespace report
