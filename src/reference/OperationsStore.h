#pragma once

#include <QString>

class DataModule;

// Reads and writes of operations that windows need beyond the shared Oper list.

// The operation's base price: its lowest norm price, rounded to 4 decimals; 0 without norm rows.
double operationBasePrice(DataModule &data, int operation);
// The marka of a product; empty when there is no such product.
QString productMarka(DataModule &data, int product);
// Deletes an operation.
void deleteOperation(DataModule &data, int operation);
