/*
 * Inserts rows from a RowBlockReader in blocks, using one multi-row insert statement per block.
 * statementFor builds and caches the SQL text for each block size. insert prepares that statement
 * on the connection and passes every value as text.
 */
#include "data/BlockInserter.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"
#include "data/RowBlockReader.h"

BlockInserter::BlockInserter(Connection &connection, const QString &table, const QStringList &columns,
                             const QStringList &placeholders)
    : m_connection(connection)
    , m_table(table)
    , m_columns(columns)
    , m_placeholders(placeholders)
{}

const QString &BlockInserter::statementFor(int count)
{
    for (const auto &[rows, sql] : m_statements) {
        if (rows == count)
            return sql;
    }
    const QString row = QLatin1Char('(') + m_placeholders.join(u',') + QLatin1Char(')');
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(m_table, m_columns.join(u','));
    sql.reserve(sql.size() + count * (row.size() + 1));
    // Example: columns a,b and count 3 give "insert into T (a,b) values (P),(P),(P)", where P is
    // the placeholders joined by commas.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += row;
    }
    return m_statements.emplace_back(count, std::move(sql)).second;
}

void BlockInserter::insert(const RowBlockReader &rows, int first, int count)
{
    if (rows.columnCount() != m_columns.size())
        throw DatabaseError(QStringLiteral("Число столбцов источника и %1 не совпадает").arg(m_table));
    PreparedStatement &statement = m_connection.prepared(statementFor(count));
    std::vector<QByteArray> texts;
    // Reserved to the exact count so emplace_back never reallocates, which keeps the constData
    // pointers stored in values valid.
    texts.reserve(size_t(count) * size_t(rows.columnCount()));
    std::vector<const char *> values;
    values.reserve(texts.capacity());
    for (int row = first; row < first + count; ++row) {
        for (int column = 0; column < rows.columnCount(); ++column) {
            bool isNull = false;
            const QByteArray &text = texts.emplace_back(rows.text(row, column, isNull));
            // A null source value is passed as a null pointer rather than as text.
            values.push_back(isNull ? nullptr : text.constData());
        }
    }
    statement.executeTexts(values);
    statement.closeResult();
}
