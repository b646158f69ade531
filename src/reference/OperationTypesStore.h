#pragma once

#include "reference/ReferenceUses.h"

#include <QString>

#include <optional>

class DataModule;

// Writes of operation types (accounts_dep.vid_oper) for the types list and its editor.

inline const char *const DuplicateOperationTypeMessage = "Такая операция уже заведена!";

// Stores a type under its name (blanks around it already removed); `id` none adds one. Names
// are unique regardless of letter case: a duplicate is refused and false comes back, with
// nothing written and no lock held.
bool saveOperationType(DataModule &data, std::optional<int> id, const QString &name);

// Deletes a type that nothing refers to; otherwise deletes nothing and tells who uses it.
ReferenceUses deleteOperationType(DataModule &data, int id);
