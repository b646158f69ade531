/*
 * Keeps each query's whole result on the client and shows it through an index list. Opening closes
 * the datasets, runs their statements together through the Statement base and hands each its own
 * result. Each dataset copies the field names and all rows, marks itself open and rebuilds the
 * filter. The filter keeps `m_visible`, which lists the indexes of the passing rows in `m_rows`.
 * Every read by record number and the current record go through that list, so they count only the
 * rows that pass.
 */
#include "data/Dataset.h"

#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"

#include <algorithm>
#include <utility>

Dataset::Dataset(const QString &name, DataModule &module, QObject *parent)
    : QObject(parent)
    , Statement(name, module)
{
    setObjectName(name);
}

void Dataset::open()
{
    openTogether({this});
}

void Dataset::openTogether(const QList<Dataset *> &datasets)
{
    for (Dataset *dataset : datasets)
        dataset->close();
    try {
        readTogether(datasets);
    } catch (const DatabaseError &error) {
        // Reads outside a transaction change nothing: they are tried once more on a new connection.
        if (!error.isConnectionLost() || datasets.front()->inTransaction())
            throw;
        readTogether(datasets);
    }
}

void Dataset::readTogether(const QList<Dataset *> &datasets)
{
    const std::vector<PreparedStatement *> ran = runTogether(QList<Statement *>(datasets.cbegin(), datasets.cend()));
    for (qsizetype i = 0; i < datasets.size(); ++i)
        datasets.at(i)->take(*ran[size_t(i)]);
}

void Dataset::take(PreparedStatement &statement)
{
    QStringList fields;
    QVector<Row> rows;
    try {
        fields = statement.fieldNames();
        rows = statement.fetchAll();
    } catch (const DatabaseError &error) {
        // The result is closed on the failing path as well, before `failed` is called, so the
        // statement is not left holding a half-read result.
        statement.closeResult();
        failed(error);
    }
    statement.closeResult();
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_open = true;
    applyFilter();
}

void Dataset::close()
{
    // A dataset that is already closed and empty emits no signals.
    if (!m_open && m_rows.isEmpty())
        return;
    m_open = false;
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    emit rowsReset();
    emit currentChanged(m_current);
}

QVector<Dataset::Row> Dataset::takeRows()
{
    QVector<Row> shown;
    // When every row passes, the whole vector is moved at once; otherwise only the passing rows
    // are moved, in order. For example, with five rows and a filter that passes rows 1 and 3,
    // those two come out and the rest are dropped by close().
    if (m_visible.size() == m_rows.size()) {
        shown = std::move(m_rows);
    } else {
        shown.reserve(m_visible.size());
        for (const int index : std::as_const(m_visible))
            shown.push_back(std::move(m_rows[index]));
    }
    close();
    return shown;
}

void Dataset::reopen()
{
    close();
    open();
}

int Dataset::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // The first field whose name matches without regard to case wins.
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Dataset::requiredField(const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: нет поля «%2»").arg(name(), field));
    return column;
}

QVariant Dataset::value(int index, const QString &field) const
{
    // A closed dataset gives null even for a field it lacks. The field is checked before the
    // record number, so a missing field throws even when the record number is out of range.
    if (!m_open)
        return {};
    const int column = requiredField(field);
    if (index < 0 || index >= recordCount())
        return {};
    return row(index).at(column);
}

QVariant Dataset::firstValue() const
{
    if (m_visible.isEmpty() || m_fields.isEmpty())
        return {};
    return row(0).at(0);
}

void Dataset::setCurrentIndex(int index)
{
    // The index is held inside the shown records: with three shown, 7 becomes 2 and -5 becomes 0;
    // with none shown, any index gives -1.
    const int bounded = m_visible.isEmpty() ? -1 : std::clamp(index, 0, int(m_visible.size()) - 1);
    if (bounded == m_current)
        return;
    m_current = bounded;
    emit currentChanged(m_current);
}

QVariant Dataset::value(const QString &field) const
{
    return value(m_current, field);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    for (int index = 0; index < recordCount(); ++index) {
        // Compares as QVariant over the shown records only, so the result depends on the filter.
        if (this->value(index, field) == value) {
            setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    applyFilter();
}

void Dataset::applyFilter()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_filter || m_filter(*this, m_rows.at(i)))
            m_visible.push_back(i);
    }
    // Every refilter, including the one after each open, moves the current record back to the
    // first shown row and emits both signals, even if nothing changed.
    m_current = m_visible.isEmpty() ? -1 : 0;
    emit rowsReset();
    emit currentChanged(m_current);
}
