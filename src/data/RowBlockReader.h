#pragma once

#include "data/ValueKind.h"

#include <QString>
#include <QVariant>
#include <QVector>

class Connection;

// A block of rows read from one connection into typed column buffers, ready to be bound as the
// parameters of an insert (BlockInserter) on another or the same connection without conversion.
class RowBlockReader
{
public:
    // Runs `sql` on `connection` and reads its result `blockRows` rows at a time; the columns
    // are read as `kinds` in order. With `rerun`, a result that ends runs the statement again
    // for more rows (a server cursor's "fetch"), until it returns none.
    RowBlockReader(Connection &connection, const QString &sql, const QVector<ValueKind> &kinds, int blockRows,
                   bool rerun = false);
    ~RowBlockReader();
    RowBlockReader(const RowBlockReader &) = delete;
    RowBlockReader &operator=(const RowBlockReader &) = delete;

    // Reads the next block; returns its number of rows, 0 at the end. Throws DatabaseError.
    int fetch();
    int columnCount() const;
    // One value of the current block, for messages.
    QVariant value(int row, int column) const;

    // A value's buffer as the driver wrote it, for binding: its kind, its size in bytes, the
    // value itself and its length or null indicator (an SQLLEN).
    ValueKind kind(int column) const;
    qsizetype width(int column) const;
    void *valueBuffer(int row, int column) const;
    void *indicator(int row, int column) const;

private:
    struct Column;

    void *m_statement = nullptr;
    int m_blockRows;
    QVector<Column> m_columns;
    unsigned long m_fetched = 0;  // SQLULEN, which the driver writes
    bool m_rerun;
    bool m_started = false;
};
