#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// Writes the bytes to a new file beside `path` and renames it over `path` only when every byte
// reached the disk, so a full disk never leaves a truncated file nor spoils the one that was
// there. The file keeps the permissions of the one it replaces. Returns false and the reason on
// failure; the temporary file is gone either way.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace report
