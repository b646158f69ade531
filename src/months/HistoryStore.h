#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class DataModule;

// One change as the server recorded it: a row's insert, update or delete, or a table's
// replacement by the legacy import (old and new hold {"rows": n}).
struct HistoryEntry
{
    QDateTime at;  // the server's clock
    QString table;
    QVariant recordId;  // null for an import
    QString action;     // insert, update, delete, import, truncate
    QJsonObject before;
    QJsonObject after;
    QString role;
    QString workstation;
    QString databaseUser;
    QString clientAddress;
};

// The production records' table as the history names it.
inline const char *const ProductionRecordsTable = "smena";

// The history of one row of a table, newest first.
QVector<HistoryEntry> recordHistory(DataModule &data, const QString &table, int id);

// The changes made from `from` up to `to` (excluded), by the moment of the change, oldest first;
// with `productionRecord`, only that production record's.
QVector<HistoryEntry> periodHistory(DataModule &data, const QDate &from, const QDate &to,
                                    std::optional<int> productionRecord = {});
