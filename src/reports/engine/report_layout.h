#pragma once

#include "reports/engine/page_setup.h"
#include "reports/engine/report_band.h"

#include <QString>
#include <QVector>

namespace report {

// A whole report design: the paper and the bands. The data is given
// separately when the report is generated.
struct ReportLayout
{
    PageSetup page;
    QVector<Band> bands;

    ReportLayout &add(const Band &band);
    // Sets the text of every label with this name; false when there is none.
    bool setLabelText(const QString &name, const QString &text);
};

}  // namespace report
