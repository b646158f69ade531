#pragma once

#include "data/DataModule.h"

#include <QString>
#include <QVariantMap>

// A fresh database for one test, made from the template that scripts/test loads into the
// throw-away cluster named by PIECEWORK_TEST_SERVER. There is no skipping: when the cluster
// cannot be reached the test fails.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Creates the database and connects `data` to it; false with `error()` set on failure.
    bool create(DataModule &data);
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    static QString server();

    // Runs fixture statements on the test database through the data module.
    void exec(const QString &sql, const QVariantMap &params = {});
    // First column of the first row of a query.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

private:
    DataModule *m_data = nullptr;
    QString m_name;
    QString m_error;
};

// Fails the current test when the database cannot be made.
#define CREATE_TEST_DATABASE(database, data)                                                                           \
    do {                                                                                                               \
        if (!(database).create(data))                                                                                  \
            QFAIL(qPrintable((database).error()));                                                                     \
    } while (false)
