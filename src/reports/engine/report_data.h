#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

// The rows a report prints, in the order they are printed. Numbers must come
// as numeric QVariants (int, qlonglong, double, ...): only those add up and
// take masks; strings stay text.
class ReportData
{
public:
    ReportData() = default;
    ReportData(QStringList fieldNames, QVector<QVector<QVariant>> rows);

    const QStringList &fieldNames() const { return m_fieldNames; }
    int rowCount() const { return int(m_rows.size()); }

    // Index of a field, or -1. Letter case is ignored, and a dataset prefix
    // ("t_Report.fio", "Query.fio") is dropped, as layouts name fields both ways.
    int fieldIndex(const QString &name) const;

    QVariant value(int row, int field) const;

private:
    QStringList m_fieldNames;
    QVector<QVector<QVariant>> m_rows;
};

}  // namespace report
