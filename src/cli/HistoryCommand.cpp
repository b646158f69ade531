/*
 * Runs the history command. The period, an optional record number and the workbook path are all
 * checked before connecting. periodHistory then fetches the changes and exportHistory writes them,
 * and the count is printed only after the workbook is written.
 */
#include "cli/HistoryCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/DataModule.h"
#include "months/HistoryExport.h"
#include "months/HistoryStore.h"
#include "spreadsheet/FileSpreadsheet.h"
#include "spreadsheet/SpreadsheetError.h"

#include <QTextStream>

#include <limits>

namespace {

const char *const Synopsis =
    "Использование: piecework-cli history --database БАЗА --server СЕРВЕР --from ГГГГ-ММ-ДД --to ГГГГ-ММ-ДД\n"
    "                 [--record НОМЕР] --xlsx ФАЙЛ\n"
    "\n";

const char *const OwnOptions =
    "  --from, --to     когда сделаны изменения: первый день и день после периода (по часам сервера)\n"
    "  --record НОМЕР   только изменения этой записи смены\n"
    "  --xlsx ФАЙЛ      куда записать книгу; она появляется целиком или не появляется вовсе\n"
    "\n"
    "Каждое изменение записей смен и справочников — строка книги: когда, таблица, запись, действие,\n"
    "кто и что изменено.\n"
    "Код выхода: 0 записано, 2 неверный параметр, 1 ошибка базы данных или файла.\n";

const QString Usage = connectingUsage(Synopsis, OwnOptions);

}  // namespace

int runHistoryCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    // There is no subject and no takesOnly, because every listed option applies to the one form of
    // this command.
    const CommandSyntax syntax{"history", Usage, {"database", "server", "user", "from", "to", "record", "xlsx"}};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const Period period = periodOptions(given);
        // Without --record, record is passed empty. A given record must be a positive int, and
        // "--record=" counts as missing.
        std::optional<int> record;
        if (given.isSet(QStringLiteral("record")))
            record = intOption(given, QStringLiteral("record"), 1, std::numeric_limits<int>::max());
        FileSpreadsheet sheet(requiredOption(given, QStringLiteral("xlsx")));
        const std::unique_ptr<DataModule> data = connectedModule(given);
        // A database error here leaves through runCommand with status 1; only the writing of the
        // workbook is caught below.
        const QVector<HistoryEntry> history = periodHistory(*data, period.from, period.to, record);
        try {
            exportHistory(history, sheet);
        } catch (const SpreadsheetError &error) {
            errors << error.text() << '\n';
            return 1;
        }
        output << "Записано изменений: " << history.size() << ".\n";
        return 0;
    });
}
