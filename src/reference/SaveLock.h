#pragma once

#include <QString>

class DataModule;

// Holds a lock on a key until the transaction ends, so two workstations that save the same
// name at the same moment take turns: the second one's duplicate check sees the first one's
// row. The key names the table and the value that must stay unique. A wait that runs out
// throws LockTimeout (HeldLock::Name).
void lockUniqueKey(DataModule &data, const QString &key);
