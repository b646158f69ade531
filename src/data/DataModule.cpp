/*
 * Keeps the program's connection to the database and the named datasets the windows read: workers,
 * products, operations, operation types, one list per shift and one hours list per shift, each
 * given its SQL once in the constructor. connectTo opens a connection and keeps its string.
 * connection() then hands that connection out, reopening it from the string when the old one broke
 * outside a transaction, and every new session is prepared with its settings and identity. One-off
 * reads and writes go through one shared lookup dataset and one shared command, which are
 * reconfigured on each call.
 */
#include "data/DataModule.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Domain.h"
#include "data/SessionIdentity.h"
#include "data/WorkerCards.h"

namespace {

// The position comes from the movement whose period holds today, with an open end counting as
// today; a person with no such movement keeps a null position, and one with overlapping movements
// appears once per movement.
const char *const WorkersSql =
    "select person.s_code id, person .s_caption fio\n"
    "      ,staffpos.s_caption as s_staffpos_hl\n"
    "from cmn_contractor.person person\n"
    "left join hrms_movement.movement pers_move on pers_move.id_employee = person.id\n"
    "                                          and now()::t_date between pers_move.d_begin\n"
    "                                                                and coalesce(pers_move.d_end, now()::t_date)\n"
    "left join hrms_staffpos.staffpos staffpos on staffpos.id = pers_move.id_staffpos\n"
    "where person.b_employee = true order by fio";

const char *const IzdelSql =
    "select marka, id, nom, round(massa::numeric, 5) massa  from accounts_dep.IZDEL order by marka";

// The kind's text, as the lists show it, from the program's one spelling of it.
QString kindTextSql()
{
    // A naimen of 0 gives the finished-products text; any other value, null included, falls to the
    // ELSE branch and gives the blanks text.
    return QStringLiteral("(SELECT (CASE naimen WHEN 0 THEN '%1' ELSE '%2' END))")
        .arg(QString::fromUtf8(FinishedProductsText), QString::fromUtf8(BlanksText));
}

QString operSql()
{
    // One row per operation: norma counts the norm rows that point at it and cena is the lowest of
    // their prices, rounded to four places; the inner joins leave out operations that have no norm
    // row.
    return QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN, ") + kindTextSql() +
           QStringLiteral(
               " as nmn,\n"
               "count(o_id) norma, round(min(price)::numeric,4) cena,\n"
               "oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.norm,accounts_dep.OPER,accounts_dep.IZDEL,"
               "accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and norm.o_id=oper.id\n"
               "and oper.vid=vid_oper.id group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, oper.i_id, oper.VID "
               "order by izdel.marka, vid_oper.vid, oper.naimen");
}

const char *const VidOperSql = "select * from accounts_dep.VID_OPER order by vid";

// The false argument makes each setting last for the session rather than the transaction; :lock is
// the write lock timeout, so 5000 is sent as "5000ms".
const char *const SessionSql =
    "select set_config('tcp_keepalives_idle', '10', false), set_config('tcp_keepalives_interval', '5', false), "
    "set_config('tcp_keepalives_count', '3', false), "
    "set_config('idle_in_transaction_session_timeout', '60s', false), set_config('lock_timeout', :lock, false)";

// Counts the raise_build_stamp functions in accounts_dep that this role can both reach and
// execute; hasRoleFunctions reads any count above zero as true.
const char *const RoleFunctionsSql =
    "select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
    "where n.nspname = 'accounts_dep' and p.proname = 'raise_build_stamp' "
    "and has_schema_privilege(n.oid, 'usage') and has_function_privilege(p.oid, 'execute')";

// Any shift outside 1…count falls back to 1: with a count of 3, both 0 and 4 give 1.
int boundedShift(int shift, int count)
{
    return shift >= 1 && shift <= count ? shift : 1;
}

}  // namespace

// The kind text is cast to a short varchar: as plain text the driver reports it as a long text
// column and every row pays for a buffer of several kilobytes.
QString shiftListSql(int shift)
{
    // Bounding the shift also means only a number from 1 to ShiftCount is spliced into the
    // statement text.
    shift = boundedShift(shift, DataModule::ShiftCount);
    // Shift 1 sorts within a worker as well; the others keep the order the server returns.
    const QString order =
        shift == 1 ? QStringLiteral("fio, izdel.marka, vid_oper.vid, oper.naimen, color") : QStringLiteral("fio");
    // The first arg fills %1 because it is the lowest marker left; the three-string arg then fills
    // %2, %3 and %4 in one pass, so markers inside the kind text or the cards source are not
    // replaced again. summa is (kol_vo − brak) × price rounded to two places, for example (10 − 2)
    // × 1.255 = 10.04.
    return QStringLiteral(
               "select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
               "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, %3::varchar(17) as nmn, oper.naimen,  "
               "smena.brak, "
               "smena.kol_vo::text as kol_vo,\n"
               "round((kol_vo-brak)*smena.cena::numeric, 2)::text as summa, smena.prize, color,time, smena.ok, vvod, "
               "smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use\n"
               "from %4 person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
               "accounts_dep.vid_oper \n"
               "where smena.i_id=izdel.id and smena.o_id=oper.id and w_id=person.code and \n"
               "oper.vid=vid_oper.id and smena.smena=%1 and smena.data=:data and ok!=:ok order by \n%2")
        .arg(shift)
        .arg(order, kindTextSql(), workerCardsSql());
}

QString hoursListSql(int shift)
{
    shift = boundedShift(shift, DataModule::HoursListCount);
    // summ adds all 31 day columns, so any null day makes the whole sum null.
    return QStringLiteral("select person.s_caption fio, h_tabel.*,(d1+d2+d3+d4+d5+d6+d7+d8+d9+d10+d11\n"
                          "+d12+d13+d14+d15+d16+d17+d18+d19+d20+d21+d22+d23+d24+d25\n"
                          "+d26+d27+d28+d29+d30+d31) as summ from accounts_dep.h_tabel, %2 person where \n"
                          "h_tabel.w_id=person.code and h_tabel.smena=%1 and month=:mnth and \n"
                          "year=:yea order by fio")
        .arg(shift)
        .arg(workerCardsSql());
}

// Every dataset is parented to this module and deleted with it by Qt; the command is owned through
// its unique pointer instead.
DataModule::DataModule(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(connectionName)
    , m_workers(new Dataset(QStringLiteral("Workers"), *this, this))
    , m_products(new Dataset(QStringLiteral("Izdel"), *this, this))
    , m_operations(new Dataset(QStringLiteral("Oper"), *this, this))
    , m_operationTypes(new Dataset(QStringLiteral("Vid_oper"), *this, this))
    , m_lookup(new Dataset(QStringLiteral("Control"), *this, this))
    , m_statement(std::make_unique<Command>(QStringLiteral("statement"), *this))
{
    setObjectName(QStringLiteral("DataModule6"));
    m_workers->setSql(QString::fromUtf8(WorkersSql));
    m_products->setSql(QString::fromUtf8(IzdelSql));
    m_operations->setSql(operSql());
    m_operationTypes->setSql(QString::fromUtf8(VidOperSql));
    // Lists are stored at index shift − 1, so shift 1 is element 0, matching the lookups in
    // shiftList and hoursList.
    for (int shift = 1; shift <= ShiftCount; ++shift) {
        auto *list = new Dataset(QStringLiteral("Smena%1").arg(shift), *this, this);
        list->setSql(shiftListSql(shift));
        m_shiftLists[shift - 1] = list;
    }
    for (int shift = 1; shift <= HoursListCount; ++shift) {
        auto *list = new Dataset(QStringLiteral("H_Tabel_%1").arg(shift), *this, this);
        list->setSql(hoursListSql(shift));
        m_hoursLists[shift - 1] = list;
    }
}

DataModule::~DataModule() = default;

// Old state is cleared first and the string is stored only after the new connection opens, so a
// failed open leaves neither a connection nor a string that connection() could reopen from.
void DataModule::connectTo(const QString &connectionString)
{
    disconnect();
    m_connection = std::make_unique<Connection>(m_connectionName, connectionString);
    m_connectionString = connectionString;
    prepareSession();
}

bool DataModule::hasRoleFunctions()
{
    // A query of its own: the worker cards ask in the middle of another statement's turn.
    if (!m_roleFunctions) {
        Dataset query(QStringLiteral("role_functions"), *this);
        query.setSql(QString::fromUtf8(RoleFunctionsSql));
        query.open();
        // The answer is cached until prepareSession or disconnect resets it, so a new session or
        // role asks again.
        m_roleFunctions = query.firstValue().toInt() > 0;
    }
    return *m_roleFunctions;
}

void DataModule::checkWorkerCards()
{
    // While any sharer holds the check, the cards are checked once for the whole shared stretch;
    // outside sharing they are checked on every call.
    if (m_sharedCardsChecks > 0 && m_cardsCheckedWhileShared)
        return;
    keepWorkerCardsCurrent(*this);
    m_cardsCheckedWhileShared = m_sharedCardsChecks > 0;
}

void DataModule::shareWorkerCardsCheck(bool shared)
{
    // Calls must pair, each true with a later false; once the count returns to zero, the next
    // checkWorkerCards runs the check again.
    m_sharedCardsChecks += shared ? 1 : -1;
    if (m_sharedCardsChecks == 0)
        m_cardsCheckedWhileShared = false;
}

void DataModule::prepareSession()
{
    // The settings go through execute, which runs them on this connection, and the session is then
    // identified with the current program role.
    m_roleFunctions.reset();
    execute(QString::fromUtf8(SessionSql),
            {{QStringLiteral("lock"), QStringLiteral("%1ms").arg(m_writeLockTimeoutMs)}});
    identifySession(*m_connection, m_programRole);
}

void DataModule::setProgramRole(const QString &role)
{
    m_programRole = role;
    // On a live connection the new role is applied at once; without one it is only stored for the
    // next connect.
    if (m_connection)
        prepareSession();
}

void DataModule::setWriteLockTimeoutMs(int milliseconds)
{
    m_writeLockTimeoutMs = milliseconds;
    if (m_connection)
        prepareSession();
}

void DataModule::disconnect()
{
    // Clearing the string as well means connection() throws instead of reopening until connectTo
    // is called again.
    m_connection.reset();
    m_connectionString.clear();
    m_roleFunctions.reset();
}

bool DataModule::isConnected() const
{
    return m_connection && m_connection->isOpen();
}

Connection &DataModule::connection()
{
    // A broken or dead connection is replaced only when no transaction is open on it; inside a
    // transaction the same object is returned, so the transaction's later statements never run on
    // a fresh session that lacks its begin.
    if (m_connection && (m_connection->isBroken() || m_connection->isDead()) && !m_connection->inTransaction())
        m_connection.reset();
    if (!m_connection) {
        if (m_connectionString.isEmpty())
            throw DatabaseError(QStringLiteral("Нет подключения к базе данных"));
        try {
            m_connection = std::make_unique<Connection>(m_connectionName, m_connectionString);
        } catch (const DatabaseError &) {
            // Any failure to reopen is reported as the standard lost-connection error rather than
            // the library's own text.
            throw DatabaseError::connectionLost();
        }
        prepareSession();
    }
    return *m_connection;
}

bool DataModule::inTransaction() const
{
    return m_connection && m_connection->inTransaction();
}

void DataModule::statementFailed(const DatabaseError &error)
{
    // This method always throws. On a lost connection it also marks the connection broken, so the
    // next connection() call outside a transaction opens a fresh one.
    if (m_connection && (error.isConnectionLost() || m_connection->isDead())) {
        m_connection->markBroken();
        throw DatabaseError::connectionLost();
    }
    throw error;
}

Dataset &DataModule::shiftList(int shift)
{
    // An out-of-range shift reads shift 1's list instead of going outside the array.
    return *m_shiftLists[boundedShift(shift, ShiftCount) - 1];
}

QList<Dataset *> DataModule::shiftLists() const
{
    return {m_shiftLists.cbegin(), m_shiftLists.cend()};
}

Dataset &DataModule::hoursList(int shift)
{
    return *m_hoursLists[boundedShift(shift, HoursListCount) - 1];
}

QList<Dataset *> DataModule::hoursLists() const
{
    return {m_hoursLists.cbegin(), m_hoursLists.cend()};
}

// All lookups share one dataset, which is reset, opened and closed on each call, so a lookup
// started while another is still open would overwrite it; hasRoleFunctions uses a dataset of its
// own for this reason.
QVariant DataModule::readLookup(const QString &statement, const QVariantMap &params, const QString &field)
{
    Dataset &control = *m_lookup;
    control.setSql(statement);
    control.setParams(params);
    control.open();
    // An empty field name takes the first value of the result: scalar passes none, while count
    // reads a column named cnt.
    const QVariant value = field.isEmpty() ? control.firstValue() : control.value(field);
    control.close();
    return value;
}

QVariant DataModule::scalar(const QString &statement, const QVariantMap &params)
{
    return readLookup(statement, params, {});
}

int DataModule::count(const QString &statement, const QVariantMap &params)
{
    return readLookup(statement, params, QStringLiteral("cnt")).toInt();
}

// The caller owns the returned query; it is not parented to the module.
std::unique_ptr<Dataset> DataModule::newQuery(const QString &name)
{
    return std::make_unique<Dataset>(name, *this);
}

int DataModule::execute(const QString &sql, const QVariantMap &params)
{
    // Like readLookup, every call reuses the one command object and returns whatever
    // Command::execute returns.
    Command &command = *m_statement;
    command.setSql(sql);
    command.setParams(params);
    return command.execute();
}
