#pragma once

#include "reports/Workbook.h"

#include <QString>

#include <functional>
#include <optional>

class Messages;

// The spreadsheet helper: builds one workbook in memory and hands it over when shown. Results
// are 1 for success and -1 for failure; every failure is reported through `messages`.
// Each variant of the program (the launcher's, the hours sheet's) has an instance of its own.
class Spreadsheet
{
public:
    explicit Spreadsheet(Messages &messages);
    virtual ~Spreadsheet();
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    // An empty name starts a new workbook; an existing file cannot be opened here.
    int OpenExcel(const QString &fileName);
    // Showing hands the workbook over (as a file, to the desktop); hiding keeps it in memory.
    int ShowExcel(bool visible);
    int WriteCell(int sheet, int column, int row, const QString &text);
    int WriteCellFormatted(int sheet, int column, int row, const QString &text, bool asText, bool autofit, bool bold);

    // What the workbook is, for its file name: "Продукция 2026-11-01 — 2026-11-30".
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    // The workbook being filled; none before the first successful OpenExcel.
    const Workbook *workbook() const { return m_workbook ? &*m_workbook : nullptr; }

protected:
    // Whether a spreadsheet can be made at all.
    virtual bool start() { return true; }
    // Hands the finished workbook to the user.
    virtual void present(const Workbook &workbook, const QString &title) = 0;

    Messages &m_messages;

private:
    // What WriteCellFormatted sets beyond the text.
    struct Looks
    {
        bool asText;
        bool autofit;
        bool bold;
    };
    int write(int sheet, int column, int row, const QString &text, const std::optional<Looks> &looks);

    std::optional<Workbook> m_workbook;
    QString m_title;
};

// The text of a failed write: the sheet, then the column, then the row.
QString writeErrorText(int sheet, int column, int row);

// Writes the workbook into a temporary folder and opens it in the desktop's application for
// .xlsx; when nothing opens it, the user is told where the file is.
class DesktopSpreadsheet final : public Spreadsheet
{
public:
    using Opener = std::function<bool(const QString &path)>;
    DesktopSpreadsheet(Messages &messages, QString folder, Opener opener);

protected:
    void present(const Workbook &workbook, const QString &title) override;

private:
    QString m_folder;
    Opener m_opener;
};

// Writes the workbook to one named file, for the command line; the outcome is kept for the caller.
class FileSpreadsheet final : public Spreadsheet
{
public:
    FileSpreadsheet(Messages &messages, QString path);
    bool written() const { return m_written; }
    QString failure() const { return m_failure; }

protected:
    void present(const Workbook &workbook, const QString &title) override;

private:
    QString m_path;
    bool m_written = false;
    QString m_failure;
};
