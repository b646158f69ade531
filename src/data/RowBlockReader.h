#pragma once

#include <QByteArray>
#include <QVariant>

// Rows of a source read a block at a time, each block ready to be written as the values of an
// insert (BlockInserter) into the program's database.
class RowBlockReader
{
public:
    virtual ~RowBlockReader() = default;

    // Reads the next block; returns its number of rows, 0 at the end. Throws DatabaseError.
    virtual int fetch() = 0;
    virtual int columnCount() const = 0;
    // One value of the current block, for messages.
    virtual QVariant value(int row, int column) const = 0;
    // A value of the current block in the text form the server reads; `isNull` is set for a null.
    virtual QByteArray text(int row, int column, bool &isNull) const = 0;
};
