#pragma once

#include <QString>

class DataModule;

// Holds a lock on a key until the transaction ends, so two workstations that save the same
// name at the same moment take turns: the second one's duplicate check sees the first one's
// row. The key names the table and the value that must stay unique. A wait that runs out
// throws LockTimeout (HeldLock::Name).
void lockUniqueKey(DataModule &data, const QString &key);

// The same for a name unique whatever its letter case: the server makes the key from the name
// (`space` || upper(name)), as the duplicate checks compare upper(column) with upper(name), so
// the lock and the check agree on which names are one.
void lockUniqueName(DataModule &data, const QString &space, const QString &name);
