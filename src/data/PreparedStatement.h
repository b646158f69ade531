#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <utility>
#include <vector>

class Connection;
struct pg_result;

// One statement prepared on the server under a name of its own. Values go to the server as
// text beside the statement, never inside it, and the server gives each its type from where
// it stands. Rows are read from the client library's result as they arrived.
class PreparedStatement
{
public:
    // Prepares a statement with "?" markers; throws DatabaseError with the server's text.
    PreparedStatement(Connection &connection, const QByteArray &name, const QString &positionalSql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Binds the values in marker order and runs the statement; throws DatabaseError.
    void execute(const QVector<QVariant> &values);
    // The same with the values already in the server's text form; a null pointer is a null.
    void executeTexts(const std::vector<const char *> &texts);
    // Runs statements of one connection in order, each with its values, in one round trip. The
    // first failure is thrown; the statements after it did not run.
    using Run = std::pair<PreparedStatement *, QVector<QVariant>>;
    static void executeTogether(Connection &connection, const std::vector<Run> &runs);

    // Result of the last run: its field names and every row.
    QStringList fieldNames() const;
    QVector<QVector<QVariant>> fetchAll() const;
    // The last run's rows as the server sent them: how many, how many columns, and one value's
    // text with its length in bytes; a null pointer for a null.
    int rowCount() const;
    int columnCount() const;
    const char *cellText(int row, int column, int &length) const;
    // Rows the last run inserted, changed or deleted.
    int rowsAffected() const;
    // Lets the last run's result go.
    void closeResult();

private:
    void checkCount(size_t values) const;

    Connection &m_connection;
    QByteArray m_name;
    int m_parameterCount = 0;
    pg_result *m_result = nullptr;
};
