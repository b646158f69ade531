#include "data/SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

QVector<SchemaStep> schemaSteps()
{
    static const QRegularExpression StepName(QStringLiteral("^(\\d+)-(.+)\\.sql$"));
    const QDir folder(QStringLiteral(":/db/schema"));
    QVector<SchemaStep> steps;
    for (const QString &file : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = StepName.match(file);
        if (!match.hasMatch())
            continue;
        QFile script(folder.filePath(file));
        if (!script.open(QIODevice::ReadOnly))
            continue;
        steps.append({match.captured(1).toInt(), match.captured(2), QString::fromUtf8(script.readAll())});
    }
    return steps;
}

QStringList scriptStatements(const QString &script)
{
    QStringList statements;
    QString current;
    bool meaningful = false;  // the current part holds more than blanks and comments
    const auto finish = [&] {
        if (meaningful)
            statements.append(current.trimmed());
        current.clear();
        meaningful = false;
    };
    const qsizetype length = script.size();
    qsizetype at = 0;
    // Copies the text from `at` up to and including the first `end` found at or after `from`.
    const auto copyThrough = [&](qsizetype from, const QString &end) {
        const qsizetype found = script.indexOf(end, from);
        const qsizetype stop = found < 0 ? length : found + end.size();
        current += script.mid(at, stop - at);
        at = stop;
    };
    // "$$" or "$name$" opening a dollar-quoted body at `from`; empty when there is none.
    const auto dollarTagAt = [&](qsizetype from) {
        static const QRegularExpression DollarTag(QStringLiteral("\\$[A-Za-z_]*\\$"));
        return DollarTag
            .match(script, from, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
            .captured();
    };
    while (at < length) {
        const QChar c = script.at(at);
        if (c == u'-' && script.mid(at, 2) == QLatin1String("--")) {
            copyThrough(at, QStringLiteral("\n"));
        } else if (c == u'/' && script.mid(at, 2) == QLatin1String("/*")) {
            copyThrough(at + 2, QStringLiteral("*/"));
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside ends one quoted piece and opens the next: the same text.
            meaningful = true;
            copyThrough(at + 1, QString(c));
        } else if (const QString tag = c == u'$' ? dollarTagAt(at) : QString(); !tag.isEmpty()) {
            meaningful = true;
            copyThrough(at + tag.size(), tag);
        } else if (c == u';') {
            ++at;
            finish();
        } else {
            if (!c.isSpace())
                meaningful = true;
            current += c;
            ++at;
        }
    }
    finish();
    return statements;
}
