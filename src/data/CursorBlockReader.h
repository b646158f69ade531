#pragma once

#include "data/RowBlockReader.h"

#include <QString>

class Connection;
class PreparedStatement;

// Rows of a server cursor on the program's own connection, a block a "fetch" statement, each
// value as the server wrote it: they go back to the server as text unchanged.
class CursorBlockReader : public RowBlockReader
{
public:
    // `fetchSql` fetches the next block of an open cursor, such as "fetch forward 500 from c".
    CursorBlockReader(Connection &connection, const QString &fetchSql);

    int fetch() override;
    int columnCount() const override;
    QVariant value(int row, int column) const override;
    QByteArray text(int row, int column, bool &isNull) const override;

private:
    PreparedStatement &m_fetch;
};
