#include "cli/CommandLine.h"

#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"

bool printsHelp(const QStringList &arguments, QTextStream &output, const char *usage)
{
    if (!arguments.contains(QLatin1String("--help")) && !arguments.contains(QLatin1String("-h")))
        return false;
    output << usage;
    return true;
}

bool parseOptions(QCommandLineParser &parser, const QStringList &options, const QStringList &arguments,
                  QTextStream &errors, const char *usage)
{
    for (const QString &option : options) {
        const QString fallback = option == QLatin1String("kind") ? QStringLiteral("all") : QString();
        parser.addOption(QCommandLineOption(option, QString(), QStringLiteral("value"), fallback));
    }
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(QStringList{QStringLiteral("piecework")} + arguments)) {
        errors << parser.errorText() << '\n' << usage;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        errors << "unexpected argument '" << parser.positionalArguments().first() << "'\n" << usage;
        return false;
    }
    return true;
}

QString requiredOption(const QCommandLineParser &parser, const QString &option)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        throw BadArgument{QStringLiteral("--%1 is required").arg(option)};
    return value;
}

QString optionOr(const QCommandLineParser &parser, const QString &option, const QString &fallback)
{
    return parser.isSet(option) ? parser.value(option) : fallback;
}

QDate dateOption(const QCommandLineParser &parser, const QString &option)
{
    const QDate date = QDate::fromString(requiredOption(parser, option), Qt::ISODate);
    if (!date.isValid())
        throw BadArgument{QStringLiteral("--%1 must be a date as YYYY-MM-DD").arg(option)};
    return date;
}

int intOption(const QCommandLineParser &parser, const QString &option, int low, int high)
{
    bool ok = false;
    const int value = requiredOption(parser, option).toInt(&ok);
    if (!ok || value < low || value > high)
        throw BadArgument{QStringLiteral("--%1 must be a number from %2 to %3").arg(option).arg(low).arg(high)};
    return value;
}

ProductKind kindOption(const QCommandLineParser &parser)
{
    static const QHash<QString, ProductKind> kinds{
        {QStringLiteral("all"), ProductKind::All},
        {QStringLiteral("finished"), ProductKind::Finished},
        {QStringLiteral("blanks"), ProductKind::Blanks},
    };
    const QString name = parser.value(QStringLiteral("kind"));
    if (!kinds.contains(name))
        throw BadArgument{QStringLiteral("--kind must be all, finished or blanks")};
    return kinds.value(name);
}

int runCommand(QTextStream &errors, const char *usage, const std::function<int()> &work)
{
    try {
        return work();
    } catch (const BadArgument &bad) {
        errors << bad.message << '\n' << usage;
        return 2;
    } catch (const DatabaseError &error) {
        errors << "database error: " << error.text() << '\n';
        return 1;
    }
}

std::unique_ptr<DataModule> connectedModule(const QCommandLineParser &parser)
{
    const QString database = requiredOption(parser, QStringLiteral("database"));
    const QString server = requiredOption(parser, QStringLiteral("server"));
    auto data = std::make_unique<DataModule>(QStringLiteral("command"));
    data->setProgramRole(QString::fromUtf8(CommandLineRole));
    data->connectTo(connectionString(database, server));
    return data;
}
