#pragma once

#include "spreadsheet/Spreadsheet.h"

#include <functional>

// Writes the workbook into a folder of the user's own and opens it in the desktop's application
// for .xlsx; when nothing opens it, the failure names the file, which stays written. The folder
// is open to its owner alone (0700) and so is each workbook (0600): hours sheets are no one
// else's business on a shared machine.
class DesktopSpreadsheet final : public Spreadsheet
{
public:
    using Opener = std::function<bool(const QString &path)>;
    DesktopSpreadsheet(QString folder, Opener opener);

    // The user's own folder for workbooks: "piecework" in the runtime folder, which the system
    // keeps for the user alone.
    static QString privateFolder();

protected:
    void present(const Workbook &workbook, const QString &title) override;

private:
    QString m_folder;
    Opener m_opener;
};
