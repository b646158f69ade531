#include "data/Connection.h"

#include "data/DatabaseError.h"
#include "data/DriverEnvironment.h"
#include "data/OdbcStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <sql.h>
#include <sqlext.h>

namespace {

// Program statements come from a fixed set of texts; a runaway set is simply prepared anew.
constexpr size_t MaxPreparedStatements = 500;

}  // namespace

Connection::Connection(const QString &name, const QString &connectionString)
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
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DatabaseError(text);
    }
    const QVariant handle = db.driver()->handle();
    m_handle = *static_cast<void *const *>(handle.constData());
}

Connection::~Connection()
{
    // Statements go before the connection that owns their handles.
    m_statements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

OdbcStatement &Connection::prepared(const QString &positionalSql)
{
    if (const auto found = m_statements.find(positionalSql); found != m_statements.end())
        return *found->second;
    if (m_statements.size() >= MaxPreparedStatements)
        m_statements.clear();
    auto statement = std::make_unique<OdbcStatement>(m_handle);
    statement->prepare(positionalSql);
    return *m_statements.emplace(positionalSql, std::move(statement)).first->second;
}

void Connection::forget(const QString &positionalSql)
{
    m_statements.erase(positionalSql);
}

bool Connection::isDead() const
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN r = SQLGetConnectAttr(static_cast<SQLHDBC>(m_handle), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(r) && dead == SQL_CD_TRUE;
}

void Connection::begin()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_broken || !db.transaction()) {
        m_broken = true;
        throw DatabaseError::connectionLost();
    }
    m_inTransaction = true;
    static quint64 serials = 0;
    m_transactionSerial = ++serials;
}

void Connection::commit()
{
    m_inTransaction = false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.commit()) {
        if (isDead()) {
            m_broken = true;
            throw DatabaseError::connectionLost();
        }
        throw DatabaseError(db.lastError().text());
    }
}

void Connection::rollback()
{
    m_inTransaction = false;
    QSqlDatabase::database(m_name, false).rollback();
}
