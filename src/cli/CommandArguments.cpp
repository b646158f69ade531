/*
 * Reads a command's arguments in one pass: an optional leading subject, then each --name value or
 * --name=value pair checked against the allowed options. It records the values, the order they
 * came in and whether help was asked. Only the first fault is kept, so that check can throw it
 * later.
 */
#include "cli/CommandArguments.h"

#include "cli/CommandLine.h"

namespace {

bool isHelp(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

}  // namespace

CommandArguments::CommandArguments(const QStringList &arguments, const QStringList &options, bool subject)
{
    const auto fault = [this](const QString &text) {
        if (m_fault.isEmpty())
            m_fault = text;
    };
    // A value that is itself an option was meant as one.
    const auto isOption = [&options](const QString &argument) {
        return isHelp(argument) ||
               (argument.startsWith(QLatin1String("--")) && options.contains(argument.mid(2).section(u'=', 0, 0)));
    };
    int i = 0;
    // With `subject` false, or a first word starting with "-", the subject stays empty and every
    // plain word is reported as superfluous.
    if (subject && !arguments.isEmpty() && !arguments.first().startsWith(u'-'))
        m_subject = arguments.at(i++);
    for (; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (isHelp(argument)) {
            m_help = true;
            continue;
        }
        // A plain word, a single-dash word other than -h, and a bare "--" all land here.
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
            fault(QStringLiteral("лишнее слово «%1»").arg(argument));
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        // For "--month=3", equals is 7, so the name is the five characters "month" and the value
        // is "3". Without "=", the name is everything after "--".
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        if (!options.contains(name)) {
            fault(QStringLiteral("неизвестный параметр «--%1»").arg(name));
            continue;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !isOption(arguments.at(i + 1))) {
            value = arguments.at(++i);
        } else {
            // "--pdf --help" lacks its file; it does not ask for help.
            if (i + 1 < arguments.size() && isHelp(arguments.at(i + 1)))
                ++i;
            fault(QStringLiteral("у параметра --%1 нет значения").arg(name));
            continue;
        }
        // A repeat is a fault, yet it still overwrites the value and is appended to the order
        // again.
        if (m_values.contains(name))
            fault(QStringLiteral("параметр --%1 указан дважды").arg(name));
        m_values.insert(name, value);
        m_order.append(name);
    }
}

void CommandArguments::check() const
{
    if (!m_fault.isEmpty())
        throw BadArgument{m_fault};
}

void CommandArguments::takesOnly(const QStringList &taken, const QString &subject) const
{
    // Walking m_order instead of the hash names the first offending option in the order it was
    // typed.
    for (const QString &option : m_order) {
        if (!taken.contains(option))
            throw BadArgument{QStringLiteral("параметр --%1 не относится к «%2»").arg(option, subject)};
    }
}
