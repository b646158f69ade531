/*
 * Reads a query's result from an ODBC statement in blocks of rows, with each column bound to its
 * own buffer of typed values and a parallel array of length indicators. The constructor settles
 * the row-array size with the driver, prepares and runs the statement, checks the column count
 * against the expected kinds and binds every column. fetch() then fills the buffers and returns
 * the number of rows in the block, and value() and text() decode one cell of that block as a
 * QVariant or as bytes. The statement handle is freed by the destructor, or by the constructor
 * itself when construction fails.
 */
#include "data/OdbcBlockReader.h"

#include "data/OdbcConnection.h"
#include "data/DatabaseError.h"
#include "data/OdbcCalls.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <sql.h>
#include <sqlext.h>

// The header declares m_fetched as unsigned long, but the driver writes a SQLULEN through its
// address, so the two types must have the same size.
static_assert(sizeof(unsigned long) == sizeof(SQLULEN), "the fetched row count is the driver's SQLULEN");

namespace {

// Longest text a column carries; a longer value is refused rather than cut.
constexpr SQLULEN MaxTextCharacters = 8190;
// Room for an exact number's decimal text: sign, 38 digits, point and terminator.
constexpr SQLLEN ExactBytes = 48;

}  // namespace

// buffer holds m_blockRows values of width bytes each, with row r at offset r * width. indicators
// holds, for each row, the byte length the driver reported or SQL_NULL_DATA.
struct OdbcBlockReader::Column
{
    QString name;
    ValueKind kind;
    SQLLEN width = 0;  // bytes of one value
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;

    const char *at(int row) const { return buffer.data() + row * width; }
    bool isNull(int row) const { return indicators[size_t(row)] == SQL_NULL_DATA; }
};

OdbcBlockReader::OdbcBlockReader(OdbcConnection &connection, const QString &sql, const QVector<ValueKind> &kinds,
                                 int blockRows)
    : m_statement(allocateStatement(connection))
    , m_blockRows(blockRows)
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    try {
        // A driver may offer a smaller block than asked for, or none; it says which. One that
        // keeps no row count is found out by fetch().
        SQLULEN granted = 1;
        // If setting the size fails, granted stays 1. If it succeeds but cannot be read back, the
        // requested size is assumed. Otherwise the driver's own figure is used, and the max below
        // turns a zero into 1.
        if (SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                         reinterpret_cast<SQLPOINTER>(SQLULEN(blockRows)), 0)) &&
            !SQL_SUCCEEDED(SQLGetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr)))
            granted = SQLULEN(blockRows);
        m_blockRows = int(std::max<SQLULEN>(granted, 1));
        // On every fetch the driver writes the count of rows read into m_fetched, so that member's
        // address must stay valid for the statement's whole life.
        SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
        prepareStatement(statement, sql);
        SQLSMALLINT count = 0;
        checkStatement(SQLExecute(statement), statement);
        checkStatement(SQLNumResultCols(statement, &count), statement);
        // The kinds decide how each column is bound, so a count mismatch is refused before
        // anything is bound.
        if (count != kinds.size())
            throw DatabaseError(QStringLiteral("Источник вернул %1 столбцов вместо %2").arg(count).arg(kinds.size()));
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            const ColumnDescription description = describeColumn(statement, i);
            Column column;
            column.name = description.name;
            column.kind = kinds.at(i - 1);
            switch (column.kind) {
            case ValueKind::Integer:
                column.width = sizeof(SQLBIGINT);
                break;
            case ValueKind::Real:
                column.width = sizeof(SQLDOUBLE);
                break;
            case ValueKind::Exact:
                column.width = ExactBytes;
                break;
            case ValueKind::Text:
                // The described size is clamped to 255..8190 characters, and one terminator is
                // added. Example with a 2-byte SQLWCHAR: a column described as 40 characters gets
                // (255 + 1) * 2 = 512 bytes.
                column.width =
                    SQLLEN((std::clamp<SQLULEN>(description.size, 255, MaxTextCharacters) + 1) * sizeof(SQLWCHAR));
                break;
            case ValueKind::Date:
                column.width = sizeof(DATE_STRUCT);
                break;
            case ValueKind::Timestamp:
                column.width = sizeof(TIMESTAMP_STRUCT);
                break;
            }
            column.buffer.assign(size_t(column.width) * size_t(m_blockRows), 0);
            column.indicators.assign(size_t(m_blockRows), 0);
            m_columns.push_back(std::move(column));
        }
        // Columns are bound only after m_columns is complete, so the addresses handed to the
        // driver are those of the final elements.
        for (int i = 0; i < m_columns.size(); ++i) {
            Column &column = m_columns[i];
            checkStatement(SQLBindCol(statement, SQLUSMALLINT(i + 1), odbcCTypeOf(column.kind), column.buffer.data(),
                                      column.width, column.indicators.data()),
                           statement);
        }
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the handle is freed here
        // before the error is rethrown.
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        throw;
    }
}

OdbcBlockReader::~OdbcBlockReader()
{
    SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_statement));
}

int OdbcBlockReader::fetch()
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    // A driver that fills no row count may also have ignored the block size: the result is read
    // again from its start a row at a time, before any row of it was handed out.
    constexpr SQLULEN Unreported = ~SQLULEN(0);
    // An all-ones sentinel is set before each fetch. If it is unchanged after a successful fetch,
    // the driver wrote no row count.
    m_fetched = Unreported;
    SQLRETURN r = SQLFetch(statement);
    // This fallback applies only on the very first fetch. It closes the cursor, drops to one row
    // per fetch, runs the statement again and reads its first row, so no row is lost or repeated.
    // A later missing count with blocks larger than one throws below.
    if (SQL_SUCCEEDED(r) && m_fetched == Unreported && m_blockRows > 1 && !m_started) {
        SQLFreeStmt(statement, SQL_CLOSE);
        checkStatement(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0),
                       statement);
        m_blockRows = 1;
        checkStatement(SQLExecute(statement), statement);
        r = SQLFetch(statement);
    }
    m_started = true;
    if (r == SQL_NO_DATA)
        return 0;
    checkStatement(r, statement);
    // In single-row mode, a missing count means one row.
    if (m_fetched == Unreported) {
        if (m_blockRows > 1)
            throw DatabaseError(QStringLiteral("Драйвер источника не сообщает, сколько строк прочитано"));
        m_fetched = 1;
    }
    const int rows = int(m_fetched);
    // A text cut to fit its buffer would be stored changed: refuse it instead.
    for (const Column &column : std::as_const(m_columns)) {
        if (column.kind != ValueKind::Text && column.kind != ValueKind::Exact)
            continue;
        for (int row = 0; row < rows; ++row) {
            const SQLLEN length = column.indicators[size_t(row)];
            // The indicator is the value's full byte length without its terminator. A length equal
            // to or above the width means the value plus its terminator did not fit. Example for
            // Exact, width 48: 47 characters fit, 48 are refused. SQL_NO_TOTAL, an unknown length,
            // is refused as well.
            if (length == SQL_NO_TOTAL || length >= column.width)
                throw DatabaseError(
                    QStringLiteral("Значение столбца %1 длиннее %2 знаков")
                        .arg(column.name)
                        .arg(column.width / (column.kind == ValueKind::Text ? SQLLEN(sizeof(SQLWCHAR)) : 1) - 1));
        }
    }
    return rows;
}

int OdbcBlockReader::columnCount() const
{
    return int(m_columns.size());
}

QVariant OdbcBlockReader::value(int row, int column) const
{
    // row counts from the start of the current block and must be below the count the last fetch()
    // returned.
    const Column &c = m_columns.at(column);
    if (c.isNull(row))
        return {};
    const char *data = c.at(row);
    switch (c.kind) {
    case ValueKind::Integer:
        return qlonglong(*reinterpret_cast<const SQLBIGINT *>(data));
    case ValueKind::Real:
        return *reinterpret_cast<const SQLDOUBLE *>(data);
    case ValueKind::Exact:
        // Exact values arrive as SQL_C_CHAR decimal text and are returned as that text of
        // indicator bytes, not converted to a number.
        return QString::fromLatin1(data, qsizetype(c.indicators[size_t(row)]));
    case ValueKind::Text:
        // The byte length divided by the size of SQLWCHAR gives the count of UTF-16 units.
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data),
                                  qsizetype(c.indicators[size_t(row)]) / qsizetype(sizeof(SQLWCHAR)));
    case ValueKind::Date: {
        const auto &d = *reinterpret_cast<const DATE_STRUCT *>(data);
        return QDate(d.year, d.month, d.day);
    }
    case ValueKind::Timestamp: {
        const auto &t = *reinterpret_cast<const TIMESTAMP_STRUCT *>(data);
        // fraction is in nanoseconds; dividing by 1000000 gives milliseconds, for example
        // 123456789 becomes 123.
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
    }
    }
    return {};
}

QByteArray OdbcBlockReader::text(int row, int column, bool &isNull) const
{
    const Column &c = m_columns.at(column);
    isNull = c.isNull(row);
    if (isNull)
        return {};
    const char *data = c.at(row);
    switch (c.kind) {
    case ValueKind::Integer:
        return QByteArray::number(qlonglong(*reinterpret_cast<const SQLBIGINT *>(data)));
    case ValueKind::Real:
        // FloatingPointShortest gives the shortest text that reads back as the same double.
        return QByteArray::number(*reinterpret_cast<const SQLDOUBLE *>(data), 'g', QLocale::FloatingPointShortest);
    case ValueKind::Exact:
        return QByteArray(data, qsizetype(c.indicators[size_t(row)]));
    case ValueKind::Text:
        return QStringView(reinterpret_cast<const char16_t *>(data),
                           qsizetype(c.indicators[size_t(row)]) / qsizetype(sizeof(SQLWCHAR)))
            .toUtf8();
    case ValueKind::Date: {
        const auto &d = *reinterpret_cast<const DATE_STRUCT *>(data);
        // Produces zero-padded year-month-day text, four digits for the year and two each for
        // month and day.
        return QString::asprintf("%04d-%02u-%02u", d.year, d.month, d.day).toLatin1();
    }
    case ValueKind::Timestamp: {
        const auto &t = *reinterpret_cast<const TIMESTAMP_STRUCT *>(data);
        // fraction / 1000 gives microseconds in six digits: 123456789 ns becomes ".123456".
        return QString::asprintf("%04d-%02u-%02u %02u:%02u:%02u.%06u", t.year, t.month, t.day, t.hour, t.minute,
                                 t.second, unsigned(t.fraction / 1000))
            .toLatin1();
    }
    }
    return {};
}
