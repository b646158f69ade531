#include "reports/engine/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

mode_t modeFor(const QString &path)
{
    struct stat existing = {};
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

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
    // The file keeps the mode of the one it replaces, which its owner may have narrowed; a new
    // one gets what the user's umask leaves, as any file the user makes.
    if (::fchmod(fd, modeFor(target.absoluteFilePath())) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return true;
}

}  // namespace report
