#include "app/Roles.h"

namespace {

bool isTrimmed(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

}  // namespace

QString trimmedKey(const QString &typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isTrimmed(typed.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(typed.at(end - 1)))
        --end;
    return typed.mid(begin, end - begin);
}

Role roleForKey(const QString &typed)
{
    const QString key = trimmedKey(typed);
    if (key == QLatin1String("kovrin"))
        return Role::Accountant;
    if (key == QLatin1String("dravelo"))
        return Role::Foreman;
    if (key == QLatin1String("vimro"))
        return Role::Warehouse;
    if (key == QLatin1String("61370425") || key == QLatin1String("6184"))
        return Role::Administrator;
    return Role::Unknown;
}
