/*
 * Keeps one workbook in memory behind cell writes that answer 1 or -1, and hands it over when
 * shown. OpenExcel starts an empty workbook, and the write calls check the sheet and cell before
 * storing text and looks. ShowExcel(true) then passes the workbook and its title to present.
 * DesktopSpreadsheet saves a fresh .xlsx in its folder and opens it, while FileSpreadsheet saves
 * to its one path and keeps the outcome.
 */
#include "reports/Spreadsheet.h"

#include "ui/Messages.h"

#include <QDir>

namespace {

const char *const ErrorTitle = "Ошибка";
const char *const CannotStartText = "Невозможно открыть Microsoft Excel.";
const char *const CannotOpenText = "Ошибка открытия файла Microsoft Excel.";
const char *const BadSheetTitle = "Ошибочный номер листа Microsoft Excel";
const char *const BadCellTitle = "Ошибка Microsoft Excel";

// A file name for the title that no earlier export in the folder has taken.
QString freshPath(const QDir &folder, const QString &title)
{
    // A slash in the title would turn into a folder level, so each one becomes a dash. The first
    // free name of "t.xlsx", "t (2).xlsx", "t (3).xlsx"… is then taken.
    QString base = title;
    base.replace(u'/', u'-');
    QString path = folder.filePath(base + QStringLiteral(".xlsx"));
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = folder.filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(copy));
    return path;
}

}  // namespace

QString writeErrorText(int sheet, int column, int row)
{
    return QStringLiteral("Ошибка при записи: лист %1, столбец %2, строка %3").arg(sheet).arg(column).arg(row);
}

Spreadsheet::Spreadsheet(Messages &messages)
    : m_messages(messages)
{}

Spreadsheet::~Spreadsheet() = default;

int Spreadsheet::OpenExcel(const QString &fileName)
{
    // A failed start reports both the start message and the open message, while a non-empty name
    // reports only the open message. emplace drops any earlier workbook along with its cells.
    const bool started = start();
    if (!started)
        m_messages.error(QString::fromUtf8(ErrorTitle), QString::fromUtf8(CannotStartText));
    if (!started || !fileName.isEmpty()) {
        m_messages.error(QString::fromUtf8(ErrorTitle), QString::fromUtf8(CannotOpenText));
        return -1;
    }
    m_workbook.emplace();
    return 1;
}

int Spreadsheet::ShowExcel(bool visible)
{
    // Hiding, or showing before any workbook exists, does nothing and still answers 1.
    if (visible && m_workbook)
        present(*m_workbook, m_title);
    return 1;
}

int Spreadsheet::WriteCell(int sheet, int column, int row, const QString &text)
{
    return write(sheet, column, row, text, std::nullopt);
}

int Spreadsheet::WriteCellFormatted(int sheet, int column, int row, const QString &text, bool asText, bool autofit,
                                    bool bold)
{
    return write(sheet, column, row, text, Looks{asText, autofit, bold});
}

int Spreadsheet::write(int sheet, int column, int row, const QString &text, const std::optional<Looks> &looks)
{
    // An empty text writes nothing and passes even an invalid address, so an earlier text in that
    // cell stays.
    if (text.isEmpty())
        return 1;
    if (!m_workbook || sheet < 1 || sheet > m_workbook->sheets.size()) {
        m_messages.error(QString::fromUtf8(BadSheetTitle), writeErrorText(sheet, column, row));
        return -1;
    }
    if (column < 1 || column > MaxSheetColumn || row < 1 || row > MaxSheetRow) {
        m_messages.error(QString::fromUtf8(BadCellTitle), writeErrorText(sheet, column, row));
        return -1;
    }
    WorkbookSheet &target = m_workbook->sheets[sheet - 1];
    // Sheets count from 1 in calls, and a cell is made on its first write.
    WorkbookCell &cell = target.cells[{row, column}];
    // The text format is only ever switched on, never off. Bold follows each formatted write and
    // is left as it was by a plain one.
    if (looks && looks->asText)
        cell.textFormat = true;
    cell.text = text;
    if (looks && looks->autofit) {
        // Grows with false entries up to the column: autofit in column 5 with 2 entries resizes to
        // 5 and sets index 4.
        if (target.fitted.size() < column)
            target.fitted.resize(column);
        target.fitted[column - 1] = true;
    }
    if (looks)
        cell.bold = looks->bold;
    return 1;
}

DesktopSpreadsheet::DesktopSpreadsheet(Messages &messages, QString folder, Opener opener)
    : Spreadsheet(messages)
    , m_folder(std::move(folder))
    , m_opener(std::move(opener))
{}

void DesktopSpreadsheet::present(const Workbook &workbook, const QString &title)
{
    QDir folder(m_folder);
    QString failure;
    if (!folder.mkpath(QStringLiteral("."))) {
        failure = QStringLiteral("Нет доступа к папке %1").arg(QDir::toNativeSeparators(m_folder));
    } else {
        const QString path = freshPath(folder, title);
        if (saveXlsx(workbook, path, &failure)) {
            // The file is already saved when nothing opens it, so this message gives its path
            // instead of a saving failure.
            if (!m_opener(path)) {
                m_messages.error(QString::fromUtf8(ErrorTitle),
                                 QString::fromUtf8(CannotStartText) + u'\n' + QDir::toNativeSeparators(path));
            }
            return;
        }
    }
    m_messages.error(QString::fromUtf8(ErrorTitle), QString::fromUtf8(CannotOpenText) + u'\n' + failure);
}

FileSpreadsheet::FileSpreadsheet(Messages &messages, QString path)
    : Spreadsheet(messages)
    , m_path(std::move(path))
{}

void FileSpreadsheet::present(const Workbook &workbook, const QString &)
{
    // The title is unused and no message is shown; the caller reads written() and failure().
    m_written = saveXlsx(workbook, m_path, &m_failure);
}
