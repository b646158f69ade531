#pragma once

#include <QStringList>

class DataModule;

// Check: everything is tried in a transaction that is rolled back. Apply: it is committed.
enum class SchemaMode { Check, Apply };

// What a check found, or what an apply did, on a plant database.
struct SchemaReport
{
    QStringList erpPresent;  // the ERP's tables, columns and types the program reads
    QStringList erpMissing;
    bool roleMissing = false;         // the program's own role does not exist in the cluster
    int recordedVersion = 0;          // the database's schema version before; 0 when it has none
    int programVersion = 0;           // the highest step built into this program
    QStringList ownPresent;           // the program's objects that were there, as "kind name"
    QStringList ownMissing;           // those missing before (created by an apply), or changed
    QStringList grantsNeeded;         // grants that were (or would be) applied
    QStringList grantsRefused;        // grants that the connected role could not give
    QStringList accountsMissing;      // the gate and role accounts missing before (created by an apply)
    QStringList accountRights;        // statements that changed (or would change) the accounts' rights
    QStringList accountReadsRefused;  // "account table": ERP tables a role's account still cannot read

    // Nothing is applied while the ERP, the role or a newer program's schema stands in the way.
    bool refused() const { return !erpMissing.isEmpty() || roleMissing || recordedVersion > programVersion; }
    bool upToDate() const
    {
        return !refused() && recordedVersion == programVersion && ownMissing.isEmpty() && grantsNeeded.isEmpty() &&
               grantsRefused.isEmpty() && accountsMissing.isEmpty() && accountRights.isEmpty() &&
               accountReadsRefused.isEmpty();
    }
};

// Compares the database with what the program needs and, applying, creates what is missing:
// every schema step in order, the version, the rights of the program's role, then the gate and
// role accounts (made once per server, by a role that may create roles) and their rights in this
// database. All in one transaction; a refused or failed run changes nothing. Throws DatabaseError.
SchemaReport setUpSchema(DataModule &data, SchemaMode mode);
