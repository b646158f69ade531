/*
 * Saves every finished workbook to the one fixed path, whatever its title.
 */
#include "spreadsheet/FileSpreadsheet.h"

FileSpreadsheet::FileSpreadsheet(QString path)
    : m_path(std::move(path))
{}

void FileSpreadsheet::present(const Workbook &workbook, const QString &)
{
    saveXlsx(workbook, m_path);
}
