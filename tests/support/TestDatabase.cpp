/*
 * Each `TestDatabase` gets a database of its own, copied from `piecework_template` on the server
 * named by `PIECEWORK_TEST_SERVER`. `create` makes the copy and connects the given `DataModule` to
 * it. The destructor disconnects that module and drops the database. Admin statements go through a
 * short-lived connection to the `postgres` database. `exec` and `scalar` forward to the connected
 * module, so they need a successful `create` first.
 */
#include "support/TestDatabase.h"

#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

const char *const AdminConnection = "test_admin";
const char *const TemplateDatabase = "piecework_template";

bool adminExec(const QString &server, const QString &sql, QString *error)
{
    // The admin connection lives only for this one script and is closed when the function returns.
    std::unique_ptr<Connection> admin;
    try {
        admin = std::make_unique<Connection>(QString::fromLatin1(AdminConnection),
                                             connectionString(QStringLiteral("postgres"), server));
    } catch (const DatabaseError &e) {
        *error = QStringLiteral("Cannot reach the test cluster at %1: %2").arg(server, e.text());
        return false;
    }
    try {
        admin->executeScript(sql);
    } catch (const DatabaseError &e) {
        *error = e.text();
        return false;
    }
    return true;
}

}  // namespace

TestDatabase::TestDatabase() = default;

TestDatabase::~TestDatabase()
{
    // The module is disconnected first because PostgreSQL refuses to drop a database that still
    // has open connections.
    if (m_data)
        m_data->disconnect();
    if (!m_name.isEmpty()) {
        QString ignored;
        // Teardown errors are ignored; a failed drop leaves the database behind.
        adminExec(server(), QStringLiteral("drop database if exists %1").arg(m_name), &ignored);
    }
}

QString TestDatabase::server()
{
    return qEnvironmentVariable("PIECEWORK_TEST_SERVER");
}

bool TestDatabase::create(DataModule &data)
{
    if (server().isEmpty()) {
        m_error = QStringLiteral("PIECEWORK_TEST_SERVER is not set: run the tests through scripts/test");
        return false;
    }
    // The name is "t_" plus the first 16 hex digits of a fresh UUID, which keeps each test's
    // database distinct.
    const QString name = QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    if (!adminExec(server(), QStringLiteral("create database %1 template %2 owner sys").arg(name, TemplateDatabase),
                   &m_error))
        return false;
    // The name is kept once the database exists, so even when connecting fails below, the
    // destructor still drops it.
    m_name = name;
    try {
        data.connectTo(connectionString(m_name, server()));
    } catch (const DatabaseError &e) {
        m_error = e.text();
        return false;
    }
    m_data = &data;
    return true;
}

void TestDatabase::exec(const QString &sql, const QVariantMap &params)
{
    // `m_data` is set only by a successful `create`.
    m_data->execute(sql, params);
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantMap &params)
{
    return m_data->scalar(sql, params);
}
