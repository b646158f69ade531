#pragma once

#include "reference/ReferenceUses.h"

#include <QString>

#include <optional>

class DataModule;

// Writes of products (accounts_dep.izdel) for the products list and its editor.

struct Product
{
    std::optional<int> id;  // none for a new product
    QString marka;          // as stored: blanks around it already removed
    double massa = 0;       // "Коробки"
};

inline const char *const DuplicateProductMessage = "Такая марка изделия уже заведена!";

// Stores the product with the group of its marka. Markas are unique regardless of letter
// case: a duplicate is refused and false comes back, with nothing written and no lock held.
bool saveProduct(DataModule &data, const Product &product);

// Deletes a product that nothing refers to; otherwise deletes nothing and tells who uses it.
ReferenceUses deleteProduct(DataModule &data, int id);
