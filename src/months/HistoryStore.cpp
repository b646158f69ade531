/*
 * Reads the server's change history into HistoryEntry values; every query shares one column list
 * and differs only in its filter and order. readHistory joins the two, binds the parameters and
 * converts each row, parsing the stored old and new rows from JSON text.
 */
#include "months/HistoryStore.h"

#include "data/DataModule.h"
#include "data/Dataset.h"

#include <QJsonDocument>

namespace {

// The rows come back as text so QJsonDocument can parse them, and host() gives the address without
// its mask. The trailing space keeps the filter apart when the two are joined.
const char *const Columns =
    "select at::timestamp as at, table_name, record_id, action, old_row::text as old_row, "
    "new_row::text as new_row, program_role, workstation, db_user, host(client_addr) as client_addr "
    "from accounts_dep.history ";
// Ordered by id, the order changes were recorded in: descending here for newest first, ascending
// in the period queries for oldest first.
const char *const RecordSql = "where table_name=:t and record_id=:id order by id desc";
const char *const PeriodSql = "where at>=:from and at<:to order by id";
const char *const PeriodRecordSql = "where at>=:from and at<:to and table_name=:t and record_id=:id order by id";

QJsonObject jsonObject(const QVariant &text)
{
    // Null or text that is no JSON object gives an empty object, so that side has no fields.
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

QVector<HistoryEntry> readHistory(DataModule &data, const char *filter, const QVariantMap &params)
{
    const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("history"));
    query->setSql(QString::fromUtf8(Columns) + QString::fromUtf8(filter));
    query->setParams(params);
    query->open();
    QVector<HistoryEntry> entries;
    entries.reserve(query->recordCount());
    for (int row = 0; row < query->recordCount(); ++row) {
        const auto value = [&](const char *field) { return query->value(row, QString::fromLatin1(field)); };
        entries.push_back({value("at").toDateTime(), value("table_name").toString(), value("record_id"),
                           value("action").toString(), jsonObject(value("old_row")), jsonObject(value("new_row")),
                           value("program_role").toString(), value("workstation").toString(),
                           value("db_user").toString(), value("client_addr").toString()});
    }
    query->close();
    return entries;
}

}  // namespace

QVector<HistoryEntry> recordHistory(DataModule &data, const QString &table, int id)
{
    // Table and id are bound as parameters, never put into the SQL text.
    return readHistory(data, RecordSql, {{QStringLiteral("t"), table}, {QStringLiteral("id"), id}});
}

QVector<HistoryEntry> periodHistory(DataModule &data, const QDate &from, const QDate &to,
                                    std::optional<int> productionRecord)
{
    // A day begins at midnight of the server's time zone.
    QVariantMap params{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    // With a record, the table is fixed to the production records, so the id alone cannot pick
    // rows of another table.
    if (!productionRecord)
        return readHistory(data, PeriodSql, params);
    params.insert(QStringLiteral("t"), QString::fromLatin1(ProductionRecordsTable));
    params.insert(QStringLiteral("id"), *productionRecord);
    return readHistory(data, PeriodRecordSql, params);
}
