/*
 * Runs the import command. It resolves the legacy ODBC source name and password, falling back to
 * LegacyImport's defaults, then connects the target database first and the legacy source second.
 * It runs the import, printing each progress report and then a per-table summary to `errors`. Its
 * usage text spells out the connection options itself instead of using connectingUsage.
 */
#include "cli/ImportCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/OdbcConnection.h"
#include "data/DataModule.h"
#include "import/LegacyImport.h"

#include <QRegularExpression>
#include <QTextStream>

namespace {

const char *const Usage =
    "Использование: piecework-cli import --database БАЗА --server СЕРВЕР [--legacy-dsn ИМЯ] [--legacy-password ТЕКСТ]\n"
    "\n"
    "Заменяет старые таблицы базы (табель, изделия, номенклатуру, операции, виды операций,\n"
    "рабочих и записи смен) таблицами старого источника данных ODBC в одной транзакции: при\n"
    "любой ошибке все таблицы остаются как были. Записи смен читаются из таблицы \"smena\",\n"
    "которую база находит по своему пути поиска.\n"
    "\n"
    "  --database БАЗА          имя базы данных\n"
    "  --server СЕРВЕР          имя или адрес сервера либо папка его unix-сокета\n"
    "  --user РОЛЬ              учётная запись, под которой работать (по умолчанию общая sys), например\n"
    "                           piecework_accountant; её пароль (ключ роли) из PGPASSWORD или ~/.pgpass\n"
    "  --legacy-dsn ИМЯ         старый источник данных ODBC (по умолчанию Tabel)\n"
    "  --legacy-password ТЕКСТ  его пароль (по умолчанию пароль старой базы)\n"
    "\n"
    "Код выхода: 0 импортировано, 2 неверный параметр, 1 ошибка базы данных.\n";

}  // namespace

int runImportCommand(const QStringList &arguments, QTextStream &errors)
{
    // Standard output receives only the usage text for --help; progress and the summary go to
    // `errors`.
    QTextStream output(stdout);
    const CommandSyntax syntax{"import", Usage, {"database", "server", "user", "legacy-dsn", "legacy-password"}};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const QString dsn =
            optionOr(given, QStringLiteral("legacy-dsn"), QString::fromLatin1(LegacyImport::DefaultDsn));
        // optionOr returns a given value even when it is empty, so "--legacy-dsn=" is caught here
        // instead of falling back to the default.
        if (dsn.isEmpty())
            throw BadArgument{QStringLiteral("не указан параметр --legacy-dsn")};
        // ODBC allows none of these in a data source name; one would add attributes of its own.
        if (dsn.contains(QRegularExpression(QStringLiteral("[\\[\\]{}(),;?*=!@\\\\]"))))
            throw BadArgument{QStringLiteral("--legacy-dsn: «%1» не имя источника данных ODBC").arg(dsn)};
        const QString password =
            optionOr(given, QStringLiteral("legacy-password"), QString::fromLatin1(LegacyImport::DefaultPassword));
        // The target is connected before the legacy source, so a bad --database, --server or
        // --user stops the command before ODBC is touched.
        const std::unique_ptr<DataModule> target = connectedModule(given);
        const std::unique_ptr<OdbcConnection> legacy = LegacyImport::connectLegacy(QStringLiteral("legacy"), dsn, password);
        LegacyImport import(*legacy, *target);
        // Each report is flushed at once so that progress appears while the import runs; the
        // callback always returns true.
        const QVector<ImportTableCount> counts = import.run([&errors](const ImportProgress &progress) {
            errors << progress.table << ": " << progress.done << " из " << progress.total << " записей\n";
            errors.flush();
            return true;
        });
        errors << "Импорт завершён:\n";
        // One line for each table the import returns, with its imported and replaced counts.
        for (const ImportTableCount &count : counts)
            errors << "  " << count.table << ": загружено " << count.imported << ", удалено " << count.replaced << '\n';
        return 0;
    });
}
