#pragma once

#include <QString>

// One open ODBC connection under a Qt SQL connection name, closed when the object goes: the
// legacy database that the import reads.
class OdbcConnection
{
public:
    // Opens the connection; throws DatabaseError with the driver's text when it cannot.
    OdbcConnection(const QString &name, const QString &connectionString);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    // The ODBC connection handle (SQLHDBC), for statements that bind their own buffers.
    void *odbcHandle() const { return m_handle; }

    QString name() const { return m_name; }

private:
    QString m_name;
    void *m_handle = nullptr;  // the ODBC connection handle (SQLHDBC) under Qt's connection
};
