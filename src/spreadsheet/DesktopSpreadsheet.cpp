/*
 * Saves a workbook under an unused name in a folder open to its owner alone, narrows the file's
 * permissions, and hands the path to the opener. Every failure throws SpreadsheetError.
 */
#include "spreadsheet/DesktopSpreadsheet.h"

#include "spreadsheet/SpreadsheetError.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const ErrorTitle = "Ошибка";

// A file name for the title that no earlier export in the folder has taken.
QString freshPath(const QDir &folder, const QString &title)
{
    QString base = title;
    // A slash would turn the title into a path into subfolders: "A/B" gives "A-B.xlsx", or "A-B
    // (2).xlsx" when that name exists.
    base.replace(u'/', u'-');
    QString path = folder.filePath(base + QStringLiteral(".xlsx"));
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = folder.filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(copy));
    return path;
}

[[noreturn]] void notWritten(const QString &reason)
{
    throw SpreadsheetError(QString::fromUtf8(ErrorTitle),
                           QStringLiteral("Ошибка открытия файла Microsoft Excel.\n") + reason);
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The folder exists, belongs to the user and is open to the user alone.
bool privateFolderReady(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    struct stat folder = {};
    // lstat does not follow links, so a symbolic link at the path is not a directory and fails the
    // check. The folder must also belong to the effective user.
    if (::lstat(QFile::encodeName(path).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        folder.st_uid != ::geteuid())
        return false;
    // Owner read, write and search only: 0700.
    return QFile::setPermissions(path, OwnerOnly | QFileDevice::ExeOwner);
}

}  // namespace

QString DesktopSpreadsheet::privateFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("piecework"));
}

DesktopSpreadsheet::DesktopSpreadsheet(QString folder, Opener opener)
    : m_folder(std::move(folder))
    , m_opener(std::move(opener))
{}

void DesktopSpreadsheet::present(const Workbook &workbook, const QString &title)
{
    if (!privateFolderReady(m_folder))
        notWritten(QStringLiteral("Нет доступа к папке %1").arg(QDir::toNativeSeparators(m_folder)));
    const QString path = freshPath(QDir(m_folder), title);
    try {
        // A save failure is rethrown with the opening-failure heading put in front of its text.
        saveXlsx(workbook, path);
    } catch (const SpreadsheetError &error) {
        notWritten(error.text());
    }
    // The file is narrowed to 0600 after saving and before the opener sees it.
    QFile::setPermissions(path, OwnerOnly);
    if (!m_opener(path)) {
        // The file is whole on disk: the user can still open it by hand.
        throw SpreadsheetError(QString::fromUtf8(ErrorTitle),
                               QStringLiteral("Невозможно открыть Microsoft Excel.\nКнига сохранена в файл\n%1\n"
                                              "Её можно открыть вручную в программе для таблиц.")
                                   .arg(QDir::toNativeSeparators(path)));
    }
}
