#include "reports/engine/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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
    QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!file.open())
        return fail(file.errorString());
    // Unbuffered, so a short write is seen at once and not lost in a buffer's flush.
    const int fd = file.handle();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC)));
        written += n;
    }
    if (::fsync(fd) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return true;
}

}  // namespace report
