/*
 * Runs statements that are prepared on the server by name, and keeps each statement's latest
 * result for reading. The constructor rewrites the "?" markers and prepares the statement once.
 * execute goes through executeTogether, and executeTexts calls the connection's runTogether
 * directly. Every run frees the statement's previous result first. A successful run leaves its
 * PGresult in m_result, where the readers use it until closeResult, the next run or the destructor
 * clears it.
 */
#include "data/PreparedStatement.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/NamedParameters.h"
#include "data/ServerError.h"
#include "data/ServerValues.h"

#include <cstring>
#include <libpq-fe.h>
#include <vector>

PreparedStatement::PreparedStatement(Connection &connection, const QByteArray &name, const QString &positionalSql)
    : m_connection(connection)
    , m_name(name)
{
    // toNumbered rewrites the "?" markers into the server's numbered form and reports their count
    // through m_parameterCount. PQprepare takes that count, and checkCount later compares each
    // run's values against it.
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
    // A single run goes through the batched path, so both share one binding and one error path.
    executeTogether(m_connection, {{this, values}});
}

void PreparedStatement::executeTexts(const std::vector<const char *> &texts)
{
    // The old result goes first, so a failed run leaves m_result null instead of still showing the
    // previous run's rows.
    closeResult();
    checkCount(texts.size());
    PGresult *result = m_connection.runTogether({{m_name, m_parameterCount, texts.data()}}).front();
    checkResult(m_connection.handle(), result);
    m_result = result;
}

void PreparedStatement::executeTogether(Connection &connection, const std::vector<Run> &runs)
{
    std::vector<BoundValues> bound;
    // Reserving up front keeps each BoundValues in place while later ones are added, so the
    // pointer arrays that requests refer to stay put until runTogether has used them.
    bound.reserve(runs.size());
    std::vector<Connection::Request> requests;
    for (const auto &[statement, values] : runs) {
        // Every statement's old result is freed and its count checked before anything is sent, so
        // a wrong count throws with nothing run.
        statement->closeResult();
        statement->checkCount(size_t(values.size()));
        const BoundValues &texts = bound.emplace_back(values);
        requests.push_back({statement->m_name, statement->m_parameterCount, texts.pointers.data()});
    }
    std::vector<PGresult *> results = connection.runTogether(requests);
    for (size_t i = 0; i < runs.size(); ++i) {
        try {
            checkResult(connection.handle(), results[i]);
        } catch (const DatabaseError &) {
            // No statement will own the results after the failing one, so they are freed here;
            // those before it are already held by their statements.
            for (size_t other = i + 1; other < results.size(); ++other)
                PQclear(results[other]);
            throw;
        }
        // A statement takes ownership of its result only after that result has been checked, one
        // by one in run order.
        runs[i].first->m_result = results[i];
    }
}

void PreparedStatement::checkCount(size_t values) const
{
    // Example: a statement with two markers given three values throws here, before anything is
    // sent.
    if (values != size_t(m_parameterCount))
        throw DatabaseError(QStringLiteral("Оператору нужно значений: %1, передано: %2")
                                .arg(m_parameterCount)
                                .arg(values));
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
    // A value the row above holds in the same column is shared, not read again: lists and
    // reports sorted by worker and product repeat most of their texts from row to row.
    struct Previous
    {
        const char *text = nullptr;
        int length = -1;
        QVariant value;
    };
    std::vector<Previous> previous(kinds.size());
    rows.resize(count);
    for (int row = 0; row < count; ++row) {
        QVector<QVariant> &values = rows[row];
        values.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            Previous &above = previous[size_t(column)];
            if (PQgetisnull(m_result, row, column)) {
                values.append(nullCell(kinds[size_t(column)]));
                above.length = -1;
                continue;
            }
            const char *text = PQgetvalue(m_result, row, column);
            const int length = PQgetlength(m_result, row, column);
            // length starts at -1 and a null sets it back to -1. So the first value, and the value
            // after a null, always count as different, and memcmp never sees a null pointer.
            // Example: a product name repeated in three rows is converted once, and the same
            // QVariant is appended three times.
            if (length != above.length || std::memcmp(text, above.text, size_t(length)) != 0) {
                // above.text points into m_result, which outlives this loop, so it can still be
                // compared on the next row.
                above = {text, length, cellValue(kinds[size_t(column)], text, length)};
            }
            values.append(above.value);
        }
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
    // Neither m_result nor the range is checked: a result must exist and row and column must lie
    // in it. On a null, length is left as the caller had it.
    if (PQgetisnull(m_result, row, column))
        return nullptr;
    length = PQgetlength(m_result, row, column);
    return PQgetvalue(m_result, row, column);
}

int PreparedStatement::rowsAffected() const
{
    // PQcmdTuples gives an empty string for commands that report no count, and toInt turns that
    // into 0.
    return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : 0;
}

void PreparedStatement::closeResult()
{
    // PQclear ignores a null pointer, so this may run before any run or twice in a row. Setting
    // null afterwards keeps the destructor from freeing the same result again.
    PQclear(m_result);
    m_result = nullptr;
}
