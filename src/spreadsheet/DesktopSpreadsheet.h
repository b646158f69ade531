#pragma once

#include "spreadsheet/Spreadsheet.h"

#include <functional>

// Writes the workbook into a folder and opens it in the desktop's application for .xlsx; when
// nothing opens it, the failure names the file, which stays written.
class DesktopSpreadsheet final : public Spreadsheet
{
public:
    using Opener = std::function<bool(const QString &path)>;
    DesktopSpreadsheet(QString folder, Opener opener);

protected:
    void present(const Workbook &workbook, const QString &title) override;

private:
    QString m_folder;
    Opener m_opener;
};
