#include "reports/engine/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace report {

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo target(path);
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(target.absoluteFilePath(), reason);
        return false;
    };
    if (target.exists() && !target.isFile())
        return fail(QStringLiteral("это не обычный файл"));
    // QSaveFile writes beside the target, flushes it to the disk and renames it over the target
    // only when every write succeeded, on every system; otherwise it removes its file.
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace report
