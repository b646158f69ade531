/*
 * Reads a cursor block by block: each fetch runs the prepared fetch statement with no values, and
 * the cell readers look into the result of that last run.
 */
#include "data/CursorBlockReader.h"

#include "data/Connection.h"
#include "data/PreparedStatement.h"

CursorBlockReader::CursorBlockReader(Connection &connection, const QString &fetchSql)
    : m_fetch(connection.prepared(fetchSql))
{}

int CursorBlockReader::fetch()
{
    m_fetch.executeTexts({});
    return m_fetch.rowCount();
}

int CursorBlockReader::columnCount() const
{
    return m_fetch.columnCount();
}

QVariant CursorBlockReader::value(int row, int column) const
{
    bool isNull = false;
    const QByteArray value = text(row, column, isNull);
    // A null cell becomes a null QVariant of string type rather than an invalid one, so callers
    // still see a string column.
    return isNull ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(value));
}

QByteArray CursorBlockReader::text(int row, int column, bool &isNull) const
{
    int length = 0;
    const char *cell = m_fetch.cellText(row, column, length);
    isNull = cell == nullptr;
    return isNull ? QByteArray() : QByteArray(cell, length);
}
