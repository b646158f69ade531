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

}  // namespace

PositionalStatement toPositional(const QString &sql)
{
    PositionalStatement result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            result.sql += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            result.sql += QLatin1String("::");
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && startsName(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && continuesName(sql.at(end)))
                ++end;
            result.parameters << sql.mid(i + 1, end - i - 1).toLower();
            result.sql += u'?';
            i = end - 1;
            continue;
        }
        result.sql += c;
    }
    return result;
}
