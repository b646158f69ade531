/*
 * Writes the in-memory Workbook to an .xlsx file through libxlsxwriter. saveXlsx builds the book
 * in a scratch temporary file and adds one worksheet per WorkbookSheet. writeSheet passes every
 * cell to writeCell, with the shared Formats entry for its looks, and then sets the widths of the
 * fitted columns. The bytes are read back only after workbook_close succeeds, and are handed whole
 * to report::writeWholeFile. Each failure along the way becomes a SpreadsheetError through
 * notWritten.
 */
#include "spreadsheet/Workbook.h"

#include "reports/engine/whole_file.h"
#include "spreadsheet/SpreadsheetError.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

const WorkbookCell *WorkbookSheet::cell(int row, int column) const
{
    // The lookup uses the (row, column) key, and a cell never written gives null rather than an
    // empty cell.
    const auto it = cells.constFind({row, column});
    return it == cells.cend() ? nullptr : &*it;
}

double WorkbookSheet::fittedWidth(int column) const
{
    double width = 0;
    // Every cell of the sheet is scanned, because the map is ordered by row first. For example,
    // "ab" and a bold "abcd" in the column give max(2.7, 5.1) = 5.1. An empty column gives 0.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.key().second == column)
            width = std::max(width, ::fittedWidth(it->text, it->bold));
    }
    return width;
}

std::optional<double> spreadsheetNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

double fittedWidth(const QString &text, bool bold)
{
    // A character width per character plus the cell's margins; bold type runs a tenth wider.
    constexpr double Margin = 0.7;
    return text.size() * (bold ? 1.1 : 1.0) + Margin;
}

namespace {

// The looks of a cell as libxlsxwriter formats, made once per workbook.
class Formats
{
public:
    explicit Formats(lxw_workbook *book)
    {
        // All eight combinations of Text, Bold and Moment are built up front, so of() only indexes
        // the array. When both flags are set, the date format wins over "@".
        for (int look = 0; look < LookCount; ++look) {
            lxw_format *format = workbook_add_format(book);
            if (look & Moment)
                format_set_num_format(format, MomentFormat);
            else if (look & Text)
                format_set_num_format(format, "@");
            if (look & Bold)
                format_set_bold(format);
            m_formats[look] = format;
        }
    }
    lxw_format *of(const WorkbookCell &cell) const
    {
        // A bold date cell gives Bold|Moment = 6. A plain cell gives 0 and is written with no
        // format at all.
        const int look = (cell.textFormat ? Text : 0) | (cell.bold ? Bold : 0) | (cell.moment.isValid() ? Moment : 0);
        return look == 0 ? nullptr : m_formats[look];
    }

private:
    enum Look { Text = 1, Bold = 2, Moment = 4, LookCount = 8 };
    lxw_format *m_formats[LookCount] = {};
};

lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const WorkbookCell &cell,
                    lxw_format *format)
{
    if (cell.moment.isValid()) {
        const QDate day = cell.moment.date();
        const QTime time = cell.moment.time();
        // Milliseconds fold into fractional seconds, so 12:30:15.250 gives seconds 15.25.
        lxw_datetime moment{day.year(),   day.month(),   day.day(),
                            time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
        return worksheet_write_datetime(sheet, row, column, &moment, format);
    }
    // A text-formatted cell is never converted. Other texts that read as numbers are stored as
    // numbers, and the rest as UTF-8 strings.
    const std::optional<double> number = cell.textFormat ? std::nullopt : spreadsheetNumber(cell.text);
    return number ? worksheet_write_number(sheet, row, column, *number, format)
                  : worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
}

lxw_error writeSheet(lxw_worksheet *sheet, const WorkbookSheet &cells, const Formats &formats)
{
    for (auto it = cells.cells.cbegin(); it != cells.cells.cend(); ++it) {
        // Sheet keys count from 1, while libxlsxwriter rows and columns count from 0.
        const lxw_row_t row = lxw_row_t(it.key().first - 1);
        const lxw_col_t column = lxw_col_t(it.key().second - 1);
        const lxw_error error = writeCell(sheet, row, column, *it, formats.of(*it));
        if (error != LXW_NO_ERROR)
            return error;
    }
    // Only columns flagged in `fitted` get a width. The others keep libxlsxwriter's default.
    for (int column = 1; column <= cells.fitted.size(); ++column) {
        if (!cells.isFitted(column))
            continue;
        const lxw_col_t index = lxw_col_t(column - 1);
        const lxw_error error = worksheet_set_column(sheet, index, index, cells.fittedWidth(column), nullptr);
        if (error != LXW_NO_ERROR)
            return error;
    }
    return LXW_NO_ERROR;
}

// The reason a workbook was not written, under the title every spreadsheet failure has.
[[noreturn]] void notWritten(const QString &reason)
{
    throw SpreadsheetError(QStringLiteral("Ошибка"), reason);
}

}  // namespace

void saveXlsx(const Workbook &workbook, const QString &path)
{
    // The writer wants a file name of its own; the finished bytes then go whole to `path`.
    QTemporaryFile scratch(QDir::temp().filePath(QStringLiteral("piecework-XXXXXX.xlsx")));
    if (!scratch.open())
        notWritten(scratch.errorString());
    const QByteArray scratchName = QFile::encodeName(scratch.fileName());
    lxw_workbook *book = workbook_new(scratchName.constData());
    // A null book is reported with libxlsxwriter's allocation-failure text.
    if (!book)
        notWritten(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    const Formats formats(book);
    lxw_error failure = LXW_NO_ERROR;
    // The loop stops at the first failed sheet, but the book is still closed below. The first
    // writing error is kept in preference to the close result.
    for (int i = 0; i < workbook.sheets.size() && failure == LXW_NO_ERROR; ++i) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        failure = sheet ? writeSheet(sheet, workbook.sheets.at(i), formats) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    const lxw_error closed = workbook_close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR)
        notWritten(QString::fromUtf8(lxw_strerror(failure)));
    // The scratch file is read back in full and written to `path` in one piece. QTemporaryFile
    // removes the scratch file when it leaves scope.
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        notWritten(written.errorString());
    QString error;
    if (!report::writeWholeFile(path, written.readAll(), &error))
        notWritten(error);
}
