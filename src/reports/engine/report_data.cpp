/*
 * Holds the rows as given and answers lookups. A field name is turned into a column index once,
 * then value() reads cells by row and index, returning an invalid QVariant for any index out of
 * range instead of failing.
 */
#include "reports/engine/report_data.h"

namespace report {

ReportData::ReportData(QStringList fieldNames, QVector<QVector<QVariant>> rows)
    : m_fieldNames(std::move(fieldNames))
    , m_rows(std::move(rows))
{}

int ReportData::fieldIndex(const QString &name) const
{
    // Section -1 keeps only what follows the last dot, so "Query.fio" gives "fio" and a name
    // without a dot stays whole.
    const QString unqualified = name.section(QLatin1Char('.'), -1).trimmed();
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // When two field names differ only in case, the first one listed wins.
        if (m_fieldNames.at(i).compare(unqualified, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ReportData::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVector<QVariant> &cells = m_rows.at(row);
    // A row with fewer cells than fields reads its missing cells as empty.
    return field >= 0 && field < cells.size() ? cells.at(field) : QVariant();
}

}  // namespace report
