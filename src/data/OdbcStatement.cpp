#include "data/OdbcStatement.h"

#include "data/DatabaseError.h"
#include "data/OdbcCalls.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>
#include <deque>
#include <sql.h>
#include <sqlext.h>
#include <type_traits>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

namespace {

// Values bound for one run; they must stay where they are until the statement has run.
struct Bound
{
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
    SQLLEN &indicator = bound.indicators.emplace_back(0);
    const int type = value.metaType().id();
    const bool isNull = value.isNull();
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN size = 0;
    void *data = nullptr;
    SQLLEN bufferLength = 0;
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
        size = 23;
        break;
    }
    default: {
        const QString &text = bound.texts.emplace_back(value.toString());
        data = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(text.utf16()));
        bufferLength = SQLLEN(text.size() * sizeof(char16_t));
        indicator = bufferLength;
        size = SQLULEN(std::max<qsizetype>(text.size(), 1));
        break;
    }
    }
    if (isNull)
        indicator = SQL_NULL_DATA;
    checkStatement(
        SQLBindParameter(statement, position, SQL_PARAM_INPUT, cType, sqlType, size, 0, data, bufferLength, &indicator),
        statement);
}

enum class Kind { Integer, BigInteger, Real, Bit, Date, Timestamp, Time, Text };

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

// Reads a value of fixed size; a null gives a null QVariant of the column's type.
template <typename T>
bool readFixed(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, T &target)
{
    SQLLEN indicator = 0;
    checkStatement(SQLGetData(statement, column, cType, &target, sizeof(T), &indicator), statement);
    return indicator != SQL_NULL_DATA;
}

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
};

OdbcStatement::OdbcStatement(void *connection)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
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
    m_described = false;
}

void OdbcStatement::execute(const QVector<QVariant> &values)
{
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
    Bound bound;
    for (int i = 0; i < values.size(); ++i)
        bindValue(statement, SQLUSMALLINT(i + 1), values.at(i), bound);
    checkStatement(SQLExecute(statement), statement);
}

void OdbcStatement::describeColumns()
{
    if (m_described)
        return;
    const auto statement = static_cast<SQLHSTMT>(m_statement);
    SQLSMALLINT count = 0;
    checkStatement(SQLNumResultCols(statement, &count), statement);
    m_columns.clear();
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        const ColumnDescription description = describeColumn(statement, i);
        m_columns.push_back({description.name, kindOf(description.type)});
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
    if (m_columns.isEmpty())
        return rows;
    for (;;) {
        const SQLRETURN r = SQLFetch(statement);
        if (r == SQL_NO_DATA)
            break;
        checkStatement(r, statement);
        QVector<QVariant> row(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i) {
            const auto column = SQLUSMALLINT(i + 1);
            const Kind kind = m_columns.at(i).kind;
            QVariant &value = row[i];
            switch (kind) {
            case Kind::Integer: {
                SQLINTEGER v = 0;
                value = readFixed(statement, column, SQL_C_SLONG, v) ? QVariant(int(v)) : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::BigInteger: {
                SQLBIGINT v = 0;
                value = readFixed(statement, column, SQL_C_SBIGINT, v) ? QVariant(qlonglong(v))
                                                                       : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::Real: {
                SQLDOUBLE v = 0;
                value =
                    readFixed(statement, column, SQL_C_DOUBLE, v) ? QVariant(double(v)) : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::Bit: {
                unsigned char v = 0;
                value = readFixed(statement, column, SQL_C_BIT, v) ? QVariant(v != 0) : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::Date: {
                DATE_STRUCT v{};
                value = readFixed(statement, column, SQL_C_TYPE_DATE, v) ? QVariant(QDate(v.year, v.month, v.day))
                                                                         : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::Timestamp: {
                TIMESTAMP_STRUCT v{};
                value = readFixed(statement, column, SQL_C_TYPE_TIMESTAMP, v)
                            ? QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                                 QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))))
                            : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::Time: {
                TIME_STRUCT v{};
                value = readFixed(statement, column, SQL_C_TYPE_TIME, v) ? QVariant(QTime(v.hour, v.minute, v.second))
                                                                         : QVariant(metaTypeOf(kind));
                break;
            }
            case Kind::Text:
                value = readText(statement, column);
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int OdbcStatement::rowsAffected()
{
    SQLLEN count = 0;
    SQLRowCount(static_cast<SQLHSTMT>(m_statement), &count);
    return int(count);
}

void OdbcStatement::closeResult()
{
    SQLFreeStmt(static_cast<SQLHSTMT>(m_statement), SQL_CLOSE);
}
