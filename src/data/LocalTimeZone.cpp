/*
 * On Unix, sets TZ to the machine's zone file only when TZ is unset.
 */
#include "data/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>

void readLocalTimeZoneOnce()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
#endif
}
