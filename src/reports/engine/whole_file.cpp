#include "reports/engine/whole_file.h"

#include <QFileInfo>

namespace report {

WholeFile::WholeFile(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath())
    , m_file(m_path)
{
    const QFileInfo target(m_path);
    if (target.exists() && !target.isFile())
        fail(QStringLiteral("это не обычный файл"));
    // QSaveFile writes beside the target, flushes it to the disk and renames it over the target
    // only when every write succeeded, on every system; otherwise it removes its file.
    else if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file.errorString());
}

void WholeFile::write(const QByteArray &bytes)
{
    if (m_failure.isEmpty() && m_file.write(bytes) != bytes.size())
        fail(m_file.errorString());
}

bool WholeFile::commit(QString *error)
{
    if (m_failure.isEmpty() && !m_file.commit())
        fail(m_file.errorString());
    if (m_failure.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_path, m_failure);
    return false;
}

void WholeFile::fail(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    WholeFile file(path);
    file.write(bytes);
    return file.commit(error);
}

}  // namespace report
