#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace report {

// A file written piece by piece beside `path` and renamed over `path` only when every byte
// reached the disk, so a full disk never leaves a truncated file nor spoils the one that was
// there. The file keeps the permissions of the one it replaces. A failure is remembered: later
// writes do nothing and commit() gives the reason; the temporary file is gone either way.
class WholeFile
{
public:
    explicit WholeFile(const QString &path);
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    void write(const QByteArray &bytes);
    bool commit(QString *error = nullptr);

private:
    void fail(const QString &reason);

    QString m_path;
    QSaveFile m_file;
    QString m_failure;
};

// The whole file at once.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace report
