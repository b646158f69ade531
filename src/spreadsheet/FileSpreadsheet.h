#pragma once

#include "spreadsheet/Spreadsheet.h"

// Writes the workbook to one named file, for the command line.
class FileSpreadsheet final : public Spreadsheet
{
public:
    explicit FileSpreadsheet(QString path);

protected:
    void present(const Workbook &workbook, const QString &title) override;

private:
    QString m_path;
};
