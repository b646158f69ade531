#pragma once

#include "data/OdbcConnection.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A legacy database in a new SQLite file, reached through the ODBC data source "Tabel" that the
// build tree's own odbc.ini names (ODBCINI and ODBCSYSINI point there; the machine's files are
// never read). The tables have the legacy layouts; rows are written through the ODBC driver.
class LegacySource
{
public:
    static constexpr const char *Dsn = "Tabel";

    // Replaces the file by an empty legacy database; throws DatabaseError.
    LegacySource();

    // Adds rows to a legacy table, all in one transaction.
    void add(const QString &table, const QStringList &columns, const QVector<QVector<QVariant>> &rows);

private:
    void run(const QString &sql, const QVector<QVariant> &values = {});

    OdbcConnection m_connection;
};
