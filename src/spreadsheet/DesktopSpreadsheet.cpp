#include "spreadsheet/DesktopSpreadsheet.h"

#include "spreadsheet/SpreadsheetError.h"

#include <QDir>

namespace {

const char *const ErrorTitle = "Ошибка";

// A file name for the title that no earlier export in the folder has taken.
QString freshPath(const QDir &folder, const QString &title)
{
    QString base = title;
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

}  // namespace

DesktopSpreadsheet::DesktopSpreadsheet(QString folder, Opener opener)
    : m_folder(std::move(folder))
    , m_opener(std::move(opener))
{}

void DesktopSpreadsheet::present(const Workbook &workbook, const QString &title)
{
    QDir folder(m_folder);
    if (!folder.mkpath(QStringLiteral(".")))
        notWritten(QStringLiteral("Нет доступа к папке %1").arg(QDir::toNativeSeparators(m_folder)));
    const QString path = freshPath(folder, title);
    try {
        saveXlsx(workbook, path);
    } catch (const SpreadsheetError &error) {
        notWritten(error.text());
    }
    if (!m_opener(path)) {
        // The file is whole on disk: the user can still open it by hand.
        throw SpreadsheetError(QString::fromUtf8(ErrorTitle),
                               QStringLiteral("Невозможно открыть Microsoft Excel.\nКнига сохранена в файл\n%1\n"
                                              "Её можно открыть вручную в программе для таблиц.")
                                   .arg(QDir::toNativeSeparators(path)));
    }
}
