/*
 * Runs schema check and schema apply. It connects as the chosen role and lets setUpSchema compare
 * the database with the program's needs or bring it up to them. It then prints the resulting
 * SchemaReport section by section, followed by a one-line summary. printReport picks the sections
 * and their status words from the report and the mode; the summary and the exit status come from
 * the same report. A missing privilege during either action adds a hint before the database error
 * is passed on.
 */
#include "cli/SchemaCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/SchemaSetup.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const char *const Usage =
    "Использование: piecework-cli schema check|apply --database БАЗА --server СЕРВЕР [--user РОЛЬ]\n"
    "\n"
    "  check            перечисляет, что программе нужно в базе данных и чего в ней нет\n"
    "  apply            создаёт недостающее и обновляет собственную схему программы одной\n"
    "                   транзакцией; данные не удаляются и не переписываются\n"
    "  --database БАЗА  имя базы данных\n"
    "  --server СЕРВЕР  имя или адрес сервера либо папка его unix-сокета\n"
    "  --user РОЛЬ      под какой ролью подключаться: владелец базы данных (по умолчанию общая\n"
    "                   роль программы sys); её пароль из PGPASSWORD или ~/.pgpass\n"
    "\n"
    "Таблицы ERP программа никогда не создаёт: без них обе команды отказываются работать.\n"
    "Код выхода: 0 всё на месте или создано, 1 чего-то нет (check), отказ или ошибка базы данных,\n"
    "2 неверный параметр.\n";

// "table smena" as the report says it: the kind of object in words, its name as it stands.
QString objectInWords(const QString &item)
{
    // Only the word before the first blank is translated; an item whose first word is not listed
    // here keeps it as it stands.
    static const QHash<QString, QString> kinds{
        {QStringLiteral("schema"), QStringLiteral("схема")},
        {QStringLiteral("table"), QStringLiteral("таблица")},
        {QStringLiteral("view"), QStringLiteral("представление")},
        {QStringLiteral("index"), QStringLiteral("индекс")},
        {QStringLiteral("column"), QStringLiteral("столбец")},
        {QStringLiteral("constraint"), QStringLiteral("ограничение")},
        {QStringLiteral("trigger"), QStringLiteral("триггер")},
        {QStringLiteral("function"), QStringLiteral("функция")},
        {QStringLiteral("type"), QStringLiteral("тип")},
    };
    const qsizetype blank = item.indexOf(u' ');
    const QString kind = item.left(blank);
    // Example: "column smena.ok (changed)" has kind "column", so the result is "столбец" followed
    // by " smena.ok (changed)"; the replacement below then turns the tail into " (изменено)".
    QString words = kinds.contains(kind) ? kinds.value(kind) + item.mid(blank) : item;
    words.replace(QStringLiteral(" (changed)"), QStringLiteral(" (изменено)"));
    return words;
}

// Status words are padded with spaces so that the object names after them line up.
void printList(QTextStream &output, const char *status, const QStringList &items)
{
    for (const QString &item : items)
        output << "  " << status << ' ' << objectInWords(item) << '\n';
}

// Each statement is printed with a closing semicolon, followed by the advice text, which is empty
// by default.
void printStatements(QTextStream &output, const char *status, const QStringList &statements, const char *advice = "")
{
    for (const QString &statement : statements)
        output << "  " << status << ' ' << statement << ';' << advice << '\n';
}

// In apply mode the same report describes what was just done, so missing own objects read as
// created and needed grants read as done. Missing ERP objects always read as absent, because the
// program never creates them.
void printReport(const SchemaReport &report, SchemaMode mode, QTextStream &output)
{
    const bool applying = mode == SchemaMode::Apply;
    const char *const present = "есть     ";
    const char *const missing = applying ? "создано  " : "НЕТ      ";
    const char *const granting = applying ? "выполнено" : "нужно    ";
    output << "Объекты ERP, которые программа читает (сама их не создаёт):\n";
    printList(output, present, report.erpPresent);
    printList(output, "НЕТ      ", report.erpMissing);
    if (report.roleMissing)
        output << "Роли программы " << ProgramRole << " нет: её создаёт суперпользователь (create role " << ProgramRole
               << " login password …) с паролем, который знает программа.\n";
    output << "Версия схемы: " << report.recordedVersion << " в базе данных, " << report.programVersion
           << " у этой программы\n";
    // Printed in both modes whenever the recorded version is higher than this program's.
    if (report.recordedVersion > report.programVersion)
        output << "База данных подготовлена более новой программой: пользуйтесь её piecework-cli.\n";
    // A refused apply stops after the ERP and version sections; the summary then says nothing was
    // changed.
    if (applying && report.refused())
        return;
    output << "Собственные объекты программы (схема accounts_dep):\n";
    // Columns present are many and say little: they are counted, missing ones are named.
    const QStringList columns = report.ownPresent.filter(QRegularExpression(QStringLiteral("^column ")));
    QStringList others = report.ownPresent;
    others.removeIf([](const QString &item) { return item.startsWith(QLatin1String("column ")); });
    printList(output, present, others);
    if (!columns.isEmpty())
        output << "  " << present << " столбцов: " << columns.size() << '\n';
    printList(output, missing, report.ownMissing);
    output << "Права роли программы " << ProgramRole << ":\n";
    // "все есть" appears only when no grant is needed or refused and the program role exists; a
    // missing role with no grants leaves this section empty.
    if (report.grantsNeeded.isEmpty() && report.grantsRefused.isEmpty() && !report.roleMissing)
        output << "  все есть\n";
    printStatements(output, granting, report.grantsNeeded);
    printStatements(output, "НЕ ДАНО   ", report.grantsRefused, "  (попросите владельца этих объектов)");
    // If the program role is missing or any ERP object is missing, the account sections are left
    // out.
    if (report.roleMissing || !report.erpMissing.isEmpty())
        return;
    output << "Учётные записи входа и ролей (общие для всех баз данных сервера):\n";
    if (report.accountsMissing.isEmpty())
        output << "  все есть\n";
    for (const QString &account : report.accountsMissing)
        output << "  " << missing << ' ' << account << '\n';
    output << "Права учётных записей в этой базе данных:\n";
    if (report.accountRights.isEmpty() && report.accountReadsRefused.isEmpty())
        output << "  все есть\n";
    printStatements(output, granting, report.accountRights);
    for (const QString &refused : report.accountReadsRefused)
        output << "  НЕ ЧИТАЕТ  " << refused << "  (попросите владельца ERP дать на неё select)\n";
    // Printed after apply, and only when more than one role account was reported missing.
    if (applying && report.accountsMissing.size() > 1)
        output << "Ни один ключ пока не открывает новые учётные записи ролей: задайте каждой ключ командой "
                  "piecework-cli role set-key.\n";
}

// The checks run in a fixed order: missing ERP objects first, then any other refusal, then up to
// date, and only then the apply or check result.
QString summary(const SchemaReport &report, SchemaMode mode)
{
    if (!report.erpMissing.isEmpty())
        return QStringLiteral("Отказ: нет объектов ERP, перечисленных выше. Программа никогда не создаёт их в базе "
                              "завода; проверьте имя базы данных или сначала установите ERP.");
    if (report.refused())
        return QStringLiteral("Отказ: ничего не изменено.");
    if (report.upToDate())
        return mode == SchemaMode::Apply ? QStringLiteral("Ничего не изменено: в базе данных всё на месте.")
                                         : QStringLiteral("Всё на месте.");
    return mode == SchemaMode::Apply
               ? QStringLiteral("Выполнено, версия %1.").arg(report.programVersion)
               : QStringLiteral("Не хватает объектов: выполните piecework-cli schema apply от имени владельца базы "
                                "данных.");
}

}  // namespace

int runSchemaCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    const CommandSyntax syntax{"schema", Usage, {"database", "server", "user"}, true};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const QString &action = given.subject();
        if (action != QLatin1String("check") && action != QLatin1String("apply"))
            throw BadArgument{action.isEmpty() ? QStringLiteral("не указано действие: check или apply")
                                               : QStringLiteral("неизвестное действие «%1»").arg(action)};
        // Any other action was already rejected above, so anything but apply is check.
        const SchemaMode mode = action == QLatin1String("apply") ? SchemaMode::Apply : SchemaMode::Check;
        const QString database = requiredOption(given, QStringLiteral("database"));
        const QString server = requiredOption(given, QStringLiteral("server"));
        const QString role = userOption(given);
        DataModule data(QStringLiteral("schema"));
        data.connectTo(connectionStringAs(database, server, role));
        try {
            const SchemaReport report = setUpSchema(data, mode);
            printReport(report, mode, output);
            output << summary(report, mode) << '\n';
            // Exit 1 for a refusal in either mode, or for a check that finds work to do; an apply
            // that changed things returns 0.
            return report.refused() || (mode == SchemaMode::Check && !report.upToDate()) ? 1 : 0;
        } catch (const DatabaseError &error) {
            // The check tries every step in a transaction it rolls back, so it needs the rights
            // that apply needs.
            if (error.sqlState() == QLatin1String("42501"))
                errors << "Недостаточно прав: check и apply выполняются от имени владельца базы данных (--user РОЛЬ).\n";
            throw;
        }
    });
}
