/*
 * Runs statements on a raw ODBC connection handle and reads their results as rows of QVariants.
 * prepare() sends the text and marks the columns as undescribed. execute() binds each value as a
 * parameter from storage that lives through SQLExecute. fetchAll() describes the columns once per
 * prepare, binds block buffers for each column, fetches up to 128 rows per call and converts each
 * cell by its column kind; texts too long for their buffers are read again with SQLGetData.
 * rowsAffected() and closeResult() act on the same handle after a run.
 */
#include "data/OdbcStatement.h"

#include "data/DatabaseError.h"
#include "data/OdbcCalls.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <sql.h>
#include <sqlext.h>
#include <type_traits>
#include <vector>

// Wide buffers are passed as char16_t pointers and read into QString as UTF-16, which needs the
// two types to match in size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

namespace {

// Values bound for one run; they must stay where they are until the statement has run.
struct Bound
{
    // Deques are used because emplace_back never moves earlier elements, so each parameter's data
    // and indicator address handed to the driver stays valid while later values are added.
    std::deque<QString> texts;
    std::deque<qint64> integers;
    std::deque<double> reals;
    std::deque<DATE_STRUCT> dates;
    std::deque<TIMESTAMP_STRUCT> timestamps;
    std::deque<unsigned char> bits;
    std::deque<SQLLEN> indicators;
};

void bindValue(SQLHSTMT statement, SQLUSMALLINT position, const QVariant &value, Bound &bound)
{
    // The indicator starts at 0 for fixed-size values. Texts set it to their byte length, and
    // nulls set it to SQL_NULL_DATA.
    SQLLEN &indicator = bound.indicators.emplace_back(0);
    const int type = value.metaType().id();
    const bool isNull = value.isNull();
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN size = 0;
    void *data = nullptr;
    SQLLEN bufferLength = 0;
    // The choice follows the QVariant's meta type. All integer types are sent as 64-bit C values,
    // described as SQL_INTEGER or SQL_BIGINT. Any unlisted type goes through toString() as wide
    // text.
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        cType = SQL_C_SBIGINT;
        sqlType = SQL_INTEGER;
        data = &bound.integers.emplace_back(value.toLongLong());
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        data = &bound.integers.emplace_back(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        data = &bound.reals.emplace_back(value.toDouble());
        break;
    case QMetaType::Bool:
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        data = &bound.bits.emplace_back(value.toBool() ? 1 : 0);
        break;
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        cType = SQL_C_TYPE_DATE;
        sqlType = SQL_TYPE_DATE;
        data = &bound.dates.emplace_back(
            DATE_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())});
        // 10 is the character length of a date written as yyyy-mm-dd.
        size = 10;
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        data = &bound.timestamps.emplace_back(
            TIMESTAMP_STRUCT{SQLSMALLINT(t.date().year()), SQLUSMALLINT(t.date().month()), SQLUSMALLINT(t.date().day()),
                             SQLUSMALLINT(t.time().hour()), SQLUSMALLINT(t.time().minute()),
                             SQLUSMALLINT(t.time().second()), SQLUINTEGER(t.time().msec()) * 1000000});
        // 23 is the character length of a timestamp with milliseconds, yyyy-mm-dd hh:mm:ss.fff.
        size = 23;
        break;
    }
    default: {
        const QString &text = bound.texts.emplace_back(value.toString());
        // The pointer goes into the QString kept in bound.texts; the const_cast is only because
        // the API takes a non-const pointer.
        data = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(text.utf16()));
        bufferLength = SQLLEN(text.size() * sizeof(char16_t));
        indicator = bufferLength;
        // The column size is in characters, at least 1. Example: "abc" gives a 6-byte buffer and
        // size 3, while an empty text gets size 1.
        size = SQLULEN(std::max<qsizetype>(text.size(), 1));
        break;
    }
    }
    // A null is marked after the switch, so it is still bound with the C and SQL types of its
    // QVariant's type.
    if (isNull)
        indicator = SQL_NULL_DATA;
    checkStatement(
        SQLBindParameter(statement, position, SQL_PARAM_INPUT, cType, sqlType, size, 0, data, bufferLength, &indicator),
        statement);
}

enum class Kind { Integer, BigInteger, Real, Bit, Date, Timestamp, Time, Text };

// Exact numeric types are read as Real (double), and any type not listed here as Text.
Kind kindOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return Kind::Integer;
    case SQL_BIGINT:
        return Kind::BigInteger;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return Kind::Real;
    case SQL_BIT:
        return Kind::Bit;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Kind::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Kind::Timestamp;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return Kind::Time;
    default:
        return Kind::Text;
    }
}

// Gives the type a null cell carries, so a null still reports its column's type.
QMetaType metaTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return QMetaType::fromType<int>();
    case Kind::BigInteger:
        return QMetaType::fromType<qlonglong>();
    case Kind::Real:
        return QMetaType::fromType<double>();
    case Kind::Bit:
        return QMetaType::fromType<bool>();
    case Kind::Date:
        return QMetaType::fromType<QDate>();
    case Kind::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case Kind::Time:
        return QMetaType::fromType<QTime>();
    case Kind::Text:
        return QMetaType::fromType<QString>();
    }
    return {};
}

// Rows a fetch reads at once: a day's shift list in one or two calls.
constexpr SQLULEN BlockRows = 128;
// Characters a bound text holds; a longer one is read again whole.
constexpr SQLULEN BoundTextCharacters = 255;

// Integer columns are read as 32-bit values, while BIGINT columns are read as 64-bit ones.
SQLSMALLINT cTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return SQL_C_SLONG;
    case Kind::BigInteger:
        return SQL_C_SBIGINT;
    case Kind::Real:
        return SQL_C_DOUBLE;
    case Kind::Bit:
        return SQL_C_BIT;
    case Kind::Date:
        return SQL_C_TYPE_DATE;
    case Kind::Timestamp:
        return SQL_C_TYPE_TIMESTAMP;
    case Kind::Time:
        return SQL_C_TYPE_TIME;
    case Kind::Text:
        return SQL_C_WCHAR;
    }
    return SQL_C_WCHAR;
}

// Bytes one value of a column takes in its bound buffer, a text's terminator included.
SQLLEN widthOf(Kind kind, SQLULEN describedSize)
{
    switch (kind) {
    case Kind::Integer:
        return sizeof(SQLINTEGER);
    case Kind::BigInteger:
        return sizeof(SQLBIGINT);
    case Kind::Real:
        return sizeof(SQLDOUBLE);
    case Kind::Bit:
        return sizeof(unsigned char);
    case Kind::Date:
        return sizeof(DATE_STRUCT);
    case Kind::Timestamp:
        return sizeof(TIMESTAMP_STRUCT);
    case Kind::Time:
        return sizeof(TIME_STRUCT);
    case Kind::Text:
        // Examples with 2-byte characters: a described size of 40 gives (40 + 1) * 2 = 82 bytes, 0
        // is raised to 1 for 4 bytes, and 1000 is cut to 255 for 512 bytes.
        return SQLLEN((std::clamp<SQLULEN>(describedSize, 1, BoundTextCharacters) + 1) * sizeof(SQLWCHAR));
    }
    return 0;
}

// One column's values of a block of rows, as the driver wrote them.
struct BoundColumn
{
    // Buffers are left uninitialised; only rows the driver reports as fetched are read.
    BoundColumn(Kind kind, SQLLEN width)
        : kind(kind)
        , width(width)
        , buffer(std::make_unique_for_overwrite<char[]>(size_t(width) * BlockRows))
        , indicators(std::make_unique_for_overwrite<SQLLEN[]>(BlockRows))
    {}

    Kind kind;
    SQLLEN width;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<SQLLEN[]> indicators;

    template <typename T>
    const T &at(SQLULEN row) const
    {
        // Row r starts at r * width bytes into the buffer.
        return *reinterpret_cast<const T *>(buffer.get() + row * size_t(width));
    }

    // A text that did not fit its buffer.
    bool isCut(SQLULEN row) const
    {
        const SQLLEN indicator = indicators[row];
        // The indicator counts bytes without the terminator, so more than width minus one
        // character did not fit. Example, width 82: 80 bytes (40 characters) fit, 82 bytes are
        // cut.
        return kind == Kind::Text && indicator != SQL_NULL_DATA &&
               (indicator == SQL_NO_TOTAL || indicator > width - SQLLEN(sizeof(SQLWCHAR)));
    }

    // The value of a row; a null gives a null QVariant of the column's type.
    QVariant value(SQLULEN row) const
    {
        const SQLLEN indicator = indicators[row];
        if (indicator == SQL_NULL_DATA)
            return QVariant(metaTypeOf(kind));
        switch (kind) {
        case Kind::Integer:
            return int(at<SQLINTEGER>(row));
        case Kind::BigInteger:
            return qlonglong(at<SQLBIGINT>(row));
        case Kind::Real:
            return double(at<SQLDOUBLE>(row));
        case Kind::Bit:
            return at<unsigned char>(row) != 0;
        case Kind::Date: {
            const auto &v = at<DATE_STRUCT>(row);
            return QDate(v.year, v.month, v.day);
        }
        case Kind::Timestamp: {
            const auto &v = at<TIMESTAMP_STRUCT>(row);
            return QDateTime(QDate(v.year, v.month, v.day),
                             QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000)));
        }
        case Kind::Time: {
            const auto &v = at<TIME_STRUCT>(row);
            return QTime(v.hour, v.minute, v.second);
        }
        case Kind::Text:
            // An empty text is read as it always was: a null QString inside a valid value.
            return indicator == 0
                       ? QString()
                       : QString::fromUtf16(&at<char16_t>(row), qsizetype(indicator / SQLLEN(sizeof(char16_t))));
        }
        return {};
    }
};

// Reads a text column through SQLGetData in pieces of up to 511 characters plus a terminator.
// SQL_SUCCESS marks the last piece, and SQL_SUCCESS_WITH_INFO means more follows.
QVariant readText(SQLHSTMT statement, SQLUSMALLINT column)
{
    QString text;
    char16_t buffer[512];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (r == SQL_NO_DATA)
            break;
        checkStatement(r, statement);
        if (indicator == SQL_NULL_DATA)
            return QVariant(QMetaType::fromType<QString>());
        const qsizetype room = qsizetype(std::size(buffer)) - 1;
        // A piece that did not fit, or whose total is unknown, fills the buffer's 511 characters;
        // the last piece uses its own length. Example: 1200 characters arrive as 511, 511 and 178.
        const qsizetype got = indicator == SQL_NO_TOTAL || indicator / qsizetype(sizeof(char16_t)) > room
                                  ? room
                                  : indicator / qsizetype(sizeof(char16_t));
        text.append(QStringView(buffer, got));
        if (r == SQL_SUCCESS)
            break;
    }
    return text;
}

}  // namespace

struct OdbcStatement::Column
{
    QString name;
    Kind kind;
    // Used by fetchAll as the bound buffer width; it comes from widthOf when the columns are
    // described.
    SQLLEN width;  // bytes of one value in a bound buffer
};

OdbcStatement::OdbcStatement(void *connection)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    // connection must be an open SQLHDBC; a failure is reported from that connection's
    // diagnostics.
    const SQLRETURN r = SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connection), &statement);
    if (!SQL_SUCCEEDED(r))
        throw odbcError(SQL_HANDLE_DBC, static_cast<SQLHDBC>(connection));
    m_statement = statement;
}

OdbcStatement::~OdbcStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_statement));
}

void OdbcStatement::prepare(const QString &sql)
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    prepareStatement(statement, sql);
    // A new text may return other columns, so they are described again on the next read.
    m_described = false;
}

void OdbcStatement::execute(const QVector<QVariant> &values)
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    // Bindings from an earlier run point into storage that no longer exists, so they are dropped
    // before new ones are made.
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
    // bound outlives SQLExecute, the only call that reads the parameter buffers.
    Bound bound;
    for (int i = 0; i < values.size(); ++i)
        bindValue(statement, SQLUSMALLINT(i + 1), values.at(i), bound);
    checkStatement(SQLExecute(statement), statement);
}

void OdbcStatement::describeColumns()
{
    // The description is kept until the next prepare(); it needs a prepared or executed statement.
    if (m_described)
        return;
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    SQLSMALLINT count = 0;
    checkStatement(SQLNumResultCols(statement, &count), statement);
    m_columns.clear();
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        const ColumnDescription description = describeColumn(statement, i);
        const Kind kind = kindOf(description.type);
        m_columns.push_back({description.name, kind, widthOf(kind, description.size)});
    }
    m_described = true;
}

QStringList OdbcStatement::fieldNames()
{
    describeColumns();
    QStringList names;
    for (const Column &column : m_columns)
        names << column.name;
    return names;
}

QVector<QVector<QVariant>> OdbcStatement::fetchAll()
{
    describeColumns();
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    QVector<QVector<QVariant>> rows;
    // A statement without result columns, such as an update, returns no rows and is never fetched.
    if (m_columns.isEmpty())
        return rows;
    // Every column is bound and read a block of rows a call: a call a value costs the driver
    // more than the conversion itself. The buffers live for this one read only.
    std::vector<BoundColumn> bound;
    bound.reserve(size_t(m_columns.size()));
    for (int i = 0; i < m_columns.size(); ++i) {
        BoundColumn &column = bound.emplace_back(m_columns.at(i).kind, m_columns.at(i).width);
        checkStatement(SQLBindCol(statement, SQLUSMALLINT(i + 1), cTypeOf(column.kind), column.buffer.get(),
                                  column.width, column.indicators.get()),
                       statement);
    }
    constexpr SQLULEN Unreported = ~SQLULEN(0);
    SQLULEN fetched = 0;
    SQLULEN blockRows = 1;
    // If the driver refuses the block size, rows are fetched one at a time; the granted size is
    // not read back.
    if (SQL_SUCCEEDED(
            SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(BlockRows)), 0)))
        blockRows = BlockRows;
    SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    // The bindings point into this frame: they go whatever way the read ends.
    const auto unbind = qScopeGuard([statement] {
        SQLFreeStmt(statement, SQL_UNBIND);
        SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    });
    for (;;) {
        // The same sentinel as in OdbcBlockReader: if the value is unchanged after a fetch, the
        // driver wrote no count.
        fetched = Unreported;
        const SQLRETURN r = SQLFetch(statement);
        if (r == SQL_NO_DATA)
            break;
        checkStatement(r, statement);
        // Without a count, a block larger than one row cannot be read reliably; in single-row
        // mode, one row was fetched.
        if (fetched == Unreported) {
            if (blockRows > 1)
                throw DatabaseError(QStringLiteral("Драйвер не сообщает, сколько строк прочитано"));
            fetched = 1;
        }
        for (SQLULEN row = 0; row < fetched; ++row) {
            QVector<QVariant> values(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i) {
                const BoundColumn &column = bound[size_t(i)];
                if (column.isCut(row)) {
                    // A text longer than its buffer is read again whole, from its own row.
                    if (blockRows > 1)
                        checkStatement(SQLSetPos(statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE),
                                       statement);
                    values[i] = readText(statement, SQLUSMALLINT(i + 1));
                } else {
                    values[i] = column.value(row);
                }
            }
            rows.push_back(std::move(values));
        }
    }
    return rows;
}

int OdbcStatement::rowsAffected()
{
    SQLLEN count = 0;
    SQLRowCount(static_cast<SQLHSTMT>(m_statement), &count);
    // Reports the driver's count for the last run, narrowed to int.
    return int(count);
}

void OdbcStatement::closeResult()
{
    // SQL_CLOSE closes an open cursor so the statement can run again.
    SQLFreeStmt(static_cast<SQLHSTMT>(m_statement), SQL_CLOSE);
}
