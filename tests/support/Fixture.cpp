/*
 * Adds plant rows to a test database through `TestDatabase` and returns each new row's key, which
 * the insert reports back with `returning id`. Ids from earlier calls feed later ones: person and
 * product ids, operation types and operations are passed into `record`.
 * `operationKeysFromAPlantSequence` changes how `oper` keys are made, so it has to run before the
 * `operation` calls whose keys should come from the sequence.
 */
#include "support/Fixture.h"

int Fixture::person(const QString &code, const QString &name, bool employee)
{
    // `scalar` yields the single `id` column of the inserted row, which `toInt` turns into the
    // key.
    return m_db
        .scalar(QStringLiteral("insert into cmn_contractor.person (s_code, s_caption, b_employee) "
                               "values (:code, :name, :employee) returning id"),
                {{"code", code}, {"name", name}, {"employee", employee}})
        .toInt();
}

int Fixture::product(const QString &marka, const QString &group, double massa)
{
    return m_db
        .scalar(QStringLiteral("insert into accounts_dep.izdel (marka, nom, massa) values (:m, :g, :w) returning id"),
                {{"m", marka}, {"g", group}, {"w", massa}})
        .toInt();
}

int Fixture::operationType(const QString &name)
{
    return m_db
        .scalar(QStringLiteral("insert into accounts_dep.vid_oper (vid) values (:v) returning id"), {{"v", name}})
        .toInt();
}

void Fixture::operationKeysFromAPlantSequence(int start)
{
    // The identity is dropped first because PostgreSQL will not give an identity column a default
    // as well.
    m_db.exec(QStringLiteral("alter table accounts_dep.oper alter column id drop identity"));
    // `start` is formatted into the DDL as a number, since a DDL statement takes no bound
    // parameters.
    m_db.exec(QStringLiteral("create sequence accounts_dep.plant_operation_ids start with %1").arg(start));
    m_db.exec(QStringLiteral(
        "alter table accounts_dep.oper alter column id set default nextval('accounts_dep.plant_operation_ids')"));
}

int Fixture::operation(int product, int type, int kind, const QList<double> &prices)
{
    // The operation row goes in first so its key can tie each norm row to it; `cena_new` starts at
    // 0.
    const int id = m_db.scalar(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id, cena_new) "
                                              "values (:t, :k, :p, 0) returning id"),
                               {{"t", type}, {"k", kind}, {"p", product}})
                       .toInt();
    // One norm row per price, each with `norma` 1; an empty list adds no norm rows, and repeated
    // prices each get their own row.
    for (double price : prices) {
        m_db.exec(QStringLiteral("insert into accounts_dep.norm (o_id, norma, prize, price) values (:o, 1, 0, :price)"),
                  {{"o", id}, {"price", price}});
    }
    return id;
}

int Fixture::record(int worker, int product, int operation, const QDate &day, int shift, const QString &ok,
                    double quantity, int defects, double price, int color, int hours)
{
    return m_db
        .scalar(
            QStringLiteral(
                "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, ok,"
                " vvod, prize, id_doc, id_doc_item, id_gds_use, id_cons_use, f_gds_qty_use) values (:w, :i, :o,"
                " :cena, :q, :b, :d, :s, :c, :h, :ok, now(), 0, 0, 0, 0, 0, 0) returning id"),
            {{"w", worker},
             {"i", product},
             {"o", operation},
             {"cena", price},
             {"q", quantity},
             {"b", defects},
             {"d", day},
             {"s", shift},
             {"c", color},
             {"h", hours},
             {"ok", ok.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(ok)}})
        .toInt();
}
