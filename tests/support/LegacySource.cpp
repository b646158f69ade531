/*
 * Builds an empty legacy database reached through the ODBC data source, then lets tests fill its
 * tables. The constructor's member initialiser first deletes the file named by
 * `PIECEWORK_LEGACY_FILE`, then opens the connection and creates each legacy table. `add` writes
 * rows with positional placeholders inside one transaction. `run` prepares and executes a single
 * statement and throws `DatabaseError` when it fails.
 */
#include "support/LegacySource.h"

#include "data/DatabaseError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Qt's ODBC driver reads a bare name as a data source name.
QString emptyFile()
{
    const QString file = qEnvironmentVariable("PIECEWORK_LEGACY_FILE");
    // Deleting the file before the connection opens means the data source starts from a database
    // with no tables.
    QFile::remove(file);
    return QString::fromLatin1(LegacySource::Dsn);
}

}  // namespace

LegacySource::LegacySource()
    : m_connection(QStringLiteral("legacy_source"), emptyFile())
{
    // Builds the day columns `d1 smallint` to `d31 smallint`, one per day of the month, appended
    // after `year`.
    QString days;
    for (int day = 1; day <= 31; ++day)
        days += QStringLiteral(", d%1 smallint").arg(day);
    run(QStringLiteral("create table H_TABEL (id integer primary key, w_id integer, month smallint, "
                       "smena smallint, year smallint%1)")
            .arg(days));
    run(QStringLiteral("create table IZDEL (MARKA varchar(50), ID integer primary key, nom varchar(100), "
                       "massa decimal(19, 4))"));
    run(QStringLiteral("create table NOMENKL (Nom varchar(150), marka varchar(7))"));
    // The price arrives as the driver's decimal text, all its digits, as an Access decimal does.
    run(QStringLiteral("create table OPER (ID integer primary key, VID integer, NAIMEN smallint, "
                       "CENA varchar(40), I_ID integer)"));
    run(QStringLiteral("create table VID_OPER (VID varchar(50), ID integer primary key)"));
    run(QStringLiteral("create table WORKERS (FIO varchar(50), ID integer primary key, ADDR varchar(100))"));
}

void LegacySource::add(const QString &table, const QStringList &columns, const QVector<QVector<QVariant>> &rows)
{
    // `false` reuses the connection that `m_connection` opened, without opening it again.
    QSqlDatabase source = QSqlDatabase::database(m_connection.name(), false);
    source.transaction();
    // For columns {ID, FIO} this gives "insert into WORKERS (ID,FIO) values (?,?)"; each row must
    // hold one value per column, in the same order.
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
    for (const QVector<QVariant> &row : rows)
        run(sql, row);
    source.commit();
}

void LegacySource::run(const QString &sql, const QVector<QVariant> &values)
{
    QSqlQuery query(QSqlDatabase::database(m_connection.name(), false));
    query.prepare(sql);
    // Values bind in order to the `?` placeholders.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
}
