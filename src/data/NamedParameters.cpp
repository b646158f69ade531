/*
 * Rewrites SQL text in two passes. toPositional replaces each ":name" with "?" and records the
 * lower-cased names in order; toNumbered then replaces each "?" with "$1", "$2" and so on. Both
 * copy quoted text and quoted identifiers unchanged by jumping to the matching quote through
 * quotedLength.
 */
#include "data/NamedParameters.h"

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The length of a quoted text or identifier starting at `from`, its quotes included.
qsizetype quotedLength(const QString &sql, qsizetype from)
{
    // Looks for the same quote character again; an unclosed quote runs to the end of the text.
    // Example: in "'ab' x" from 0, end is 3 and the length is 4.
    const qsizetype end = sql.indexOf(sql.at(from), from + 1);
    return (end < 0 ? sql.size() : end + 1) - from;
}

}  // namespace

PositionalStatement toPositional(const QString &sql)
{
    PositionalStatement result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype length = quotedLength(sql, i);
            result.sql += sql.mid(i, length);
            i += length - 1;
            continue;
        }
        // "::" is copied whole before the name test, so "a::int" is not read as a parameter named
        // "int".
        if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            result.sql += QLatin1String("::");
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && startsName(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && continuesName(sql.at(end)))
                ++end;
            // Example: ":Id = :id" gives "? = ?" with parameters "id", "id".
            result.parameters << sql.mid(i + 1, end - i - 1).toLower();
            result.sql += u'?';
            // i is left on the name's last character, so the loop's ++i moves past it.
            i = end - 1;
            continue;
        }
        result.sql += c;
    }
    return result;
}

QString toNumbered(const QString &positionalSql, int &count)
{
    count = 0;
    QString numbered;
    numbered.reserve(positionalSql.size() + 16);
    const qsizetype n = positionalSql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = positionalSql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype length = quotedLength(positionalSql, i);
            numbered += positionalSql.mid(i, length);
            i += length - 1;
        } else if (c == u'?') {
            // Example: "a = ? and b = ?" becomes "a = $1 and b = $2" with count 2.
            numbered += u'$' + QString::number(++count);
        } else {
            numbered += c;
        }
    }
    return numbered;
}
