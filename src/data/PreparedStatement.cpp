#include "data/PreparedStatement.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/NamedParameters.h"
#include "data/ServerError.h"
#include "data/ServerValues.h"

#include <libpq-fe.h>
#include <vector>

PreparedStatement::PreparedStatement(Connection &connection, const QByteArray &name, const QString &positionalSql)
    : m_connection(connection)
    , m_name(name)
{
    const QByteArray sql = toNumbered(positionalSql, m_parameterCount).toUtf8();
    // No types: the server gives each value the type of the place it takes, as for a literal.
    checkResult(connection.handle(),
                PQprepare(connection.handle(), m_name.constData(), sql.constData(), m_parameterCount, nullptr));
}

PreparedStatement::~PreparedStatement()
{
    PQclear(m_result);
}

void PreparedStatement::execute(const QVector<QVariant> &values)
{
    std::vector<QByteArray> texts(size_t(values.size()));
    std::vector<const char *> pointers(size_t(values.size()), nullptr);
    for (qsizetype i = 0; i < values.size(); ++i) {
        bool isNull = false;
        texts[size_t(i)] = parameterText(values.at(i), isNull);
        if (!isNull)
            pointers[size_t(i)] = texts[size_t(i)].constData();
    }
    executeTexts(pointers);
}

void PreparedStatement::executeTexts(const std::vector<const char *> &texts)
{
    closeResult();
    if (texts.size() != size_t(m_parameterCount))
        throw DatabaseError(QStringLiteral("Оператору нужно значений: %1, передано: %2")
                                .arg(m_parameterCount)
                                .arg(texts.size()));
    PGresult *result = PQexecPrepared(m_connection.handle(), m_name.constData(), m_parameterCount, texts.data(),
                                      nullptr, nullptr, 0);
    checkResult(m_connection.handle(), result);
    m_result = result;
}

QStringList PreparedStatement::fieldNames() const
{
    QStringList names;
    const int columns = m_result ? PQnfields(m_result) : 0;
    for (int column = 0; column < columns; ++column)
        names << QString::fromUtf8(PQfname(m_result, column));
    return names;
}

QVector<QVector<QVariant>> PreparedStatement::fetchAll() const
{
    QVector<QVector<QVariant>> rows;
    if (!m_result)
        return rows;
    const int columns = PQnfields(m_result);
    const int count = PQntuples(m_result);
    std::vector<CellKind> kinds(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column)
        kinds[size_t(column)] = cellKindOf(PQftype(m_result, column));
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        QVector<QVariant> values(columns);
        QVariant *value = values.data();
        for (int column = 0; column < columns; ++column, ++value) {
            const CellKind kind = kinds[size_t(column)];
            *value = PQgetisnull(m_result, row, column)
                         ? nullCell(kind)
                         : cellValue(kind, PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

int PreparedStatement::rowCount() const
{
    return m_result ? PQntuples(m_result) : 0;
}

int PreparedStatement::columnCount() const
{
    return m_result ? PQnfields(m_result) : 0;
}

const char *PreparedStatement::cellText(int row, int column, int &length) const
{
    if (PQgetisnull(m_result, row, column))
        return nullptr;
    length = PQgetlength(m_result, row, column);
    return PQgetvalue(m_result, row, column);
}

int PreparedStatement::rowsAffected() const
{
    return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : 0;
}

void PreparedStatement::closeResult()
{
    PQclear(m_result);
    m_result = nullptr;
}
