#pragma once

#include "data/DatabaseError.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class BlockInserter;
class OdbcConnection;
class DataModule;
class RowBlockReader;
struct LegacyStep;

// Rows of one target table: those the import replaces (id > 0) and those its source holds.
struct ImportTableCount
{
    QString table;
    qint64 replaced = 0;
    qint64 imported = 0;
};

// Where the import is: rows of `table` copied so far out of `total`.
struct ImportProgress
{
    QString table;
    qint64 done = 0;
    qint64 total = 0;
};

// Called after each block of rows; returning false cancels the import.
using ImportProgressCallback = std::function<bool(const ImportProgress &)>;

// The user cancelled; nothing was changed.
class ImportCancelled : public DatabaseError
{
public:
    ImportCancelled()
        : DatabaseError(QStringLiteral("Импорт отменён, данные не изменены"))
    {}
};

// Replaces the seven legacy tables of the program's schema with the rows of a legacy ODBC source,
// keeping their keys. The whole copy is one transaction on the target: any failure or a cancel
// leaves every table as it was. Production records are read from a table "smena" that the
// target connection itself reaches (a legacy schema on the same server).
class LegacyImport
{
public:
    static constexpr const char *DefaultDsn = "Tabel";
    static constexpr const char *DefaultPassword = "tadolkemu";

    // The connection string of a legacy data source by its name.
    static QString legacyConnectionString(const QString &dsn, const QString &password);
    // Opens a legacy data source; the error of one that cannot be opened names it.
    static std::unique_ptr<OdbcConnection> connectLegacy(const QString &connectionName, const QString &dsn,
                                                     const QString &password);

    // Writes through `target`'s connection, in one transaction of its own.
    LegacyImport(OdbcConnection &legacy, DataModule &target);

    // The numbers a user confirms before the import. Throws DatabaseError, and refuses a
    // production-record source that is the target table itself, a table without a key generator
    // or any closed month it touches.
    QVector<ImportTableCount> counts();
    // Runs the import; returns the rows imported per table. Throws DatabaseError naming the table
    // and the source row's key, or ImportCancelled.
    QVector<ImportTableCount> run(const ImportProgressCallback &progress);

private:
    void refuseSelfCopy();
    // Closed months stay as they are: the import does not start while it would touch one.
    void refuseClosedMonths();
    // Each table's key generator, in the order of the steps; a table without one is refused by
    // name before anything is written.
    QStringList keyGenerators();
    qint64 sourceCount(const LegacyStep &step);
    QString rowAtFault(const LegacyStep &step, BlockInserter &inserter, const RowBlockReader &rows, int count,
                       qint64 done, const DatabaseError &blockError);
    qint64 copy(const LegacyStep &step, qint64 total, const ImportProgressCallback &progress);

    OdbcConnection &m_legacy;
    DataModule &m_target;
};
