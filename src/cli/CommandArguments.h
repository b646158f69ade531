#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A command's arguments as typed: an optional subject word first (a report's or an export's
// name), then options as "--name value" or "--name=value", each at most once. Reading never
// throws: the first fault is kept and `check` throws it, so that --help anywhere an option may
// stand is honoured first.
class CommandArguments
{
public:
    // `options` are the value options any subject of the command takes.
    CommandArguments(const QStringList &arguments, const QStringList &options, bool subject);

    bool helpAsked() const { return m_help; }
    // Throws BadArgument for the first fault: an unknown or repeated option, an option without
    // its value (or with another option in its place), or a word where none belongs.
    void check() const;
    // Throws BadArgument naming the first option given that `taken` does not name.
    void takesOnly(const QStringList &taken, const QString &subject) const;

    const QString &subject() const { return m_subject; }
    bool isSet(const QString &option) const { return m_values.contains(option); }
    QString value(const QString &option) const { return m_values.value(option); }

private:
    QString m_subject;
    QHash<QString, QString> m_values;
    QStringList m_order;
    QString m_fault;
    bool m_help = false;
};
