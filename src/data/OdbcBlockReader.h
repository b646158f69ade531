#pragma once

#include "data/RowBlockReader.h"
#include "data/ValueKind.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

class OdbcConnection;

// Rows read from an ODBC connection a block at a time into typed column buffers.
class OdbcBlockReader : public RowBlockReader
{
public:
    // Runs `sql` on `connection` and reads its result `blockRows` rows at a time; the columns
    // are read as `kinds` in order.
    OdbcBlockReader(OdbcConnection &connection, const QString &sql, const QVector<ValueKind> &kinds, int blockRows);
    ~OdbcBlockReader() override;
    OdbcBlockReader(const OdbcBlockReader &) = delete;
    OdbcBlockReader &operator=(const OdbcBlockReader &) = delete;

    int fetch() override;
    int columnCount() const override;
    QVariant value(int row, int column) const override;
    // Timestamps keep their microseconds, texts become UTF-8.
    QByteArray text(int row, int column, bool &isNull) const override;

private:
    struct Column;

    void *m_statement = nullptr;
    int m_blockRows;
    QVector<Column> m_columns;
    unsigned long m_fetched = 0;  // SQLULEN, which the driver writes
    bool m_started = false;
};
