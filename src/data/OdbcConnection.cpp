/*
 * Opens a Qt QODBC connection under a given name and keeps its underlying ODBC connection handle
 * for code that calls the driver directly. The destructor closes the connection and removes the
 * name.
 */
#include "data/OdbcConnection.h"

#include "data/DatabaseError.h"
#include "data/DriverEnvironment.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

OdbcConnection::OdbcConnection(const QString &name, const QString &connectionString)
    : m_name(name)
{
    // Qt would silently replace the open connection of that name under its owner's statements.
    if (QSqlDatabase::contains(m_name))
        throw DatabaseError(QStringLiteral("Соединение «%1» уже открыто").arg(m_name));
    prepareDriverEnvironment();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(connectionString);
    if (!db.open()) {
        const QString text = db.lastError().text();
        // The local QSqlDatabase is emptied first, so no copy is still in use when the name is
        // removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DatabaseError(text);
    }
    const QVariant handle = db.driver()->handle();
    // The handle QVariant is read as holding a void pointer, the driver's connection handle.
    m_handle = *static_cast<void *const *>(handle.constData());
}

OdbcConnection::~OdbcConnection()
{
    {
        // The inner scope ends this copy before removeDatabase; passing false keeps database()
        // from reopening the connection.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
