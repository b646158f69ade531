#pragma once

#include <QString>
#include <QVector>

struct HistoryEntry;

// One field of a change: its name for people and its value before and after (empty when the
// row had none).
struct FieldChange
{
    QString field;
    QString before;
    QString after;
};

// The fields a change touched: for an update only those that differ, for an insert or a delete
// every field that holds a value, for an import the rows deleted and loaded.
QVector<FieldChange> changedFields(const HistoryEntry &entry);

// "Рабочий: 12 → 14; Часы: 8 → 6", the fields parted by `separator`.
QString changesText(const HistoryEntry &entry, const QString &separator = QStringLiteral("; "));

// The action in words: "добавление", "изменение" …
QString actionText(const QString &action);

// Who made it: role and workstation as the program told the server, the database user and
// the client's address.
QString authorText(const HistoryEntry &entry);
