#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

// One prepared statement on the ODBC connection that Qt SQL opened. Rows are read straight
// from the driver: going through Qt SQL costs several times the server's own time per value,
// which the shift lists and the reports pay on every row.
class OdbcStatement
{
public:
    // `connection` is the ODBC connection handle (SQLHDBC) of an open QODBC connection.
    explicit OdbcStatement(void *connection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    // A statement with "?" markers. Throws DatabaseError with the driver's text.
    void prepare(const QString &sql);
    // Binds the values in marker order and runs the statement; throws DatabaseError.
    void execute(const QVector<QVariant> &values);

    // Result of the last run: its field names and every row, read to the end.
    QStringList fieldNames();
    QVector<QVector<QVariant>> fetchAll();
    // Rows the last run inserted, changed or deleted.
    int rowsAffected();
    // Ends the last run's result so the statement can run again.
    void closeResult();

private:
    struct Column;
    void describeColumns();

    void *m_statement = nullptr;
    QVector<Column> m_columns;
    bool m_described = false;
};
