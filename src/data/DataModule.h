#pragma once

#include "data/Dataset.h"

#include <QObject>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class DatabaseError;

// The program's one connection and the datasets every window shares.
class DataModule : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *ConnectionName = "ADO_DB";
    static constexpr int ShiftCount = 4;      // shifts 1 to 3 and overtime
    static constexpr int HoursListCount = 3;  // overtime keeps no hours list

    // Tests and the benchmark run several modules side by side under other connection names.
    explicit DataModule(const QString &connectionName = QString::fromLatin1(ConnectionName), QObject *parent = nullptr);
    ~DataModule() override;

    // Connects with an ODBC connection string; throws DatabaseError on failure.
    void connectTo(const QString &connectionString);
    // Closes the connection and every statement prepared on it.
    void disconnect();
    bool isConnected() const;
    QString connectionName() const { return m_connectionName; }
    // The open connection. One found gone is opened again here, once no transaction is left on
    // it; throws DatabaseError::connectionLost() while the server cannot be reached.
    Connection &connection();
    // A statement on the connection failed: a connection found gone is marked so, and the error
    // to report is thrown, the program's own one for a lost connection.
    [[noreturn]] void statementFailed(const DatabaseError &error);
    bool inTransaction() const;
    // Runs after every statement that succeeded; tests use it to break the connection between
    // the statements of a transaction.
    void setAfterEachStatement(std::function<void()> hook) { m_afterEachStatement = std::move(hook); }
    void statementSucceeded() const
    {
        if (m_afterEachStatement)
            m_afterEachStatement();
    }

    // How long any statement of the session, a save, a delete or a rebuild above all, waits for
    // another workstation's lock before it fails (DatabaseError::isLockTimeout): far above what
    // another station's save takes.
    int writeLockTimeoutMs() const { return m_writeLockTimeoutMs; }
    void setWriteLockTimeoutMs(int milliseconds);

    // The role the program tells the server on every connection, for the history of changes
    // and the log of closed months; set at login.
    QString programRole() const { return m_programRole; }
    void setProgramRole(const QString &role);

    // Whether this database offers the functions through which the role accounts raise the build
    // stamp, refresh the worker cards, keep the day hours and hold a save's references, and this
    // session may run them. A database set up by an older build has none: its one shared account
    // runs the same statements itself. Asked once per connection.
    bool hasRoleFunctions();

    // Before a statement that reads the worker cards: keeps them current, once for every such
    // statement while a shared check (SharedWorkerCardsCheck) is held.
    void checkWorkerCards();
    void shareWorkerCardsCheck(bool shared);

    // The shared lists, under the design's dataset names: Workers, Izdel, Oper, Vid_oper.
    Dataset &workers() { return *m_workers; }
    Dataset &products() { return *m_products; }
    Dataset &operations() { return *m_operations; }
    Dataset &operationTypes() { return *m_operationTypes; }
    // Smena1 … Smena4: records of one shift (1 to 4) and date; any other number gives Smena1.
    Dataset &shiftList(int shift);
    // The four, in shift order.
    QList<Dataset *> shiftLists() const;
    // H_Tabel_1 … H_Tabel_3: monthly hours of shift 1 to 3.
    Dataset &hoursList(int shift);
    // The three, in shift order.
    QList<Dataset *> hoursLists() const;

    // A query for one-off reads of a single row.
    Dataset &lookupQuery() { return *m_lookup; }

    // Runs a count statement returning one row with a column "cnt"; the store that asks turns
    // it into its outcome.
    int count(const QString &statement, const QVariantMap &params);
    // The first column of the first row of a query; null when it returns no row.
    QVariant scalar(const QString &statement, const QVariantMap &params = {});

    // A query of one window's own on this module's connection, such as a report's.
    std::unique_ptr<Dataset> newQuery(const QString &name);

    // Runs one statement without keeping its result; for statements outside the shared set.
    int execute(const QString &sql, const QVariantMap &params = {});

private:
    // Runs a query on the lookup dataset and reads one value of its first row: `field`, or the first column.
    QVariant readLookup(const QString &statement, const QVariantMap &params, const QString &field);

    // Settings of every session: who works on it; the server notices a workstation gone from the network within
    // half a minute and ends its session, so its locks do not outlive it; and no lock is waited
    // for past the write lock timeout.
    void prepareSession();

    QString m_connectionName;
    QString m_connectionString;
    int m_writeLockTimeoutMs = 20000;
    QString m_programRole;
    std::optional<bool> m_roleFunctions;
    int m_sharedCardsChecks = 0;
    bool m_cardsCheckedWhileShared = false;
    std::function<void()> m_afterEachStatement;
    std::unique_ptr<Connection> m_connection;
    Dataset *m_workers;
    Dataset *m_products;
    Dataset *m_operations;
    Dataset *m_operationTypes;
    std::array<Dataset *, ShiftCount> m_shiftLists;
    std::array<Dataset *, HoursListCount> m_hoursLists;
    Dataset *m_lookup;                     // runs count()'s and scalar()'s queries
    std::unique_ptr<Command> m_statement;  // runs execute()'s statements
};

// Statements of the shared lists, exposed for the benchmark and the tests.
QString shiftListSql(int shift);
QString hoursListSql(int shift);
