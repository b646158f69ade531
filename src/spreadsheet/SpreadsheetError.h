#pragma once

#include <QString>

#include <stdexcept>

// A workbook that could not be started, filled or written: the message the user reads, with
// its title. Every failure of the spreadsheet writer is one of these, so nothing that was not
// written is ever taken for an export.
class SpreadsheetError : public std::runtime_error
{
public:
    SpreadsheetError(const QString &title, const QString &text)
        : std::runtime_error(text.toStdString())
        , m_title(title)
        , m_text(text)
    {}

    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    QString m_title;
    QString m_text;
};
