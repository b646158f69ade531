#include "import/LegacyImport.h"

#include "data/BlockInserter.h"
#include "data/ClosedMonth.h"
#include "data/Connection.h"
#include "data/OdbcConnection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/LockTimeout.h"
#include "data/CursorBlockReader.h"
#include "data/OdbcBlockReader.h"
#include "data/Transaction.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace {

// Values one insert carries. The PostgreSQL driver loses its connection on statements of about
// 7,500 values and more, so a block stays well below that.
constexpr int ValuesPerStatement = 4000;

// Table and column names come from the fixed list below; every value is bound.
const char *const SameTableSql = "select to_regclass(:source) = to_regclass(:target)";
const char *const CountSql = "select count(*) from %1";
const char *const ReplacedCountSql = "select count(*) from %1 where id>0";
// Rows with an id of 0 or less are the program's own and stay.
const char *const ClearSql = "delete from %1 where id>0";
const char *const SelectSql = "select %1 from %2%3";
// The production records are read from the target's own connection through a cursor, so that
// only one block at a time leaves the server.
const char *const DeclareSql = "declare legacy_records no scroll cursor for %1";
const char *const FetchSql = "fetch forward %1 from legacy_records";
const char *const CloseSql = "close legacy_records";
// Closed months whose records or hours rows the import would delete or load (the production
// records' source is reached as "smena" through the search path). A source may hold its dates
// as text: they are compared by their year and month as written, and any that is no date is
// refused later by the value checks.
const char *const ClosedMonthsSql =
    "select c.year, c.month from accounts_dep.closed_month c "
    "where exists (select 1 from accounts_dep.smena s where s.id>0 and s.data>=make_date(c.year, c.month, 1) "
    "and s.data<make_date(c.year, c.month, 1) + interval '1 month') "
    "or exists (select 1 from accounts_dep.h_tabel h where h.id>0 and h.year=c.year and h.month=c.month) "
    "or exists (select 1 from smena s where left(s.data::text, 7)=to_char(make_date(c.year, c.month, 1), 'YYYY-MM')) "
    "order by c.year, c.month";
// The server's history then keeps one entry per table, with the rows deleted and loaded,
// instead of one per row.
const char *const ImportFlagSql = "select set_config('piecework.import', 'on', true)";
// The generator of a table's keys, as the server spells its name: the identity of the column id,
// or the sequence its default takes values from, whoever owns it (a plant's database may have
// made it apart from the table).
const char *const KeyGeneratorSql =
    "select generator::regclass::text from ("
    "select d.objid as generator from pg_depend d "
    "join pg_attribute a on a.attrelid = d.refobjid and a.attnum = d.refobjsubid "
    "where d.classid = 'pg_class'::regclass and d.refclassid = 'pg_class'::regclass and d.deptype = 'i' "
    "and a.attrelid = to_regclass(:table) and a.attname = 'id' and a.attidentity <> '' "
    "union all "
    "select d.refobjid from pg_attrdef ad "
    "join pg_attribute a on a.attrelid = ad.adrelid and a.attnum = ad.adnum "
    "join pg_depend d on d.classid = 'pg_attrdef'::regclass and d.objid = ad.oid "
    "and d.refclassid = 'pg_class'::regclass "
    "join pg_class s on s.oid = d.refobjid and s.relkind = 'S' "
    "where ad.adrelid = to_regclass(:table) and a.attname = 'id') found limit 1";
// The key after the table's highest one, or 1 when it has none.
const char *const NextKeySql = "select coalesce(max(id), 0) + 1 from %1 where id > 0";
// %1 is the generator's name as the server spelt it, %2 a number the server computed.
const char *const RestartSql = "alter sequence %1 restart with %2";
// The same through the server's function, which an administrator's account may run though it
// owns no generator.
const char *const RestartThroughFunctionSql = "select accounts_dep.restart_key_generator(:generator::regclass, :next)";
// The tables the import replaces, locked in one order from its start, so that a write that
// meets one of them waits for the whole import and none holds a lock the import needs later.
const char *const LockTablesSql = "lock table accounts_dep.h_tabel, accounts_dep.izdel, accounts_dep.nomenkl, "
                                  "accounts_dep.oper, accounts_dep.vid_oper, accounts_dep.workers, "
                                  "accounts_dep.smena in exclusive mode";
const char *const AnotherImportText = "Другой импорт старой базы данных уже идёт. Этот импорт не начат, данные не "
                                      "изменены: дождитесь конца того импорта.";

struct Field
{
    const char *name;
    ValueKind kind;  // what the target column takes; the value is read as text and checked
    bool emptyIsZero = false;
};

// How the target takes a value that passed its check (valueFault): the server converts the text,
// which is exact for every text the check lets through.
QString placeholder(const Field &field)
{
    switch (field.kind) {
    case ValueKind::Integer:
        return QLatin1String(field.emptyIsZero ? "coalesce(trunc(?::numeric), 0)" : "trunc(?::numeric)");
    case ValueKind::Real:
        return QStringLiteral("?::double precision");
    case ValueKind::Exact:
        return QStringLiteral("?::numeric");
    case ValueKind::Date:
        return QStringLiteral("?::date");
    case ValueKind::Timestamp:
        return QStringLiteral("?::timestamp");
    case ValueKind::Text:
        break;
    }
    return QStringLiteral("?");
}

// Why a source value cannot be stored as `kind` unchanged; empty when it can. The drivers turn a
// text they cannot read into 0 or today's date without a word, so every value is read as text.
QString valueFault(ValueKind kind, const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+(\\.0*)?\\s*$"));
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    static const QRegularExpression moment(QStringLiteral(
        "^\\s*([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\\.[0-9]{1,6})?)?)?\\s*$"));
    switch (kind) {
    case ValueKind::Integer:
        return whole.match(text).hasMatch() ? QString() : QStringLiteral("не целое число");
    case ValueKind::Real:
    case ValueKind::Exact:
        return number.match(text).hasMatch() ? QString() : QStringLiteral("не число");
    case ValueKind::Date:
    case ValueKind::Timestamp: {
        const QRegularExpressionMatch parts = moment.match(text);
        const auto part = [&parts](int i) { return parts.captured(i).toInt(); };
        if (parts.hasMatch() && QDate(part(1), part(2), part(3)).isValid() &&
            (parts.captured(4).isEmpty() || QTime(part(4), part(5), part(6)).isValid()))
            return {};
        return QStringLiteral("не дата (ГГГГ-ММ-ДД или ГГГГ-ММ-ДД ЧЧ:ММ:СС)");
    }
    case ValueKind::Text:
        break;
    }
    return {};
}

}  // namespace

struct LegacyStep
{
    const char *source;     // legacy table; step 7's is reached through the target connection
    const char *target;     // the program's table
    bool keepsKeys;         // false: the target generates the keys
    bool throughTarget;     // the source is read on the target connection
    QVector<Field> fields;  // the key first where the keys are kept
};

namespace {

// A value as it goes into an ODBC connection string: in braces, with "}" doubled, when it holds a
// character that would otherwise end it or start another attribute.
QString odbcValue(const QString &value)
{
    // Characters that ODBC reserves in attribute values, and blanks a parser would trim.
    static const QRegularExpression needsBraces(QStringLiteral("[\\[\\]{}(),;?*=!@]|^\\s|\\s$"));
    if (!value.contains(needsBraces))
        return value;
    QString quoted = value;
    quoted.replace(u'}', QLatin1String("}}"));
    return u'{' + quoted + u'}';
}

QVector<Field> hoursFields()
{
    QVector<Field> fields{{"id", ValueKind::Integer},
                          {"w_id", ValueKind::Integer},
                          {"month", ValueKind::Integer},
                          {"year", ValueKind::Integer},
                          {"smena", ValueKind::Integer}};
    // The day columns may not be empty: a day without hours is 0.
    static const QVector<QByteArray> days = [] {
        QVector<QByteArray> names;
        for (int day = 1; day <= 31; ++day)
            names << QByteArray("d") + QByteArray::number(day);
        return names;
    }();
    for (const QByteArray &day : days)
        fields.push_back({day.constData(), ValueKind::Integer, true});
    return fields;
}

// The tables in the order they are copied, with the fields each carries.
const QVector<LegacyStep> &steps()
{
    static const QVector<LegacyStep> all{
        {"H_TABEL", "accounts_dep.h_tabel", true, false, hoursFields()},
        {"IZDEL",
         "accounts_dep.izdel",
         true,
         false,
         {{"id", ValueKind::Integer},
          {"marka", ValueKind::Text},
          {"nom", ValueKind::Text},
          {"massa", ValueKind::Real}}},
        {"NOMENKL", "accounts_dep.nomenkl", false, false, {{"marka", ValueKind::Text}, {"nom", ValueKind::Text}}},
        {"OPER",
         "accounts_dep.oper",
         true,
         false,
         {{"id", ValueKind::Integer},
          {"vid", ValueKind::Integer},
          {"naimen", ValueKind::Integer},
          {"i_id", ValueKind::Integer},
          {"cena", ValueKind::Exact}}},
        {"VID_OPER", "accounts_dep.vid_oper", true, false, {{"id", ValueKind::Integer}, {"vid", ValueKind::Text}}},
        {"WORKERS",
         "accounts_dep.workers",
         true,
         false,
         {{"id", ValueKind::Integer}, {"fio", ValueKind::Text}, {"addr", ValueKind::Text}}},
        {"smena",
         "accounts_dep.smena",
         true,
         true,
         {{"id", ValueKind::Integer},
          {"w_id", ValueKind::Integer},
          {"i_id", ValueKind::Integer},
          {"o_id", ValueKind::Integer},
          {"kol_vo", ValueKind::Integer},
          {"brak", ValueKind::Integer},
          {"smena", ValueKind::Integer},
          {"color", ValueKind::Integer},
          {"cena", ValueKind::Real},
          {"ok", ValueKind::Text},
          {"data", ValueKind::Date},
          {"time", ValueKind::Integer},
          {"vvod", ValueKind::Timestamp}}},
    };
    return all;
}

// The rows of a legacy table, read as its rows are: the legacy drivers are asked for nothing else.
qint64 legacyCount(OdbcConnection &legacy, const QString &sql)
{
    OdbcBlockReader count(legacy, sql, {ValueKind::Integer}, 1);
    return count.fetch() > 0 ? count.value(0, 0).toLongLong() : 0;
}

// Runs a read of a step's source; its failure names the source table.
template <typename Read>
auto reading(const LegacyStep &step, Read read)
{
    try {
        return read();
    } catch (const DatabaseError &error) {
        throw DatabaseError(QStringLiteral("Таблица-источник %1: %2").arg(QLatin1String(step.source), error.text()));
    }
}

QString rowName(const LegacyStep &step, const RowBlockReader &rows, int row, qint64 position)
{
    if (step.keepsKeys)
        return QStringLiteral("запись с id %1").arg(rows.value(row, 0).toString());
    return QStringLiteral("строка %1 источника").arg(position);
}

QString blockName(const LegacyStep &step, const RowBlockReader &rows, int count, qint64 done)
{
    if (step.keepsKeys)
        return QStringLiteral("записи с id от %1 до %2")
            .arg(rows.value(0, 0).toString(), rows.value(count - 1, 0).toString());
    return QStringLiteral("строки с %1 по %2 источника").arg(done + 1).arg(done + count);
}

// Refuses the block's first value that would be stored changed, and a key of 0 or less: such
// rows are the program's own, which the import keeps, so a second import would meet them.
void checkValues(const LegacyStep &step, const RowBlockReader &rows, int count, qint64 done)
{
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < step.fields.size(); ++column) {
            const QVariant value = rows.value(row, column);
            if (value.isNull())
                continue;
            const QString text = value.toString();
            QString fault = valueFault(step.fields.at(column).kind, text);
            if (fault.isEmpty() && step.keepsKeys && column == 0 && text.toDouble() <= 0)
                fault = QStringLiteral("ключ не больше 0, а такие ключи у собственных записей программы");
            if (!fault.isEmpty())
                throw DatabaseError(QStringLiteral("%1, %2, столбец %3: «%4» — %5. Данные не изменены.")
                                        .arg(QLatin1String(step.target), rowName(step, rows, row, done + row + 1),
                                             QLatin1String(step.fields.at(column).name), text, fault));
        }
    }
}

}  // namespace

QString LegacyImport::legacyConnectionString(const QString &dsn, const QString &password)
{
    // ODBC allows no attribute character in a data source name. Qt's ODBC driver itself puts
    // "DSN=" before a connection string that names neither driver nor server.
    return QStringLiteral("%1;PWD=%2").arg(dsn, odbcValue(password));
}

std::unique_ptr<OdbcConnection> LegacyImport::connectLegacy(const QString &connectionName, const QString &dsn,
                                                        const QString &password)
{
    try {
        return std::make_unique<OdbcConnection>(connectionName, legacyConnectionString(dsn, password));
    } catch (const DatabaseError &error) {
        throw DatabaseError(QStringLiteral("Источник данных %1: %2").arg(dsn, error.text()));
    }
}

LegacyImport::LegacyImport(OdbcConnection &legacy, DataModule &target)
    : m_legacy(legacy)
    , m_target(target)
{}

void LegacyImport::refuseSelfCopy()
{
    for (const LegacyStep &step : steps()) {
        if (!step.throughTarget)
            continue;
        // The clearing statement would empty the source before it is read.
        const QVariant same = m_target.scalar(QString::fromLatin1(SameTableSql),
                                              {{QStringLiteral("source"), QString::fromLatin1(step.source)},
                                               {QStringLiteral("target"), QString::fromLatin1(step.target)}});
        if (same.isNull())
            throw DatabaseError(QStringLiteral("Таблица-источник %1 не найдена").arg(QLatin1String(step.source)));
        if (same.toBool())
            throw DatabaseError(
                QStringLiteral("Источник %1 — это сама таблица %2: импорт удалил бы его до чтения. Данные не изменены.")
                    .arg(QLatin1String(step.source), QLatin1String(step.target)));
    }
}

void LegacyImport::refuseClosedMonths()
{
    const std::unique_ptr<Dataset> closed = m_target.newQuery(QStringLiteral("closed_months"));
    closed->setSql(QString::fromLatin1(ClosedMonthsSql));
    closed->open();
    QStringList months;
    for (int row = 0; row < closed->recordCount(); ++row)
        months << monthInWords(QDate(closed->row(row).value(0).toInt(), closed->row(row).value(1).toInt(), 1));
    closed->close();
    if (months.isEmpty())
        return;
    throw DatabaseError(QStringLiteral("Импорт заменил бы записи закрытых месяцев: %1. Данные не изменены. "
                                       "Открыть месяц может администратор; после этого повторите импорт.")
                            .arg(months.join(QStringLiteral(", "))));
}

qint64 LegacyImport::sourceCount(const LegacyStep &step)
{
    const QString sql = QString::fromLatin1(CountSql).arg(QLatin1String(step.source));
    return reading(step,
                   [&] { return step.throughTarget ? m_target.scalar(sql).toLongLong() : legacyCount(m_legacy, sql); });
}

QStringList LegacyImport::keyGenerators()
{
    QStringList generators;
    for (const LegacyStep &step : steps()) {
        const QString target = QString::fromLatin1(step.target);
        const QString generator =
            m_target.scalar(QString::fromLatin1(KeyGeneratorSql), {{QStringLiteral("table"), target}}).toString();
        if (generator.isEmpty())
            throw DatabaseError(QStringLiteral("Таблица %1: у столбца id нет генератора ключей (identity или значения "
                                               "по умолчанию из последовательности), импорт не начат. Данные не "
                                               "изменены; обратитесь к администратору базы данных.")
                                    .arg(target));
        generators << generator;
    }
    return generators;
}

QVector<ImportTableCount> LegacyImport::counts()
{
    refuseSelfCopy();
    refuseClosedMonths();
    keyGenerators();
    QVector<ImportTableCount> result;
    for (const LegacyStep &step : steps()) {
        const QString target = QString::fromLatin1(step.target);
        result.push_back({target, m_target.scalar(QString::fromLatin1(ReplacedCountSql).arg(target)).toLongLong(),
                          sourceCount(step)});
    }
    return result;
}

QVector<ImportTableCount> LegacyImport::run(const ImportProgressCallback &progress)
{
    refuseSelfCopy();
    refuseClosedMonths();
    const QStringList generators = keyGenerators();
    QVector<ImportTableCount> result;
    Transaction transaction(m_target.connection());
    if (!lockOutWrites(m_target))
        throw DatabaseError(QString::fromUtf8(AnotherImportText));
    m_target.execute(QString::fromLatin1(LockTablesSql));
    m_target.scalar(QString::fromLatin1(ImportFlagSql));
    for (const LegacyStep &step : steps()) {
        const QString target = QString::fromLatin1(step.target);
        const qint64 total = sourceCount(step);
        if (!progress({target, 0, total}))
            throw ImportCancelled();
        const qint64 replaced = m_target.execute(QString::fromLatin1(ClearSql).arg(target));
        result.push_back({target, replaced, copy(step, total, progress)});
    }
    // Keys written explicitly leave the generators behind; the next row the program saves must
    // not take an imported key. Restarting a generator is undone with the transaction.
    for (int i = 0; i < steps().size(); ++i) {
        const qint64 next =
            m_target.scalar(QString::fromLatin1(NextKeySql).arg(QLatin1String(steps().at(i).target))).toLongLong();
        if (m_target.hasRoleFunctions())
            m_target.scalar(QString::fromLatin1(RestartThroughFunctionSql),
                            {{QStringLiteral("generator"), generators.at(i)}, {QStringLiteral("next"), next}});
        else
            m_target.execute(QString::fromLatin1(RestartSql).arg(generators.at(i)).arg(next));
    }
    transaction.commit();
    return result;
}

QString LegacyImport::rowAtFault(const LegacyStep &step, BlockInserter &inserter, const RowBlockReader &rows, int count,
                                 qint64 done, const DatabaseError &blockError)
{
    // The driver ends the whole transaction on a refused statement, so the block is tried again
    // row by row in a transaction of its own, on the table as the import had emptied it, and
    // rolled back: the first row refused is the one to name.
    // When the probe itself fails (a lost connection), or each row goes in alone (the block
    // clashed with itself or with an earlier one), the block is named instead.
    int row = -1;
    try {
        m_target.connection().rollback();
        Transaction probe(m_target.connection());
        m_target.scalar(QString::fromLatin1(ImportFlagSql));
        m_target.execute(QString::fromLatin1(ClearSql).arg(QLatin1String(step.target)));
        for (row = 0; row < count; ++row)
            inserter.insert(rows, row, 1);
    } catch (const DatabaseError &error) {
        if (row >= 0 && row < count)
            return QStringLiteral("%1: %2").arg(rowName(step, rows, row, done + row + 1), error.text());
    }
    return QStringLiteral("%1: %2").arg(blockName(step, rows, count, done), blockError.text());
}

qint64 LegacyImport::copy(const LegacyStep &step, qint64 total, const ImportProgressCallback &progress)
{
    QVector<ValueKind> kinds;
    QStringList columns;
    QStringList placeholders;
    for (const Field &field : step.fields) {
        kinds << ValueKind::Text;
        columns << QString::fromLatin1(field.name);
        placeholders << placeholder(field);
    }
    const QString target = QString::fromLatin1(step.target);
    const QString order = step.keepsKeys ? QStringLiteral(" order by id") : QString();
    const QString select =
        QString::fromLatin1(SelectSql).arg(columns.join(QStringLiteral(", ")), QLatin1String(step.source), order);
    const int blockRows = std::max(1, ValuesPerStatement / int(kinds.size()));
    const auto rows = reading(step, [&]() -> std::unique_ptr<RowBlockReader> {
        if (!step.throughTarget)
            return std::make_unique<OdbcBlockReader>(m_legacy, select, kinds, blockRows);
        m_target.execute(QString::fromLatin1(DeclareSql).arg(select));
        return std::make_unique<CursorBlockReader>(m_target.connection(), QString::fromLatin1(FetchSql).arg(blockRows));
    });
    BlockInserter inserter(m_target.connection(), target, columns, placeholders);
    const auto fetch = [&] { return reading(step, [&] { return rows->fetch(); }); };
    qint64 done = 0;
    for (int count = fetch(); count > 0; count = fetch()) {
        checkValues(step, *rows, count, done);
        try {
            inserter.insert(*rows, 0, count);
        } catch (const DatabaseError &error) {
            throw DatabaseError(
                QStringLiteral("%1, %2").arg(target, rowAtFault(step, inserter, *rows, count, done, error)));
        }
        done += count;
        if (!progress({target, done, total}))
            throw ImportCancelled();
    }
    if (step.throughTarget)
        m_target.execute(QString::fromLatin1(CloseSql));
    // Rows a driver failed to hand over must not pass for a complete copy.
    if (done != total)
        throw DatabaseError(QStringLiteral("%1: из %2 записей источника %3 прочитано %4")
                                .arg(target)
                                .arg(total)
                                .arg(QLatin1String(step.source))
                                .arg(done));
    return done;
}
