// The spreadsheet helper: what it keeps of each write, its messages, and the .xlsx it writes.
#include "reports/Spreadsheet.h"
#include "reports/SpreadsheetExports.h"
#include "support/ScopedDefaultLocale.h"
#include "support/TestServices.h"
#include "support/XlsxReader.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every message shown, as "title: text".
QStringList titled(const RecordingMessages &messages)
{
    QStringList result;
    for (const RecordingMessages::Shown &shown : messages.shown)
        result << shown.title + QStringLiteral(": ") + shown.text;
    return result;
}

}  // namespace

class SpreadsheetTest : public QObject
{
    Q_OBJECT
private slots:
    void numberOrText_data();
    void numberOrText();
    void writesKeepTextsAndLooks();
    void failuresGiveTheirMessagesAndResults();
    void writtenFileReadsBack();
    void fileAppearsWholeOrNotAtAll();
    void desktopTellsWhereAnUnopenedFileIs();
    void productSummaryTexts();
};

void SpreadsheetTest::numberOrText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "8" << true << 8.0;
    QTest::newRow("negative") << "-12" << true << -12.0;
    QTest::newRow("decimal comma") << "0,125" << true << 0.125;
    QTest::newRow("decimal point") << "2.5" << true << 2.5;
    QTest::newRow("exponent") << "1,5E+3" << true << 1500.0;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("group blank") << "1 000" << false << 0.0;
    QTest::newRow("name") << "КШ-1" << false << 0.0;
    QTest::newRow("trailing letters") << "12шт" << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("two separators") << "1.2.3" << false << 0.0;
}

void SpreadsheetTest::numberOrText()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    const std::optional<double> read = spreadsheetNumber(text);
    QCOMPARE(read.has_value(), number);
    if (number)
        QCOMPARE(*read, value);
}

void SpreadsheetTest::writesKeepTextsAndLooks()
{
    TestServices fakes;
    RecordingSpreadsheet &sheet = fakes.spreadsheet;
    QCOMPARE(sheet.OpenExcel(QString()), 1);
    QCOMPARE(sheet.WriteCell(1, 1, 1, QStringLiteral("первое")), 1);
    // An empty text touches nothing, and still succeeds.
    QCOMPARE(sheet.WriteCell(1, 1, 1, QString()), 1);
    QCOMPARE(sheet.WriteCellFormatted(1, 2, 1, QString(), true, true, true), 1);
    QCOMPARE(sheet.WriteCellFormatted(1, 2, 2, QStringLiteral("0012"), true, true, true), 1);
    // The text format stays once given; bold follows every formatted write.
    QCOMPARE(sheet.WriteCellFormatted(1, 2, 2, QStringLiteral("0013"), false, false, false), 1);
    QCOMPARE(sheet.ShowExcel(false), 1);
    QVERIFY(sheet.shown.isEmpty());
    QCOMPARE(sheet.ShowExcel(true), 1);
    QCOMPARE(sheet.shown.size(), 1);
    const WorkbookSheet &cells = sheet.shown.first().sheets.first();
    QCOMPARE(cells.cell(1, 1)->text, QStringLiteral("первое"));
    QVERIFY(!cells.cell(1, 2));
    QCOMPARE(cells.cell(2, 2)->text, QStringLiteral("0013"));
    QVERIFY(cells.cell(2, 2)->textFormat);
    QVERIFY(!cells.cell(2, 2)->bold);
    QVERIFY(cells.isFitted(2));
    QVERIFY(!cells.isFitted(1));
    QVERIFY(fakes.messages.shown.isEmpty());
    // A new workbook starts empty; the other variant's workbook is its own.
    QCOMPARE(sheet.OpenExcel(QString()), 1);
    QVERIFY(sheet.workbook()->sheets.first().cells.isEmpty());
    QVERIFY(!fakes.hoursSpreadsheet.workbook());
}

void SpreadsheetTest::failuresGiveTheirMessagesAndResults()
{
    TestServices fakes;
    RecordingSpreadsheet &sheet = fakes.hoursSpreadsheet;
    // Nothing opened yet: the sheet cannot be got.
    QCOMPARE(sheet.WriteCell(1, 3, 2, QStringLiteral("x")), -1);
    QCOMPARE(sheet.OpenExcel(QString()), 1);
    QCOMPARE(sheet.WriteCell(2, 3, 7, QStringLiteral("x")), -1);
    QCOMPARE(sheet.WriteCellFormatted(1, 0, 1, QStringLiteral("x"), false, false, true), -1);
    QCOMPARE(sheet.OpenExcel(QStringLiteral("book.xlsx")), -1);
    sheet.installed = false;
    QCOMPARE(sheet.OpenExcel(QString()), -1);
    const QStringList expected{
        QStringLiteral("Ошибочный номер листа Microsoft Excel: Ошибка при записи: лист 1, столбец 3, строка 2"),
        QStringLiteral("Ошибочный номер листа Microsoft Excel: Ошибка при записи: лист 2, столбец 3, строка 7"),
        QStringLiteral("Ошибка Microsoft Excel: Ошибка при записи: лист 1, столбец 0, строка 1"),
        QStringLiteral("Ошибка: Ошибка открытия файла Microsoft Excel."),
        QStringLiteral("Ошибка: Невозможно открыть Microsoft Excel."),
        QStringLiteral("Ошибка: Ошибка открытия файла Microsoft Excel."),
    };
    QCOMPARE(titled(fakes.messages), expected);
}

void SpreadsheetTest::writtenFileReadsBack()
{
    TestServices fakes;
    Spreadsheet &sheet = fakes.hoursSpreadsheet;
    sheet.OpenExcel(QString());
    sheet.WriteCellFormatted(1, 1, 1, QStringLiteral("Март 2021"), true, true, true);
    sheet.WriteCellFormatted(1, 1, 3, QStringLiteral("Иванов И.И."), true, true, false);
    sheet.WriteCellFormatted(1, 2, 3, QStringLiteral("8"), false, true, false);
    sheet.WriteCellFormatted(1, 3, 3, QStringLiteral("0012"), true, false, false);
    sheet.WriteCell(1, 4, 3, QStringLiteral("1,25"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    QString error;
    QVERIFY2(saveXlsx(*sheet.workbook(), path, &error), qPrintable(error));
    const ReadSheet read = readXlsx(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));

    QCOMPARE(read.cells.value(QStringLiteral("A1")).text, QStringLiteral("Март 2021"));
    QVERIFY(read.cells.value(QStringLiteral("A1")).bold);
    QVERIFY(read.cells.value(QStringLiteral("A1")).textFormat);
    QVERIFY(!read.cells.value(QStringLiteral("A3")).bold);
    QVERIFY(read.cells.value(QStringLiteral("B3")).number);
    QCOMPARE(read.cells.value(QStringLiteral("B3")).text, QStringLiteral("8"));
    QVERIFY(!read.cells.value(QStringLiteral("C3")).number);
    QCOMPARE(read.cells.value(QStringLiteral("C3")).text, QStringLiteral("0012"));
    QVERIFY(read.cells.value(QStringLiteral("D3")).number);
    QCOMPARE(read.cells.value(QStringLiteral("D3")).text, QStringLiteral("1.25"));
    // Fitted columns are as wide as their widest text; unfitted ones keep the default.
    // The file keeps widths in whole pixels.
    QVERIFY(qAbs(read.widths.value(1) - fittedWidth(QStringLiteral("Иванов И.И."), false)) < 1);
    QVERIFY(read.widths.value(1) > read.widths.value(2));
    QVERIFY(!read.widths.contains(3));
}

void SpreadsheetTest::fileAppearsWholeOrNotAtAll()
{
    QTemporaryDir dir;
    Workbook book;
    book.sheets.first().cells[{1, 1}] = {QStringLiteral("новое"), false, false};
    const QString path = dir.filePath(QStringLiteral("hours.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QString error;
    QVERIFY(saveXlsx(book, path, &error));
    QCOMPARE(readXlsx(path).cells.value(QStringLiteral("A1")).text, QStringLiteral("новое"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hours.xlsx")});

    QVERIFY(!saveXlsx(book, dir.filePath(QStringLiteral("missing/hours.xlsx")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hours.xlsx")});
}

void SpreadsheetTest::desktopTellsWhereAnUnopenedFileIs()
{
    QTemporaryDir dir;
    RecordingMessages messages;
    QStringList opened;
    bool canOpen = false;
    DesktopSpreadsheet sheet(messages, dir.filePath(QStringLiteral("books")), [&](const QString &path) {
        opened << path;
        return canOpen;
    });
    sheet.OpenExcel(QString());
    sheet.setTitle(QStringLiteral("Продукция 2026-11-01 — 2026-11-30"));
    sheet.WriteCell(1, 1, 1, QStringLiteral("Наименование"));
    sheet.ShowExcel(true);
    const QString first = dir.filePath(QStringLiteral("books/Продукция 2026-11-01 — 2026-11-30.xlsx"));
    QCOMPARE(opened, QStringList{first});
    QVERIFY(QFileInfo::exists(first));
    QCOMPARE(titled(messages), QStringList{QStringLiteral("Ошибка: Невозможно открыть Microsoft Excel.\n") +
                                           QDir::toNativeSeparators(first)});
    // A second export of the same period does not overwrite the first, which may still be open.
    canOpen = true;
    sheet.ShowExcel(true);
    QCOMPARE(opened.last(), dir.filePath(QStringLiteral("books/Продукция 2026-11-01 — 2026-11-30 (2).xlsx")));
    QCOMPARE(messages.shown.size(), 1);
}

void SpreadsheetTest::productSummaryTexts()
{
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), 0), QStringLiteral("Покраска"));
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), -3), QStringLiteral("Покраска"));
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), 1), QStringLiteral("Покраска (грунт)"));
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), 7), QStringLiteral("Покраска (цвет: 7)"));
    const ScopedDefaultLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(generalNumberText(12345.5), QStringLiteral("12345,5"));
    QCOMPARE(generalNumberText(0.1 + 0.2), QStringLiteral("0,3"));
    QCOMPARE(generalNumberText(3), QStringLiteral("3"));
    QCOMPARE(exportCaption(2, 5), QStringLiteral("Excel (2 из 5)"));
}

QTEST_GUILESS_MAIN(SpreadsheetTest)
#include "test_spreadsheet.moc"
