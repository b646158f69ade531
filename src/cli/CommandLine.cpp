/*
 * Turns parsed arguments into typed values, throwing each failure as a BadArgument whose message
 * names the option. It also wraps a command's work so that help, bad arguments and database errors
 * become exit statuses. connectedModule checks --database and --server before creating the module,
 * then connects it under the command-line role.
 */
#include "cli/CommandLine.h"

#include "cli/CommandArguments.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QDate dateOption(const CommandArguments &arguments, const QString &option)
{
    const QString text = requiredOption(arguments, option);
    // Only the ISO form is accepted, and an impossible day such as month 13 fails isValid.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw BadArgument{QStringLiteral("--%1: «%2» не дата вида ГГГГ-ММ-ДД").arg(option, text)};
    return date;
}

}  // namespace

QString connectingUsage(const char *synopsis, const char *ownOptions)
{
    return QString::fromUtf8(synopsis) +
           QStringLiteral(
               "  --database БАЗА  имя базы данных\n"
               "  --server СЕРВЕР  имя или адрес сервера либо папка его unix-сокета\n"
               "  --user РОЛЬ      учётная запись, под которой работать (по умолчанию общая sys), например\n"
               "                   piecework_accountant; её пароль (ключ роли) из PGPASSWORD или ~/.pgpass\n") +
           QString::fromUtf8(ownOptions);
}

QString requiredOption(const CommandArguments &arguments, const QString &option)
{
    const QString value = arguments.value(option);
    // An empty value counts as missing, so "--pdf=" fails the same way as leaving out --pdf.
    if (value.isEmpty())
        throw BadArgument{QStringLiteral("не указан параметр --%1").arg(option)};
    return value;
}

QString optionOr(const CommandArguments &arguments, const QString &option, const QString &fallback)
{
    return arguments.isSet(option) ? arguments.value(option) : fallback;
}

int intOption(const CommandArguments &arguments, const QString &option, int low, int high)
{
    const QString text = requiredOption(arguments, option);
    bool ok = false;
    const int value = text.toInt(&ok);
    // Both bounds are inclusive: with 1 and 12, "12" passes, while "13" or "12a" (where toInt
    // fails) is rejected.
    if (!ok || value < low || value > high)
        throw BadArgument{
            QStringLiteral("--%1: нужно целое число от %2 до %3, а не «%4»").arg(option).arg(low).arg(high).arg(text)};
    return value;
}

Period periodOptions(const CommandArguments &arguments)
{
    // A braced list is evaluated left to right, so a missing --from is reported before a missing
    // --to.
    const Period period{dateOption(arguments, QStringLiteral("from")), dateOption(arguments, QStringLiteral("to"))};
    // The end day is exclusive, so equal dates would make an empty period; they are rejected along
    // with reversed ones.
    if (period.to <= period.from)
        throw BadArgument{QStringLiteral("--to (%1) должен быть позже --from (%2): это день после периода")
                              .arg(period.to.toString(Qt::ISODate), period.from.toString(Qt::ISODate))};
    return period;
}

Month monthOptions(const CommandArguments &arguments)
{
    return {intOption(arguments, QStringLiteral("month"), 1, 12),
            intOption(arguments, QStringLiteral("year"), 1900, 9999)};
}

QString userOption(const CommandArguments &arguments)
{
    const QString user = optionOr(arguments, QStringLiteral("user"), QString::fromLatin1(ProgramRole));
    static const QRegularExpression RoleName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The default role goes through the same check as a typed one.
    if (!RoleName.match(user).hasMatch())
        throw BadArgument{QStringLiteral("--user: имя роли из латинских букв, цифр и _")};
    return user;
}

ProductKind kindOption(const CommandArguments &arguments)
{
    static const QHash<QString, ProductKind> kinds{
        {QStringLiteral("all"), ProductKind::All},
        {QStringLiteral("finished"), ProductKind::Finished},
        {QStringLiteral("blanks"), ProductKind::Blanks},
    };
    // Only an absent --kind means all. "--kind=" is set but empty, matches no name and is
    // rejected.
    const QString name = optionOr(arguments, QStringLiteral("kind"), QStringLiteral("all"));
    if (!kinds.contains(name))
        throw BadArgument{QStringLiteral("--kind: нужно all, finished или blanks, а не «%1»").arg(name)};
    return kinds.value(name);
}

int runCommand(const CommandSyntax &syntax, const QStringList &arguments, QTextStream &output, QTextStream &errors,
               const std::function<int(const CommandArguments &)> &work)
{
    const CommandArguments given(arguments, syntax.options, syntax.subject);
    // Help is honoured before check, so "--help" wins over any fault found while reading.
    if (given.helpAsked()) {
        output << syntax.usage;
        return 0;
    }
    // Only BadArgument and DatabaseError are turned into statuses here; any other exception from
    // `work` leaves runCommand.
    try {
        given.check();
        return work(given);
    } catch (const BadArgument &bad) {
        errors << bad.message << "\nСправка: piecework-cli " << syntax.name << " --help\n";
        return 2;
    } catch (const DatabaseError &error) {
        errors << "Ошибка базы данных: " << error.text() << '\n';
        return 1;
    }
}

std::unique_ptr<DataModule> connectedModule(const CommandArguments &arguments)
{
    const QString database = requiredOption(arguments, QStringLiteral("database"));
    const QString server = requiredOption(arguments, QStringLiteral("server"));
    // The module is created only after --database and --server are known, and the role is set
    // before connecting. A bad --user is found only while the connection string is built, before
    // connectTo runs.
    auto data = std::make_unique<DataModule>(QStringLiteral("command"));
    data->setProgramRole(QString::fromUtf8(CommandLineRole));
    data->connectTo(connectionStringAs(database, server, userOption(arguments)));
    return data;
}
