#pragma once

#include <QVariant>
#include <QVector>

#include <optional>

class DataModule;

// The norm rows (accounts_dep.norm) of one operation, for the norms window.

struct NormRow
{
    std::optional<int> id;  // none for a row not stored yet
    QVariant norma;         // integer; null when not given
    QVariant price;         // floating point; null when not given
    QVariant prize;         // integer bonus percentage; null when not given
};

// The operation's rows ordered by norma.
QVector<NormRow> normRows(DataModule &data, int operation);
// Stores a row of the operation: adds it when it has no id yet; gives back its id. An operation
// deleted on another workstation is a DatabaseError saying so, and nothing is added.
int saveNormRow(DataModule &data, int operation, const NormRow &row);
// Deletes a row unless it is the operation's last one; false when nothing was deleted.
bool deleteNormRow(DataModule &data, int operation, int id);
