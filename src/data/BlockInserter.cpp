#include "data/BlockInserter.h"

#include "data/DatabaseError.h"
#include "data/OdbcCalls.h"
#include "data/RowBlockReader.h"

#include <sql.h>
#include <sqlext.h>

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
    prepared->statement = allocateStatement(m_connection);
    const QString row = QLatin1Char('(') + m_placeholders.join(u',') + QLatin1Char(')');
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(m_table, m_columns.join(u','));
    sql.reserve(sql.size() + count * (row.size() + 1));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += row;
    }
    prepareStatement(prepared->statement, sql);
    m_prepared.push_back(std::move(prepared));
    return *m_prepared.back();
}

void BlockInserter::insert(const RowBlockReader &rows, int first, int count)
{
    if (rows.columnCount() != m_columns.size())
        throw DatabaseError(QStringLiteral("Число столбцов источника и %1 не совпадает").arg(m_table));
    const SQLHSTMT statement = preparedFor(count).statement;
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
    SQLUSMALLINT position = 1;
    for (int row = first; row < first + count; ++row) {
        for (int column = 0; column < rows.columnCount(); ++column) {
            const ValueKind kind = rows.kind(column);
            const OdbcTypes types = odbcTypesOf(kind);
            const auto width = SQLLEN(rows.width(column));
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            switch (kind) {
            case ValueKind::Exact:
                size = SQLULEN(width) - 2;  // less the point and the terminator
                break;
            case ValueKind::Text:
                size = SQLULEN(width) / sizeof(SQLWCHAR) - 1;
                break;
            case ValueKind::Date:
                size = 10;
                break;
            case ValueKind::Timestamp:
                size = 26;
                digits = 6;
                break;
            case ValueKind::Integer:
            case ValueKind::Real:
                break;
            }
            checkStatement(SQLBindParameter(statement, position++, SQL_PARAM_INPUT, types.c, types.sql, size, digits,
                                            rows.valueBuffer(row, column), width,
                                            static_cast<SQLLEN *>(rows.indicator(row, column))),
                           statement);
        }
    }
    checkStatement(SQLExecute(statement), statement);
}
