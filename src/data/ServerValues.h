#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <vector>

// Values as the server reads and writes them in text form, for statements prepared through the
// server's own client library.

// A value bound to a statement; `isNull` tells a null apart from an empty text. Dates are ISO,
// times carry milliseconds, numbers are written exactly as they round-trip. Throws
// DatabaseError for a text holding the character 0, which no server text can.
QByteArray parameterText(const QVariant &value, bool &isNull);

// Values bound to one run of a statement: their texts, and for each the pointer the client
// library takes, null for a null. Throws as parameterText does.
struct BoundValues
{
    explicit BoundValues(const QVector<QVariant> &values);
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
};

// How a result column's values are read, by the server's type of the column.
enum class CellKind { Integer, BigInteger, Real, Boolean, Date, Timestamp, Time, Text };
CellKind cellKindOf(unsigned int typeOid);

// One value of a result; a null is a null QVariant of the column's type, an empty text a null
// QString, as they always were read.
QVariant cellValue(CellKind kind, const char *text, int length);
QVariant nullCell(CellKind kind);
