#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class Connection;
class RowBlockReader;

// Inserts rows of a RowBlockReader's current block into one table, many rows a statement, each
// value bound in the server's text form straight from the reader's typed buffer.
class BlockInserter
{
public:
    // `table` and `columns` come from the program's own fixed list, never from input;
    // `placeholders` give each column's "?", possibly inside an expression such as "coalesce(?, 0)".
    BlockInserter(Connection &connection, const QString &table, const QStringList &columns,
                  const QStringList &placeholders);

    // Inserts rows first … first + count − 1 of `rows` in one statement; throws DatabaseError.
    void insert(const RowBlockReader &rows, int first, int count);

private:
    const QString &statementFor(int count);

    Connection &m_connection;
    QString m_table;
    QStringList m_columns;
    QStringList m_placeholders;
    std::vector<std::pair<int, QString>> m_statements;  // by the rows they insert
};
