#pragma once

#include "reports/engine/rendered_report.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_layout.h"

#include <QStringList>

namespace fixtures {

// Rows shaped like the "by worker" report query: fio, nom, naimen, vid,
// color, kolvo, summa.
report::ReportData workerRows(const QVector<QVector<QVariant>> &rows);

// The "by worker" report: worker group, product-group group kept with its
// detail, colour and kind expressions, reset subtotals in the footers and
// a running grand total, page number at the foot.
report::ReportLayout workerReportLayout();

// Each band's texts as one line, "a | b | c", in print order; elements
// without text (shading, rules) are left out. page -1 takes every page.
QStringList lines(const report::RenderedReport &report, int page = -1);

}  // namespace fixtures
