/*
 * Runs role set-key. It checks the action and the database, server and role options, reads the new
 * key from standard input, turns it into a SCRAM verifier and has the server store that verifier
 * for the role's account through a database function. Only the verifier is passed to the server;
 * the typed key is never part of a query. Every input error is thrown as BadArgument before any
 * connection is made.
 */
#include "cli/RoleCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "cli/HiddenInput.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/RoleAccounts.h"
#include "data/ScramVerifier.h"

#include <QTextStream>

namespace {

const char *const Usage =
    "Использование: piecework-cli role set-key --database БАЗА --server СЕРВЕР --role РОЛЬ [--user ВЛАДЕЛЕЦ]\n"
    "\n"
    "  set-key           задаёт новый ключ роли: пароль её учётной записи на сервере. Ключ читается\n"
    "                    с терминала, не показываясь (дважды), или одной строкой со стандартного ввода\n"
    "  --database БАЗА   имя базы данных\n"
    "  --server СЕРВЕР   имя или адрес сервера либо папка его unix-сокета\n"
    "  --role РОЛЬ       accountant, foreman, warehouse, administrator или administrator2\n"
    "                    (второй ключ администратора)\n"
    "  --user ВЛАДЕЛЕЦ   под какой ролью подключиться: та, что может менять пароли учётных записей\n"
    "                    (по умолчанию sys); её пароль берётся из PGPASSWORD или ~/.pgpass\n"
    "\n"
    "Ключ: латинские буквы, цифры и знаки, кроме «;», «{» и «}»; пробелы по краям отбрасываются, как\n"
    "при входе. Учётные записи общие для всех баз сервера: новый ключ действует во всех.\n"
    "Код выхода: 0 ключ задан, 1 ошибка базы данных, 2 неверный параметр или ключ.\n";

// The two named parameters are filled in at the call below: the account name from the role table
// and the verifier computed in the program.
const char *const SetVerifierSql = "select accounts_dep.set_account_verifier(:account, :verifier)";

// Prompts go to the error stream, so standard output carries only the result. On a terminal the
// key is asked twice, and both answers must match after trimming, so "abc " and "abc" agree. Piped
// input gives one line and no second prompt. The usability check runs last, on the trimmed key,
// and also catches an empty one.
QString readNewKey(QTextStream &errors)
{
    const bool typed = inputIsTerminal();
    if (typed)
        errors << "Новый ключ: " << Qt::flush;
    QString first;
    if (!readHiddenLine(first))
        throw BadArgument{QStringLiteral("ключ не введён")};
    const QString key = trimmedKey(first);
    if (typed) {
        errors << "Ещё раз: " << Qt::flush;
        QString again;
        if (!readHiddenLine(again) || trimmedKey(again) != key)
            throw BadArgument{QStringLiteral("ключи не совпадают, ключ не изменён")};
    }
    if (!isUsableKey(key))
        throw BadArgument{QStringLiteral("ключ пуст или содержит знаки, которых в ключе быть не может: "
                                         "допустимы латинские буквы, цифры и знаки, кроме «;», «{» и «}»")};
    return key;
}

}  // namespace

int runRoleCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    const CommandSyntax syntax{"role", Usage, {"database", "server", "role", "user"}, true};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        if (given.subject() != QLatin1String("set-key"))
            throw BadArgument{given.subject().isEmpty()
                                  ? QStringLiteral("не указано действие: set-key")
                                  : QStringLiteral("неизвестное действие «%1»").arg(given.subject())};
        const QString database = requiredOption(given, QStringLiteral("database"));
        const QString server = requiredOption(given, QStringLiteral("server"));
        const QString roleOption = requiredOption(given, QStringLiteral("role"));
        // Empty for any name outside the accepted ones, which becomes a bad-argument exit.
        const std::optional<RoleAccount> account = roleAccountByOption(roleOption);
        if (!account)
            throw BadArgument{QStringLiteral("--role: нужно accountant, foreman, warehouse, administrator или "
                                             "administrator2, а не «%1»")
                                  .arg(roleOption)};
        const QString user = userOption(given);
        // The key is read and hashed before connecting, so a mismatched or unusable key ends with
        // exit 2 without contacting the server.
        const QString verifier = scramVerifier(readNewKey(errors));
        DataModule data(QStringLiteral("role"));
        data.connectTo(connectionStringAs(database, server, user));
        // The function's result is ignored; a failing call throws out of the lambda to runCommand.
        data.scalar(QString::fromUtf8(SetVerifierSql), {{QStringLiteral("account"), QString::fromLatin1(account->name)},
                                                        {QStringLiteral("verifier"), verifier}});
        output << "Ключ роли " << roleOption << " (учётная запись " << account->name << ") изменён.\n";
        return 0;
    });
}
