/*
 * Collects the ODBC calls that statement code makes directly. It turns a failed call's diagnostic
 * records into a DatabaseError, prepares text as UTF-16, describes a result column, allocates a
 * statement handle on a connection's SQLHDBC, and maps a ValueKind to its ODBC C type. The
 * throwing helpers go through checkStatement, which lets SQL_NO_DATA pass as success.
 */
#include "data/OdbcCalls.h"

#include "data/ClosedMonth.h"
#include "data/OdbcConnection.h"
#include "data/DatabaseError.h"

#include <QStringList>

#include <sqlext.h>
#include <string>

DatabaseError odbcError(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QStringList messages;
    QString firstState;
    // Reads diagnostic records from 1 upward until SQLGetDiagRecW stops succeeding; every message
    // is kept, but only the first record's SQLSTATE.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR text[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, text,
                                           SQLSMALLINT(std::size(text)), &length);
        if (!SQL_SUCCEEDED(r))
            break;
        if (firstState.isEmpty())
            firstState = QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
        // length is the message's full length, which can exceed the buffer; capping it at 2047
        // takes only what was actually written.
        messages << QString::fromUtf16(reinterpret_cast<const char16_t *>(text),
                                       std::min<qsizetype>(length, qsizetype(std::size(text)) - 1));
    }
    // Without any record there is no driver text, so a fixed message is used and the state stays
    // empty.
    if (messages.isEmpty())
        return DatabaseError(QStringLiteral("Ошибка драйвера ODBC"), firstState);
    // Every path that writes into a closed month meets the same refusal; the user reads it in
    // the program's words.
    if (firstState == QLatin1String(ClosedMonthState))
        return DatabaseError(closedMonthMessageFor(messages.join(u'\n')), firstState);
    return DatabaseError(messages.join(u'\n'), firstState);
}

void checkStatement(SQLRETURN result, SQLHSTMT statement)
{
    if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
        throw odbcError(SQL_HANDLE_STMT, statement);
}

void prepareStatement(SQLHSTMT statement, const QString &sql)
{
    // Copying into a u16string gives SQLPrepareW the non-const buffer it takes; the length is
    // passed explicitly, so no terminator is relied on.
    std::u16string text(reinterpret_cast<const char16_t *>(sql.utf16()), size_t(sql.size()));
    checkStatement(SQLPrepareW(statement, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size())),
                   statement);
}

ColumnDescription describeColumn(SQLHSTMT statement, SQLUSMALLINT column)
{
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0;
    ColumnDescription description;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    checkStatement(SQLDescribeColW(statement, column, name, SQLSMALLINT(std::size(name)), &nameLength,
                                   &description.type, &description.size, &digits, &nullable),
                   statement);
    // nameLength is capped at 255 for the same reason the message length is capped in odbcError.
    description.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name),
                                          std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
    return description;
}

SQLHSTMT allocateStatement(OdbcConnection &connection)
{
    const auto dbc = static_cast<SQLHDBC>(connection.odbcHandle());
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement)))
        throw odbcError(SQL_HANDLE_DBC, dbc);
    return statement;
}

SQLSMALLINT odbcCTypeOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer:
        return SQL_C_SBIGINT;
    case ValueKind::Real:
        return SQL_C_DOUBLE;
    case ValueKind::Exact:
        return SQL_C_CHAR;
    case ValueKind::Text:
        return SQL_C_WCHAR;
    case ValueKind::Date:
        return SQL_C_TYPE_DATE;
    case ValueKind::Timestamp:
        return SQL_C_TYPE_TIMESTAMP;
    }
    // Reached only for a value outside the listed enumerators; such a value is treated as wide
    // text.
    return SQL_C_WCHAR;
}
