#pragma once

// How many operations and production records refer to a product, an operation type or an
// operation. An item in use is never deleted: its records would vanish from every list and
// report while they still count in the hours table.
struct ReferenceUses
{
    int operations = 0;
    int records = 0;

    bool any() const { return operations > 0 || records > 0; }
};
