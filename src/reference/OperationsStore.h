#pragma once

#include "reference/ReferenceUses.h"

#include <QString>

#include <optional>

class DataModule;

// Reads and writes of operations that windows need beyond the shared Oper list.

// The operation's base price: its lowest norm price, rounded to 4 decimals; 0 without norm rows.
double operationBasePrice(DataModule &data, int operation);
// The marka of a product; empty when there is no such product.
QString productMarka(DataModule &data, int product);

// What makes an operation: one product, one type and one kind, unique together.
struct OperationKey
{
    int type = 0;
    int kind = 0;
    int product = 0;
};

inline const char *const DuplicateOperationMessage = "Операция с такими параметрами уже заведена!";

// Adds an operation with its starting price, and its first norm row at that price (norm and
// bonus 0) in the same transaction, so the operations list shows it at once. A duplicate is
// refused and gives nothing, with nothing written and no lock held; otherwise the new
// operation's id.
std::optional<int> addOperation(DataModule &data, const OperationKey &key, double startingPrice);
// Moves an operation to another product, type or kind; its prices stay. A duplicate is refused
// as by addOperation, and false comes back.
bool changeOperation(DataModule &data, int operation, const OperationKey &key);

// Deletes an operation that no production record refers to; otherwise deletes nothing and
// tells how many records use it.
ReferenceUses deleteOperation(DataModule &data, int operation);
