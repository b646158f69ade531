#pragma once

#include "reference/ReferenceUses.h"

#include <QString>

#include <optional>

class DataModule;

// Writes of operation types (accounts_dep.vid_oper) for the types list and its editor.

// Stores a type under its name (blanks around it already removed); `id` none adds one. Names
// are unique regardless of letter case: a duplicate is refused with the module's message, and
// false comes back.
bool saveOperationType(DataModule &data, std::optional<int> id, const QString &name);

// Deletes a type that nothing refers to; otherwise deletes nothing and tells who uses it.
ReferenceUses deleteOperationType(DataModule &data, int id);
