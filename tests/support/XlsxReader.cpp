/*
 * Reads back the first worksheet of an .xlsx file by piping three of its zip members out of the
 * external unzip tool and parsing each with a streaming XML reader. The shared strings and the
 * cell styles are parsed first, into vectors indexed the way the worksheet refers to them. The
 * worksheet pass then resolves each cell's string index and style index against those vectors and
 * records column widths. A member that cannot be read writes its message into the sheet's error,
 * and a later failure overwrites an earlier one.
 */
#include "support/XlsxReader.h"

#include <QHash>
#include <QProcess>
#include <QVector>
#include <QXmlStreamReader>

namespace {

// Prints one archive member to standard output with unzip -p. When the process does not finish in
// time or exits with a nonzero code, it sets the error but still returns whatever output was read,
// which may be empty.
QByteArray part(const QString &path, const QString &name, QString *error)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        *error = QStringLiteral("cannot read %1 of %2: %3")
                     .arg(name, path, QString::fromLocal8Bit(unzip.readAllStandardError()));
    return unzip.readAllStandardOutput();
}

// Each si element opens a new entry and every t inside it appends to that entry, so a string split
// into several runs comes back joined. An entry's position is the index that string cells store.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings << QString();
        else if (reader.isStartElement() && reader.name() == QLatin1String("t"))
            strings.last() += reader.readElementText();
    }
    return strings;
}

struct CellStyle
{
    bool bold = false;
    QString numberFormat;
};

// Each cell style, by style index.
QVector<CellStyle> cellStyles(const QByteArray &xml)
{
    QVector<bool> boldFonts;
    // No numFmt element declares this built-in id, so it is seeded here and a style that uses it
    // still reads as "@".
    QHash<int, QString> numberFormats{{49, QStringLiteral("@")}};  // the built-in text format
    QVector<CellStyle> styles;
    QXmlStreamReader reader(xml);
    bool inFonts = false;
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isStartElement()) {
            // Fonts are numbered by their order inside fonts, and a b child marks the latest one
            // bold. Styles are numbered by their order inside cellXfs, so the section flags keep
            // xf elements elsewhere from shifting the indexes.
            if (name == QLatin1String("numFmt"))
                numberFormats.insert(reader.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     reader.attributes().value(QLatin1String("formatCode")).toString());
            else if (name == QLatin1String("fonts"))
                inFonts = true;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inFonts && name == QLatin1String("font"))
                boldFonts << false;
            else if (inFonts && name == QLatin1String("b"))
                boldFonts.last() = true;
            else if (inCellXfs && name == QLatin1String("xf")) {
                const auto attributes = reader.attributes();
                const int font = attributes.value(QLatin1String("fontId")).toInt();
                // A font id or format id that is not found falls back to a default, giving a style
                // that is not bold and has an empty format.
                styles.push_back(
                    {boldFonts.value(font), numberFormats.value(attributes.value(QLatin1String("numFmtId")).toInt())});
            }
        } else if (reader.isEndElement()) {
            if (name == QLatin1String("fonts"))
                inFonts = false;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = false;
        }
    }
    return styles;
}

}  // namespace

ReadSheet readXlsx(const QString &path)
{
    ReadSheet sheet;
    const QByteArray cells = part(path, QStringLiteral("xl/worksheets/sheet1.xml"), &sheet.error);
    const QStringList strings = sharedStrings(part(path, QStringLiteral("xl/sharedStrings.xml"), &sheet.error));
    const auto styles = cellStyles(part(path, QStringLiteral("xl/styles.xml"), &sheet.error));
    QXmlStreamReader reader(cells);
    QString reference;
    ReadCell cell;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("col")) {
            const auto attributes = reader.attributes();
            const int first = attributes.value(QLatin1String("min")).toInt();
            const int last = attributes.value(QLatin1String("max")).toInt();
            // A col element covers columns min through max, so each of them gets the same width,
            // and a later element for the same column overwrites it.
            for (int column = first; column <= last; ++column)
                sheet.widths[column] = attributes.value(QLatin1String("width")).toDouble();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
            const auto attributes = reader.attributes();
            reference = attributes.value(QLatin1String("r")).toString();
            const auto style = styles.value(attributes.value(QLatin1String("s")).toInt());
            // Any t value other than s counts as a number. A missing s attribute converts to 0 and
            // so takes style 0.
            cell = {QString(), attributes.value(QLatin1String("t")) != QLatin1String("s"), style.bold,
                    style.numberFormat == QLatin1String("@"), style.numberFormat};
        } else if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
            const QString value = reader.readElementText();
            // Only cells that have a v element are stored, under the reference of the latest c.
            // For a shared string the value is an index; for example, v 3 picks the fourth entry.
            cell.text = cell.number ? value : strings.value(value.toInt());
            sheet.cells[reference] = cell;
        }
    }
    return sheet;
}
