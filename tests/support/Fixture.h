#pragma once

#include "support/TestDatabase.h"

#include <QDate>

// Small plant for database tests: ids of what it added.
struct Fixture
{
    explicit Fixture(TestDatabase &db)
        : m_db(db)
    {}

    int person(const QString &code, const QString &name, bool employee = true);
    int product(const QString &marka, const QString &group = QStringLiteral("Группа"), double massa = 1.0);
    int operationType(const QString &name);
    // An operation with norm rows at the given prices.
    int operation(int product, int type, int kind, const QList<double> &prices);
    // As on a plant database: operations take their keys from a sequence that no column owns,
    // starting at `start`, instead of the column's identity.
    void operationKeysFromAPlantSequence(int start);
    // A production record; returns its id.
    int record(int worker, int product, int operation, const QDate &day, int shift, const QString &ok,
               double quantity = 10, int defects = 0, double price = 1.0, int color = 0, int hours = 8);

private:
    TestDatabase &m_db;
};
