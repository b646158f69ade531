#pragma once

#include <QString>

class DataModule;

// How many operations and production records refer to a product, an operation type or an
// operation. An item in use is never deleted: its records would vanish from every list and
// report while they still count in the hours table.
struct ReferenceUses
{
    int operations = 0;
    int records = 0;

    bool any() const { return operations > 0 || records > 0; }
};

// The one way the stores delete an item by its id (bound as :id): deletes it, counts its
// operations (when `operationsSql` is given) and its records in the same transaction, and keeps
// the delete only when both are 0. Writes that add a use read the item `for key share` (see
// lockReferences), so no use slips in between the count and the commit.
ReferenceUses deleteUnused(DataModule &data, int id, const char *operationsSql, const char *recordsSql,
                           const QString &deleteSql);
