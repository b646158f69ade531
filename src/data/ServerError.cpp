#include "data/ServerError.h"

#include "data/ClosedMonth.h"
#include "data/DatabaseError.h"

#include <QStringList>

#include <libpq-fe.h>

namespace {

// A failure the server gave no state for: the connection's.
constexpr const char *ConnectionFailureState = "08006";

QString field(const pg_result *result, int code)
{
    const char *text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

DatabaseError serverError(pg_conn *connection, const pg_result *result)
{
    const QString state = result ? field(result, PG_DIAG_SQLSTATE) : QString();
    if (state.isEmpty()) {
        const QString text = QString::fromUtf8(result && *PQresultErrorMessage(result) ? PQresultErrorMessage(result)
                                                                                       : PQerrorMessage(connection))
                                 .trimmed();
        // Without a state from the server the library lost the connection or never had one. A
        // server stopped at once closes the socket without a word, and the library may still
        // count the connection as open.
        return DatabaseError(text.isEmpty() ? QStringLiteral("Нет связи с сервером базы данных") : text,
                             QString::fromLatin1(ConnectionFailureState));
    }
    QStringList lines{field(result, PG_DIAG_MESSAGE_PRIMARY)};
    for (const int code : {PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT}) {
        if (const QString line = field(result, code); !line.isEmpty())
            lines << line;
    }
    const QString text = lines.join(u'\n');
    // Every path that writes into a closed month meets the same refusal; the user reads it in
    // the program's words.
    if (state == QLatin1String(ClosedMonthState))
        return DatabaseError(closedMonthMessageFor(text), state);
    return DatabaseError(text, state);
}

void checkResult(pg_conn *connection, pg_result *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    const DatabaseError error = serverError(connection, result);
    PQclear(result);
    throw error;
}
