#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class Connection;

// How a value is carried between two ODBC connections: each kind keeps its own typed buffer,
// so nothing passes through a regional text form and exact numbers keep every digit.
enum class ValueKind { Integer, Real, Exact, Text, Date, Timestamp };

// A block of rows read from one connection into typed column buffers, ready to be bound as the
// parameters of an insert on another (or the same) connection without any conversion.
class RowBlockReader
{
public:
    // Runs `sql` on `connection` and reads its result `blockRows` rows at a time; the columns
    // are read as `kinds` in order.
    RowBlockReader(Connection &connection, const QString &sql, const QVector<ValueKind> &kinds, int blockRows);
    ~RowBlockReader();
    RowBlockReader(const RowBlockReader &) = delete;
    RowBlockReader &operator=(const RowBlockReader &) = delete;

    // Reads the next block; returns its number of rows, 0 at the end. Throws DatabaseError.
    int fetch();
    int columnCount() const;
    // One value of the current block, for messages.
    QVariant value(int row, int column) const;

private:
    friend class BlockInserter;
    struct Column;

    void *m_statement = nullptr;
    int m_blockRows;
    QVector<Column> m_columns;
    unsigned long m_fetched = 0;  // SQLULEN, which the driver writes
    bool m_started = false;
};

// Inserts rows of a RowBlockReader's current block into one table, many rows a statement.
class BlockInserter
{
public:
    // `table` and `columns` come from the program's own fixed list, never from input;
    // `placeholders` give each column's "?", possibly inside an expression such as "coalesce(?, 0)".
    BlockInserter(Connection &connection, const QString &table, const QStringList &columns,
                  const QStringList &placeholders);
    ~BlockInserter();
    BlockInserter(const BlockInserter &) = delete;
    BlockInserter &operator=(const BlockInserter &) = delete;

    // Inserts rows first … first + count − 1 of `rows` in one statement; throws DatabaseError.
    void insert(const RowBlockReader &rows, int first, int count);

private:
    struct Prepared;
    Prepared &preparedFor(int count);

    Connection &m_connection;
    QString m_table;
    QStringList m_columns;
    QStringList m_placeholders;
    std::vector<std::unique_ptr<Prepared>> m_prepared;
};
