#include "data/DriverEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace {

const QRegularExpression &loggingSetting()
{
    static const QRegularExpression setting(QStringLiteral("^\\s*(Debug|CommLog)\\s*=\\s*(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return setting;
}

// The registration with every Debug and CommLog set to 0; empty when it already logs nothing.
QByteArray quietRegistration(const QByteArray &registration)
{
    QList<QByteArray> lines = registration.split('\n');
    bool changed = false;
    for (QByteArray &line : lines) {
        const QRegularExpressionMatch match = loggingSetting().match(QString::fromUtf8(line));
        if (match.hasMatch() && match.captured(2).trimmed() != QLatin1String("0")) {
            line = match.captured(1).toUtf8() + "=0";
            changed = true;
        }
    }
    return changed ? lines.join('\n') : QByteArray();
}

void redirectRegistration()
{
    const QString machineFolder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    QFile drivers(QDir(machineFolder).filePath(QStringLiteral("odbcinst.ini")));
    if (!drivers.open(QIODevice::ReadOnly))
        return;
    const QByteArray quiet = quietRegistration(drivers.readAll());
    if (quiet.isEmpty())
        return;
    // Lives as long as the process; only its owner can read it.
    static const auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return;
    QFile copy(folder->filePath(QStringLiteral("odbcinst.ini")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(quiet) != quiet.size() || !copy.flush())
        return;
    copy.close();
    // The data sources registered for the machine stay reachable from the same folder.
    QFile::copy(QDir(machineFolder).filePath(QStringLiteral("odbc.ini")), folder->filePath(QStringLiteral("odbc.ini")));
    qputenv("ODBCSYSINI", QFile::encodeName(folder->path()));
}

}  // namespace

void prepareDriverEnvironment()
{
    static std::once_flag once;
    std::call_once(once, redirectRegistration);
}
