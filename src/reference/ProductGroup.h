#pragma once

#include <QString>

// The product group of a marka, which the product summary totals by: the group of the last
// key in the group table that the marka's beginning matches, letter case aside; without a
// match, the marka's first three characters as typed.
QString productGroup(const QString &marka);
