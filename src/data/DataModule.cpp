#include "DataModule.h"

#include "DatabaseError.h"
#include "Messages.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {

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

const char *const OperSql =
    "select izdel.MARKA, vid_oper.VID, oper.NAIMEN, (SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' "
    "ELSE 'Заготовки' END)) as nmn,\n"
    "count(o_id) norma, round(min(price)::numeric,4) cena,\n"
    "oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.norm,accounts_dep.OPER,accounts_dep.IZDEL,"
    "accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and norm.o_id=oper.id\n"
    "and oper.vid=vid_oper.id group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, oper.i_id, oper.VID "
    "order by izdel.marka, vid_oper.vid, oper.naimen";

const char *const VidOperSql = "select * from accounts_dep.VID_OPER order by vid";

const char *const OperInsSql =
    "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) \n"
    "values (:oper_vid, :naimen, :i_id, :cena_new)";
const char *const OperEdSql =
    "update accounts_dep.oper set vid=:oper_vid, naimen=:naimen,  i_id=:i_id where id=:id";
const char *const OperDelSql = "delete from accounts_dep.oper where id=:id";

int boundedShift(int shift, int count) { return shift >= 1 && shift <= count ? shift : 1; }

} // namespace

// The kind text is cast to a short varchar: as plain text the driver reports it as a long text
// column and every row pays for a buffer of several kilobytes.
QString shiftListSql(int shift)
{
    shift = boundedShift(shift, TDataModule6::ShiftCount);
    // Shift 1 sorts within a worker as well; the others keep the order the server returns.
    const QString order = shift == 1 ? QStringLiteral("fio, izdel.marka, vid_oper.vid, oper.naimen, color")
                                     : QStringLiteral("fio");
    return QStringLiteral(
               "select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
               "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 THEN "
               "'Готовая продукция' ELSE 'Заготовки' END))::varchar(17) as nmn, oper.naimen,  smena.brak, "
               "smena.kol_vo::numeric,\n"
               "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, smena.ok, vvod, "
               "smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use\n"
               "from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
               "accounts_dep.vid_oper \n"
               "where smena.i_id=izdel.id and smena.o_id=oper.id and w_id=person.s_code::t_integer and \n"
               "oper.vid=vid_oper.id and smena.smena=%1 and smena.data=:data and ok!=:ok order by \n%2")
        .arg(shift)
        .arg(order);
}

QString hoursListSql(int shift)
{
    shift = boundedShift(shift, TDataModule6::HoursListCount);
    return QStringLiteral(
               "select person.s_caption fio, h_tabel.*,(d1+d2+d3+d4+d5+d6+d7+d8+d9+d10+d11\n"
               "+d12+d13+d14+d15+d16+d17+d18+d19+d20+d21+d22+d23+d24+d25\n"
               "+d26+d27+d28+d29+d30+d31) as summ from accounts_dep.h_tabel, cmn_contractor.person where \n"
               "h_tabel.w_id=person.s_code::integer and h_tabel.smena=%1 and month=:mnth and \n"
               "year=:yea order by fio")
        .arg(shift);
}

TDataModule6::TDataModule6(QObject *parent) : TDataModule6(QString::fromLatin1(ConnectionName), parent) {}

TDataModule6::TDataModule6(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(connectionName)
    , m_workers(new Dataset(QStringLiteral("Workers"), m_connectionName, this))
    , m_izdel(new Dataset(QStringLiteral("Izdel"), m_connectionName, this))
    , m_oper(new Dataset(QStringLiteral("Oper"), m_connectionName, this))
    , m_vidOper(new Dataset(QStringLiteral("Vid_oper"), m_connectionName, this))
    , m_control(new Dataset(QStringLiteral("Control"), m_connectionName, this))
    , m_operIns(std::make_unique<Command>(QStringLiteral("Oper_ins"), m_connectionName))
    , m_operEd(std::make_unique<Command>(QStringLiteral("Oper_ed"), m_connectionName))
    , m_operDel(std::make_unique<Command>(QStringLiteral("Oper_del"), m_connectionName))
    , m_delSmena(std::make_unique<Command>(QStringLiteral("DelSmena"), m_connectionName))
    , m_hTabelIns(std::make_unique<Command>(QStringLiteral("H_Tabel_ins"), m_connectionName))
    , m_statement(std::make_unique<Command>(QStringLiteral("statement"), m_connectionName))
{
    setObjectName(QStringLiteral("DataModule6"));
    m_workers->setSql(QString::fromUtf8(WorkersSql));
    m_izdel->setSql(QString::fromUtf8(IzdelSql));
    m_oper->setSql(QString::fromUtf8(OperSql));
    m_vidOper->setSql(QString::fromUtf8(VidOperSql));
    m_operIns->setSql(QString::fromUtf8(OperInsSql));
    m_operEd->setSql(QString::fromUtf8(OperEdSql));
    m_operDel->setSql(QString::fromUtf8(OperDelSql));
    for (int shift = 1; shift <= ShiftCount; ++shift) {
        auto *list = new Dataset(QStringLiteral("Smena%1").arg(shift), m_connectionName, this);
        list->setSql(shiftListSql(shift));
        m_smena[shift - 1] = list;
    }
    for (int shift = 1; shift <= HoursListCount; ++shift) {
        auto *list = new Dataset(QStringLiteral("H_Tabel_%1").arg(shift), m_connectionName, this);
        list->setSql(hoursListSql(shift));
        m_hTabel[shift - 1] = list;
    }
}

TDataModule6::~TDataModule6()
{
    disconnect();
}

void TDataModule6::connectTo(const QString &connectionString)
{
    disconnect();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    db.setDatabaseName(connectionString);
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(text);
    }
}

void TDataModule6::disconnect()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    for (Dataset *dataset : findChildren<Dataset *>())
        dataset->releasePrepared();
    for (Command *command : {m_operIns.get(), m_operEd.get(), m_operDel.get(), m_delSmena.get(), m_hTabelIns.get(),
                             m_statement.get()})
        command->releasePrepared();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TDataModule6::isConnected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

Dataset &TDataModule6::Smena(int shift)
{
    return *m_smena[boundedShift(shift, ShiftCount) - 1];
}

Dataset &TDataModule6::H_Tabel(int shift)
{
    return *m_hTabel[boundedShift(shift, HoursListCount) - 1];
}

int TDataModule6::count(const QString &statement, const QVariantMap &params)
{
    Dataset &control = *m_control;
    control.setSql(statement);
    control.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        control.setParam(it.key(), it.value());
    control.open();
    const int counted = control.value(QStringLiteral("cnt")).toInt();
    control.close();
    return counted;
}

bool TDataModule6::CheckCount(const QString &statement, const QVariantMap &params, const QString &message)
{
    if (count(statement, params) > 0) {
        Messages::current().error(QStringLiteral("Ошибка"), message);
        return true;
    }
    return false;
}

std::unique_ptr<Dataset> TDataModule6::newQuery(const QString &name)
{
    return std::make_unique<Dataset>(name, ConnectionName);
}

int TDataModule6::execute(const QString &sql, const QVariantMap &params)
{
    Command &command = *m_statement;
    command.setSql(sql);
    command.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        command.setParam(it.key(), it.value());
    return command.execute();
}

void TDataModule6::beginTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        throw DatabaseError(db.lastError().text());
}

void TDataModule6::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
}

void TDataModule6::rollback()
{
    QSqlDatabase::database(m_connectionName, false).rollback();
}
