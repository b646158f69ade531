#pragma once

#include "data/ValueKind.h"

#include <QString>

#include <sql.h>

class OdbcConnection;
class DatabaseError;

// The calls every statement of the data layer makes on the driver directly.

// The driver's error for a failed call: the server's messages and the first SQLSTATE.
DatabaseError odbcError(SQLSMALLINT handleType, SQLHANDLE handle);
// Throws DatabaseError with the driver's messages unless the call succeeded or found no data.
void checkStatement(SQLRETURN result, SQLHSTMT statement);
// Prepares a statement's text; throws DatabaseError.
void prepareStatement(SQLHSTMT statement, const QString &sql);
// One column of a statement's result as the driver describes it.
struct ColumnDescription
{
    QString name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
};
ColumnDescription describeColumn(SQLHSTMT statement, SQLUSMALLINT column);

// A new statement handle on an open connection; throws DatabaseError.
SQLHSTMT allocateStatement(OdbcConnection &connection);

// How a value of a kind is held in the program's buffers (the ODBC C type).
SQLSMALLINT odbcCTypeOf(ValueKind kind);
