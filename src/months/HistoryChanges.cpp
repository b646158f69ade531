/*
 * Turns a history entry's before and after rows into readable changes: changedFields compares the
 * two rows column by column, and changesText joins the result into one line. actionText and
 * authorText put the action and who made it into words. Columns are shown by the names the windows
 * use and values as text, while an unknown column or action is shown as it stands.
 */
#include "months/HistoryChanges.h"

#include "months/HistoryStore.h"

#include <QHash>
#include <QJsonValue>
#include <QStringList>

namespace {

// Column names of the tables with a history, as the windows call them.
QString fieldLabel(const QString &column)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("w_id"), QStringLiteral("Рабочий")},
        {QStringLiteral("i_id"), QStringLiteral("Изделие")},
        {QStringLiteral("o_id"), QStringLiteral("Операция")},
        {QStringLiteral("cena"), QStringLiteral("Цена")},
        {QStringLiteral("kol_vo"), QStringLiteral("Количество")},
        {QStringLiteral("brak"), QStringLiteral("Брак")},
        {QStringLiteral("data"), QStringLiteral("Дата")},
        {QStringLiteral("smena"), QStringLiteral("Смена")},
        {QStringLiteral("color"), QStringLiteral("Цвет")},
        {QStringLiteral("time"), QStringLiteral("Часы")},
        {QStringLiteral("ok"), QStringLiteral("Подтверждение")},
        {QStringLiteral("vvod"), QStringLiteral("Заведен")},
        {QStringLiteral("prize"), QStringLiteral("Премия (%)")},
        {QStringLiteral("marka"), QStringLiteral("Марка")},
        {QStringLiteral("nom"), QStringLiteral("Наименование")},
        {QStringLiteral("massa"), QStringLiteral("Масса")},
        {QStringLiteral("vid"), QStringLiteral("Вид операции")},
        {QStringLiteral("naimen"), QStringLiteral("Вид продукции")},
        {QStringLiteral("cena_new"), QStringLiteral("Новая цена")},
        {QStringLiteral("norma"), QStringLiteral("Норма")},
        {QStringLiteral("price"), QStringLiteral("Цена нормы")},
        {QStringLiteral("rows"), QStringLiteral("Записей")},
    };
    // A column without a label is shown by its own name.
    return labels.value(column, column);
}

QString valueText(const QJsonValue &value)
{
    // Null and absent values both give empty text, so a column missing on one side reads as empty
    // and a null equals a missing value.
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Double:
        // Up to 15 significant digits: 8 gives "8" and 12.5 gives "12.5", without the trailing
        // digits a double's full precision would add to a value such as 0.1.
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
    default:
        return value.toVariant().toString();
    }
}

}  // namespace

QVector<FieldChange> changedFields(const HistoryEntry &entry)
{
    // Both sides' columns are taken, so an insert (before empty) or a delete (after empty) lists
    // every column that holds a value.
    QStringList columns = entry.before.keys() + entry.after.keys();
    columns.removeDuplicates();
    QVector<FieldChange> changes;
    for (const QString &column : columns) {
        // The key says which row it is; it is no change of it.
        if (column == QLatin1String("id"))
            continue;
        const QString before = valueText(entry.before.value(column));
        const QString after = valueText(entry.after.value(column));
        // Compared as text: before {"time": 8} and after {"time": 6} gives the change "Часы", "8",
        // "6", while an unchanged column is left out.
        if (before != after)
            changes.push_back({fieldLabel(column), before, after});
    }
    return changes;
}

QString changesText(const HistoryEntry &entry, const QString &separator)
{
    QStringList parts;
    for (const FieldChange &change : changedFields(entry))
        parts << QStringLiteral("%1: %2 → %3").arg(change.field, change.before, change.after);
    return parts.join(separator);
}

QString actionText(const QString &action)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("insert"), QStringLiteral("добавление")},
        {QStringLiteral("update"), QStringLiteral("изменение")},
        {QStringLiteral("delete"), QStringLiteral("удаление")},
        {QStringLiteral("import"), QStringLiteral("импорт")},
        {QStringLiteral("truncate"), QStringLiteral("очистка таблицы")},
    };
    // An unknown action is shown as it is.
    return words.value(action, action);
}

QString authorText(const HistoryEntry &entry)
{
    QStringList who;
    if (!entry.role.isEmpty())
        who << entry.role;
    if (!entry.workstation.isEmpty())
        who << entry.workstation;
    // The database user and the client's address always close the text in parentheses: role "r",
    // no workstation, user "u", address "a" gives "r (u, a)".
    QString session = entry.databaseUser;
    if (!entry.clientAddress.isEmpty())
        session += QStringLiteral(", ") + entry.clientAddress;
    who << QStringLiteral("(%1)").arg(session);
    return who.join(u' ');
}
