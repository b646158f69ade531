#pragma once

#include <QMap>
#include <QString>

// What a test needs to know of a cell of a written workbook.
struct ReadCell
{
    QString text;         // the string, or the number as written
    bool number = false;  // stored as a number
    bool bold = false;
    bool textFormat = false;  // number format "@"
    QString numberFormat;     // the cell's custom number format, e.g. "dd.mm.yyyy hh:mm:ss"
};

// The first sheet of an .xlsx file, read back with the unzip tool: cells by reference ("A1")
// and column widths by column number.
struct ReadSheet
{
    QMap<QString, ReadCell> cells;
    QMap<int, double> widths;
    QString error;  // empty when the file was read
};

ReadSheet readXlsx(const QString &path);
