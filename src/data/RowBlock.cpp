/*
 * Copies rows through ODBC in blocks. RowBlockReader runs a query once and fills column-wise
 * arrays of up to m_blockRows values on each fetch. BlockInserter sends a chosen run of those rows
 * as one multi-row insert. It binds its parameters straight to the reader's buffers and
 * indicators, so rows are not copied in between, and insert must run before the next fetch
 * overwrites them. Column types come from the caller's ValueKind list, which must match the
 * query's columns one for one, and driver errors become DatabaseError with the driver's diagnostic
 * text.
 */
#include "data/RowBlock.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <sql.h>
#include <sqlext.h>

// The driver writes a SQLULEN through the pointer to m_fetched, so the unsigned long it is read as
// must have that size.
static_assert(sizeof(unsigned long) == sizeof(SQLULEN), "the fetched row count is the driver's SQLULEN");

namespace {

// Longest text a column carries; a longer value is refused rather than cut.
constexpr SQLULEN MaxTextCharacters = 8190;
// Room for an exact number's decimal text: sign, 38 digits, point and terminator.
constexpr SQLLEN ExactBytes = 48;

QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    // Diagnostic records are numbered from 1. The loop reads them until SQLGetDiagRecW stops
    // succeeding past the last one, then joins them by line, with a fixed message when there were
    // none.
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR text[2048] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, record, state, &nativeError, text,
                                          SQLSMALLINT(std::size(text)), &length)))
            break;
        // length is the message's full length, which can exceed the buffer, so only the 2047 units
        // actually stored before the terminator are read.
        messages << QString::fromUtf16(reinterpret_cast<const char16_t *>(text),
                                       std::min<qsizetype>(length, qsizetype(std::size(text)) - 1));
    }
    return messages.isEmpty() ? QStringLiteral("Ошибка драйвера ODBC") : messages.join(u'\n');
}

void check(SQLRETURN result, SQLHSTMT statement)
{
    // SQL_NO_DATA does not count as failure: an execute that touches no rows can return it, and
    // fetch tests for it itself.
    if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
        throw DatabaseError(diagnostics(SQL_HANDLE_STMT, statement));
}

SQLHSTMT newStatement(Connection &connection)
{
    const auto dbc = static_cast<SQLHDBC>(connection.odbcHandle());
    SQLHSTMT statement = SQL_NULL_HSTMT;
    // No statement handle exists yet, so the error text comes from the connection handle.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement)))
        throw DatabaseError(diagnostics(SQL_HANDLE_DBC, dbc));
    return statement;
}

void prepare(SQLHSTMT statement, const QString &sql)
{
    // SQLPrepareW takes a non-const pointer, so the text is copied into a buffer of its own.
    std::u16string text(reinterpret_cast<const char16_t *>(sql.utf16()), size_t(sql.size()));
    check(SQLPrepareW(statement, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size())), statement);
}

struct Types
{
    SQLSMALLINT c;
    SQLSMALLINT sql;
};

// The C type describes the bound buffer, and the SQL type describes the parameter that
// BlockInserter sends. Exact values travel as decimal text marked SQL_NUMERIC, so no digits are
// lost to a double.
Types typesOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer:
        return {SQL_C_SBIGINT, SQL_BIGINT};
    case ValueKind::Real:
        return {SQL_C_DOUBLE, SQL_DOUBLE};
    case ValueKind::Exact:
        return {SQL_C_CHAR, SQL_NUMERIC};
    case ValueKind::Text:
        return {SQL_C_WCHAR, SQL_WVARCHAR};
    case ValueKind::Date:
        return {SQL_C_TYPE_DATE, SQL_TYPE_DATE};
    case ValueKind::Timestamp:
        return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP};
    }
    // Reached only for a value outside the enumerators, which is then handled as text.
    return {SQL_C_WCHAR, SQL_WVARCHAR};
}

}  // namespace

// Values are bound column-wise: row r's value starts at r * width in buffer, and indicators[r]
// holds its length in bytes or SQL_NULL_DATA.
struct RowBlockReader::Column
{
    QString name;
    ValueKind kind;
    SQLLEN width = 0;  // bytes of one value
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;

    const char *at(int row) const { return buffer.data() + row * width; }
    bool isNull(int row) const { return indicators[size_t(row)] == SQL_NULL_DATA; }
};

RowBlockReader::RowBlockReader(Connection &connection, const QString &sql, const QVector<ValueKind> &kinds,
                               int blockRows)
    : m_statement(newStatement(connection))
    , m_blockRows(blockRows)
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    try {
        // The block size is set before execution, and each SQLFetch then fills up to that many
        // rows.
        check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(blockRows)), 0),
              statement);
        // A driver may offer a smaller block than asked for; it says which.
        SQLULEN granted = 0;
        check(SQLGetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr), statement);
        // A granted size of 0 is taken as 1, so buffers are never sized for zero rows.
        m_blockRows = int(std::max<SQLULEN>(granted, 1));
        // The driver writes each fetch's row count into m_fetched, where fetch reads it.
        check(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0), statement);
        prepare(statement, sql);
        SQLSMALLINT count = 0;
        check(SQLExecute(statement), statement);
        check(SQLNumResultCols(statement, &count), statement);
        // The query runs here, in the constructor, and its column count must equal the number of
        // kinds given.
        if (count != kinds.size())
            throw DatabaseError(QStringLiteral("Источник вернул %1 столбцов вместо %2").arg(count).arg(kinds.size()));
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            SQLWCHAR name[256] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            check(SQLDescribeColW(statement, i, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size, &digits,
                                  &nullable),
                  statement);
            Column column;
            column.name =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(name), std::min<qsizetype>(nameLength, 255));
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
                // The declared size is clamped to between 255 and 8190 characters, plus one for
                // the terminator. Example with a 2-byte SQLWCHAR: a column of declared size 40
                // gets (255 + 1) * 2 = 512 bytes per row, and a column of size 100000 gets 8191
                // units.
                column.width = SQLLEN((std::clamp<SQLULEN>(size, 255, MaxTextCharacters) + 1) * sizeof(SQLWCHAR));
                break;
            case ValueKind::Date:
                column.width = sizeof(DATE_STRUCT);
                break;
            case ValueKind::Timestamp:
                column.width = sizeof(TIMESTAMP_STRUCT);
                break;
            }
            // Each buffer holds a whole block, so a wide text column costs width times m_blockRows
            // bytes.
            column.buffer.assign(size_t(column.width) * size_t(m_blockRows), 0);
            column.indicators.assign(size_t(m_blockRows), 0);
            m_columns.push_back(std::move(column));
        }
        // Binding waits until m_columns is complete, so every address handed to the driver belongs
        // to a Column in its final place.
        for (int i = 0; i < m_columns.size(); ++i) {
            Column &column = m_columns[i];
            check(SQLBindCol(statement, SQLUSMALLINT(i + 1), typesOf(column.kind).c, column.buffer.data(), column.width,
                             column.indicators.data()),
                  statement);
        }
    } catch (...) {
        // A constructor that throws runs no destructor, so the handle is freed here.
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        throw;
    }
}

RowBlockReader::~RowBlockReader()
{
    SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_statement));
}

int RowBlockReader::fetch()
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    // A driver that fills no row count may also have ignored the block size: the result is read
    // again from its start a row at a time, before any row of it was handed out.
    constexpr SQLULEN Unreported = ~SQLULEN(0);
    // The count is reset before every fetch, so a driver that writes no count leaves this sentinel
    // in place.
    m_fetched = Unreported;
    SQLRETURN r = SQLFetch(statement);
    if (SQL_SUCCEEDED(r) && m_fetched == Unreported && m_blockRows > 1 && !m_started) {
        // The cursor is closed, the block drops to one row and the query runs again. This happens
        // only before any row was handed out, so no row is repeated or lost.
        SQLFreeStmt(statement, SQL_CLOSE);
        check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0),
              statement);
        m_blockRows = 1;
        check(SQLExecute(statement), statement);
        r = SQLFetch(statement);
    }
    m_started = true;
    if (r == SQL_NO_DATA)
        return 0;
    check(r, statement);
    // After the switch to single rows, a missing count means the one row fetched; while blocks are
    // still in use, the count cannot be known.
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
            // The indicator holds the value's full length, and at or beyond the width the
            // terminator did not fit, so the value was cut. Example: a 512-byte text buffer holds
            // 255 characters, so a 300-character value reports 600 bytes and is refused with 255
            // as the limit. SQL_NO_TOTAL, an unknown length, is refused in the same way.
            if (length == SQL_NO_TOTAL || length >= column.width)
                throw DatabaseError(
                    QStringLiteral("Значение столбца %1 длиннее %2 знаков")
                        .arg(column.name)
                        .arg(column.width / (column.kind == ValueKind::Text ? SQLLEN(sizeof(SQLWCHAR)) : 1) - 1));
        }
    }
    return rows;
}

int RowBlockReader::columnCount() const
{
    return int(m_columns.size());
}

QVariant RowBlockReader::value(int row, int column) const
{
    const Column &c = m_columns.at(column);
    // row must be below the count the last fetch returned; rows beyond it hold an earlier block's
    // values or zeros.
    if (c.isNull(row))
        return {};
    const char *data = c.at(row);
    switch (c.kind) {
    case ValueKind::Integer:
        return qlonglong(*reinterpret_cast<const SQLBIGINT *>(data));
    case ValueKind::Real:
        return *reinterpret_cast<const SQLDOUBLE *>(data);
    case ValueKind::Exact:
        // Exact values come back as the driver's decimal text, as many bytes long as the indicator
        // says.
        return QString::fromLatin1(data, qsizetype(c.indicators[size_t(row)]));
    case ValueKind::Text:
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data),
                                  qsizetype(c.indicators[size_t(row)]) / qsizetype(sizeof(SQLWCHAR)));
    case ValueKind::Date: {
        const auto &d = *reinterpret_cast<const DATE_STRUCT *>(data);
        return QDate(d.year, d.month, d.day);
    }
    case ValueKind::Timestamp: {
        const auto &t = *reinterpret_cast<const TIMESTAMP_STRUCT *>(data);
        // fraction is in nanoseconds, and dividing by 1,000,000 keeps milliseconds: 123456789
        // becomes 123 and the rest is dropped.
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
    }
    }
    return {};
}

// One insert statement prepared for a fixed number of rows; its handle is freed along with it.
struct BlockInserter::Prepared
{
    int count = 0;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ~Prepared() { SQLFreeHandle(SQL_HANDLE_STMT, statement); }
};

BlockInserter::BlockInserter(Connection &connection, const QString &table, const QStringList &columns,
                             const QStringList &placeholders)
    : m_connection(connection)
    , m_table(table)
    , m_columns(columns)
    , m_placeholders(placeholders)
{}

BlockInserter::~BlockInserter() = default;

BlockInserter::Prepared &BlockInserter::preparedFor(int count)
{
    for (const auto &prepared : m_prepared) {
        if (prepared->count == count)
            return *prepared;
    }
    // A full block, the last short one and single rows are all an import needs at once.
    if (m_prepared.size() >= 3)
        m_prepared.erase(m_prepared.begin());
    auto prepared = std::make_unique<Prepared>();
    prepared->count = count;
    prepared->statement = newStatement(m_connection);
    const QString row = QLatin1Char('(') + m_placeholders.join(u',') + QLatin1Char(')');
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(m_table, m_columns.join(u','));
    sql.reserve(sql.size() + count * (row.size() + 1));
    // Example: columns a,b with placeholders "?","?" and count 2 give "insert into t (a,b) values
    // (?,?),(?,?)".
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += row;
    }
    prepare(prepared->statement, sql);
    m_prepared.push_back(std::move(prepared));
    return *m_prepared.back();
}

void BlockInserter::insert(const RowBlockReader &rows, int first, int count)
{
    // The reader's columns are bound in order onto the inserter's column list, so the two counts
    // must match.
    if (rows.columnCount() != m_columns.size())
        throw DatabaseError(QStringLiteral("Число столбцов источника и %1 не совпадает").arg(m_table));
    const SQLHSTMT statement = preparedFor(count).statement;
    // The cached statement may still be bound to rows from an earlier call, so those bindings are
    // dropped before new ones are set.
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
    // Parameters are numbered across rows: with 3 columns, row first's values take 1 to 3 and the
    // next row's take 4 to 6.
    SQLUSMALLINT position = 1;
    for (int row = first; row < first + count; ++row) {
        for (const RowBlockReader::Column &column : rows.m_columns) {
            const Types types = typesOf(column.kind);
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            switch (column.kind) {
            case ValueKind::Exact:
                // Sizes on the SQL side are up to 46 digits for decimal text, the text length
                // without its terminator, 10 characters for a date, and 26 characters with 6
                // fractional digits for a timestamp.
                size = ExactBytes - 2;
                break;
            case ValueKind::Text:
                size = SQLULEN(column.width) / sizeof(SQLWCHAR) - 1;
                break;
            case ValueKind::Date:
                size = 10;
                break;
            case ValueKind::Timestamp:
                size = 26;
                digits = 6;
                break;
            default:
                break;
            }
            // The driver only reads input parameters, so the reader's const buffers are bound as
            // they are. The reader's indicator passes the length it read, or the null, straight
            // on.
            auto *data = const_cast<char *>(column.at(row));
            auto *indicator = const_cast<SQLLEN *>(&column.indicators[size_t(row)]);
            check(SQLBindParameter(statement, position++, SQL_PARAM_INPUT, types.c, types.sql, size, digits, data,
                                   column.width, indicator),
                  statement);
        }
    }
    // The insert runs at once, while the reader's buffers still hold the bound rows.
    check(SQLExecute(statement), statement);
}
