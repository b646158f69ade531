#include "support/TestDatabase.h"

#include "data/ConnectionString.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/DriverEnvironment.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const char *const AdminConnection = "test_admin";
const char *const TemplateDatabase = "piecework_template";

bool adminExec(const QString &server, const QString &sql, QString *error)
{
    bool ok = false;
    // As the program's own connections do, before the driver is first loaded.
    prepareDriverEnvironment();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), AdminConnection);
        admin.setDatabaseName(connectionString(QStringLiteral("postgres"), server));
        if (!admin.open()) {
            *error = QStringLiteral("Cannot reach the test cluster at %1: %2").arg(server, admin.lastError().text());
        } else {
            QSqlQuery query(admin);
            ok = query.exec(sql);
            if (!ok)
                *error = query.lastError().text();
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(AdminConnection);
    return ok;
}

}  // namespace

TestDatabase::TestDatabase() = default;

TestDatabase::~TestDatabase()
{
    if (m_data)
        m_data->disconnect();
    if (!m_name.isEmpty()) {
        QString ignored;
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
    const QString name = QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    if (!adminExec(server(), QStringLiteral("create database %1 template %2 owner sys").arg(name, TemplateDatabase),
                   &m_error))
        return false;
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
    m_data->execute(sql, params);
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantMap &params)
{
    return m_data->scalar(sql, params);
}
