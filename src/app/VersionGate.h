#pragma once

#include "app/BuildStamp.h"

class DataModule;

// Records a build in accounts_dep.ver and tells whether a newer one has run there.
// The stored stamp is only ever raised, by one statement, so builds starting together
// on several workstations cannot lower it; an empty table gets its one row. Where the database
// offers it, through its function, the gate account's only right.
// Returns true when the database holds a newer stamp than `build`.
bool raiseStampAndCheckOutdated(DataModule &data, const BuildStamp &build);
