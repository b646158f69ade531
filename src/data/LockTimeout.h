#pragma once

#include "data/DatabaseError.h"

#include <QVariantMap>

class DataModule;

// The lock of another workstation that a write met and waited for in vain. Each kind has one
// message, the same in the windows and on the command line.
enum class HeldLock {
    WorkerDay,      // saves and deletes of the same worker's records
    MonthRebuild,   // a rebuild of the month's hours table, met by a save or a delete
    MonthInUse,     // saves, deletes or another rebuild of the month, met by a rebuild
    Name,           // a save of the same name in a reference list
    Item,           // a change or delete of the same reference item, or a record that uses it
    ImportRunning,  // a legacy import replacing the tables, met by any write
};

// A lock wait that ran out, naming the lock it met; its text is what the user reads. Nothing
// was written: the transaction it ran in is rolled back as the error leaves its scope.
class LockTimeout : public DatabaseError
{
public:
    explicit LockTimeout(HeldLock lock);
    HeldLock lock() const { return m_lock; }

private:
    HeldLock m_lock;
};

// Runs a statement that takes a lock, inside the open transaction; a wait past the module's
// write lock timeout throws LockTimeout for `lock`. A legacy import that runs is waited for
// first, as long, and then met as HeldLock::ImportRunning.
void waitForLock(DataModule &data, HeldLock lock, const QString &sql, const QVariantMap &params);

// Takes a write's locks at once where nobody else holds them, as a rule, in one statement
// instead of one each: `tryLocks` is an expression that tries them in order (with
// pg_try_advisory_xact_lock…), true when all were granted. False when any was held elsewhere,
// or a legacy import runs: the caller then waits for each in turn, as before, holding in the
// meantime only locks it would have taken first anyway.
bool tryWriteLocks(DataModule &data, const QString &tryLocks, const QVariantMap &params);
// Holds the reference items a write uses `for key share` until the transaction ends, so that a
// delete of one of them waits for the write and then counts its use. `countSql` counts, with a
// column "cnt", the items it locks and `expected` is how many there must be: fewer means one was
// deleted on another workstation, which throws DatabaseError with `goneText`. Waits for a running
// legacy import first, as waitForLock does.
void holdReferences(DataModule &data, const QString &countSql, const QVariantMap &params, int expected,
                    const QString &goneText);

// Keeps every write of other sessions out until the open transaction ends, for a legacy import:
// a second import is refused at once (false), writes in flight are waited for, and later ones
// wait in waitForLock or holdReferences and meet HeldLock::ImportRunning.
bool lockOutWrites(DataModule &data);
