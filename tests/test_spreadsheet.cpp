// The spreadsheet writer: what it keeps of each write, its failures, and the .xlsx it writes.
#include "reports/ProductSummaryExport.h"
#include "spreadsheet/DesktopSpreadsheet.h"
#include "spreadsheet/SpreadsheetError.h"
#include "support/TestServices.h"
#include "support/XlsxReader.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a step throws, as "title: text"; empty when it succeeds.
QString failureOf(const std::function<void()> &step)
{
    // Only SpreadsheetError is caught; any other exception escapes to the test framework and fails
    // the test.
    try {
        step();
        return {};
    } catch (const SpreadsheetError &error) {
        return error.title() + QStringLiteral(": ") + error.text();
    }
}

}  // namespace

// The slots share no state: each builds its own fakes, temporary folders or workbooks.
class SpreadsheetTest : public QObject
{
    Q_OBJECT
private slots:
    void numberOrText_data();
    void numberOrText();
    void writesKeepTextsAndLooks();
    void failuresThrowTheirMessages();
    void writtenFileReadsBack();
    void fileAppearsWholeOrNotAtAll();
    void desktopTellsWhereAnUnopenedFileIs();
    void desktopWorkbooksAreTheUsersAlone();
    void writingOverAFileKeepsItsMode_data();
    void writingOverAFileKeepsItsMode();
    void productSummaryTexts();
};

// Each row gives a text, whether spreadsheetNumber should read it as a number, and the value
// expected. The value is ignored when the text is not a number.
void SpreadsheetTest::numberOrText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "8" << true << 8.0;
    QTest::newRow("negative") << "-12" << true << -12.0;
    // A decimal comma and a decimal point are both accepted.
    QTest::newRow("decimal comma") << "0,125" << true << 0.125;
    QTest::newRow("decimal point") << "2.5" << true << 2.5;
    // "1,5E+3" reads as 1.5 × 10^3 = 1500.
    QTest::newRow("exponent") << "1,5E+3" << true << 1500.0;
    // Leading zeros still give a number, so a text like "0012" keeps its zeros only if it is
    // written as text.
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    // A blank between digit groups makes the text non-numeric.
    QTest::newRow("group blank") << "1 000" << false << 0.0;
    QTest::newRow("name") << "КШ-1" << false << 0.0;
    QTest::newRow("trailing letters") << "12шт" << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    // "inf" is not taken as a number even though floating point has an infinity.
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
    // The value is dereferenced only when a number was expected, and by then has_value has already
    // been compared.
    if (number)
        QCOMPARE(*read, value);
}

void SpreadsheetTest::writesKeepTextsAndLooks()
{
    // TestServices supplies recording fakes: spreadsheet and hoursSpreadsheet are separate
    // variants, and messages records shown messages.
    TestServices fakes;
    RecordingSpreadsheet &sheet = fakes.spreadsheet;
    sheet.startWorkbook(QStringLiteral("книга"));
    sheet.writeCell(1, 1, 1, QStringLiteral("первое"));
    // An empty text touches nothing.
    sheet.writeCell(1, 1, 1, QString());
    // Column 2 is asked to autofit here and on the next write; column 1 never is, so only column 2
    // ends up fitted.
    sheet.writeCell(1, 2, 1, QString(), {.asText = true, .autofit = true, .bold = true});
    sheet.writeCell(1, 2, 2, QStringLiteral("0012"), {.asText = true, .autofit = true, .bold = true});
    // The text format stays once given; bold follows every formatted write.
    sheet.writeCell(1, 2, 2, QStringLiteral("0013"), {});
    // Nothing is shown until finish; writes only fill the recorded workbook.
    QVERIFY(sheet.shown.isEmpty());
    sheet.finish();
    // finish shows exactly one workbook under the title given at start.
    QCOMPARE(sheet.shown.size(), 1);
    QCOMPARE(sheet.shownTitles, QStringList{QStringLiteral("книга")});
    const WorkbookSheet &cells = sheet.shown.first().sheets.first();
    QCOMPARE(cells.cell(1, 1)->text, QStringLiteral("первое"));
    QVERIFY(!cells.cell(1, 2));
    QCOMPARE(cells.cell(2, 2)->text, QStringLiteral("0013"));
    // The text format from the earlier write is kept, while bold is gone because the last write
    // passed an empty format.
    QVERIFY(cells.cell(2, 2)->textFormat);
    QVERIFY(!cells.cell(2, 2)->bold);
    QVERIFY(cells.isFitted(2));
    QVERIFY(!cells.isFitted(1));
    // A new workbook starts empty; the other variant's workbook is its own.
    sheet.startWorkbook(QStringLiteral("другая"));
    // The new workbook's first sheet has no cells, so nothing from the first workbook carries
    // over.
    QVERIFY(sheet.workbook()->sheets.first().cells.isEmpty());
    // hoursSpreadsheet was never started, so it has no workbook.
    QVERIFY(!fakes.hoursSpreadsheet.workbook());
}

void SpreadsheetTest::failuresThrowTheirMessages()
{
    TestServices fakes;
    // This variant is not started before the first write, so that write fails on the sheet.
    RecordingSpreadsheet &sheet = fakes.hoursSpreadsheet;
    const QString x = QStringLiteral("x");
    // Nothing started yet: the sheet cannot be got.
    const QStringList failures{
        failureOf([&] { sheet.writeCell(1, 3, 2, x); }),
        failureOf([&] { sheet.startWorkbook(QString()); }),
        failureOf([&] { sheet.writeCell(2, 3, 7, x); }),
        failureOf([&] { sheet.writeCell(1, 0, 1, x, {.bold = true}); }),
        failureOf([&] { sheet.writeCell(1, 1, MaxSheetRow + 1, x); }),
        failureOf([&] {
            // Marking the program as not installed makes the next start fail before any workbook
            // exists.
            sheet.installed = false;
            sheet.startWorkbook(QString());
        }),
    };
    // The expected texts are in the same order as the steps. The second is empty because starting
    // with an empty title succeeds. MaxSheetRow + 1 appears as row 1048577.
    const QStringList expected{
        QStringLiteral("Ошибочный номер листа Microsoft Excel: Ошибка при записи: лист 1, столбец 3, строка 2"),
        QString(),
        QStringLiteral("Ошибочный номер листа Microsoft Excel: Ошибка при записи: лист 2, столбец 3, строка 7"),
        QStringLiteral("Ошибка Microsoft Excel: Ошибка при записи: лист 1, столбец 0, строка 1"),
        QStringLiteral("Ошибка Microsoft Excel: Ошибка при записи: лист 1, столбец 1, строка 1048577"),
        QStringLiteral("Ошибка: Невозможно открыть Microsoft Excel."),
    };
    QCOMPARE(failures, expected);
    // Every failure is thrown to the caller; none is shown as a message.
    QVERIFY(fakes.messages.shown.isEmpty());
}

void SpreadsheetTest::writtenFileReadsBack()
{
    TestServices fakes;
    Spreadsheet &sheet = fakes.hoursSpreadsheet;
    sheet.startWorkbook(QString());
    // writeCell takes the sheet, the column and then the row, so this writes A1 and the next three
    // writes go to A3, B3 and C3.
    sheet.writeCell(1, 1, 1, QStringLiteral("Март 2021"), {.asText = true, .autofit = true, .bold = true});
    sheet.writeCell(1, 1, 3, QStringLiteral("Иванов И.И."), {.asText = true, .autofit = true});
    sheet.writeCell(1, 2, 3, QStringLiteral("8"), {.autofit = true});
    // Written as text, "0012" is read back as text with its zeros, not as the number 12.
    sheet.writeCell(1, 3, 3, QStringLiteral("0012"), {.asText = true});
    // With no format, "1,25" is stored as a number and read back as "1.25".
    sheet.writeCell(1, 4, 3, QStringLiteral("1,25"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    QCOMPARE(failureOf([&] { saveXlsx(*sheet.workbook(), path); }), QString());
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
    // Column B is fitted on "8", so it is narrower than column A.
    QVERIFY(read.widths.value(1) > read.widths.value(2));
    // Column C was never fitted, so the file holds no width for it.
    QVERIFY(!read.widths.contains(3));
}

void SpreadsheetTest::fileAppearsWholeOrNotAtAll()
{
    QTemporaryDir dir;
    Workbook book;
    book.sheets.first().cells[{1, 1}].text = QStringLiteral("новое");
    const QString path = dir.filePath(QStringLiteral("hours.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Writing over the existing file replaces its content.
    QCOMPARE(failureOf([&] { saveXlsx(book, path); }), QString());
    QCOMPARE(readXlsx(path).cells.value(QStringLiteral("A1")).text, QStringLiteral("новое"));
    // Only the target file is left in the folder, so no temporary or hidden file remains after a
    // save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hours.xlsx")});

    const QString missing = dir.filePath(QStringLiteral("missing/hours.xlsx"));
    // When the folder is missing, the failure names the full path and no file appears anywhere.
    QVERIFY(failureOf([&] { saveXlsx(book, missing); }).contains(missing));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hours.xlsx")});
}

void SpreadsheetTest::desktopTellsWhereAnUnopenedFileIs()
{
    QTemporaryDir dir;
    QStringList opened;
    bool canOpen = false;
    // The open function records each path it is given and reports success according to canOpen.
    DesktopSpreadsheet sheet(dir.filePath(QStringLiteral("books")), [&](const QString &path) {
        opened << path;
        return canOpen;
    });
    // The title becomes the file name, with .xlsx added, inside a books folder that does not yet
    // exist.
    sheet.startWorkbook(QStringLiteral("Продукция 2026-11-01 — 2026-11-30"));
    sheet.writeCell(1, 1, 1, QStringLiteral("Наименование"));
    const QString first = dir.filePath(QStringLiteral("books/Продукция 2026-11-01 — 2026-11-30.xlsx"));
    // When opening fails, the error adds the native path of the saved file so the user can open it
    // by hand.
    QCOMPARE(failureOf([&] { sheet.finish(); }),
             QStringLiteral("Ошибка: Невозможно открыть Microsoft Excel.\nКнига сохранена в файл\n%1\n"
                            "Её можно открыть вручную в программе для таблиц.")
                 .arg(QDir::toNativeSeparators(first)));
    QCOMPARE(opened, QStringList{first});
    // The file was saved even though opening it failed.
    QVERIFY(QFileInfo::exists(first));
    // A second export of the same period does not overwrite the first, which may still be open.
    canOpen = true;
    QCOMPARE(failureOf([&] { sheet.finish(); }), QString());
    // The second file takes a " (2)" suffix rather than replacing the first.
    QCOMPARE(opened.last(), dir.filePath(QStringLiteral("books/Продукция 2026-11-01 — 2026-11-30 (2).xlsx")));

    // A folder that cannot be made fails the export before anything is opened.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    // An ordinary file named "file" makes the folder file/books impossible to create.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    DesktopSpreadsheet blocked(dir.filePath(QStringLiteral("file/books")), [&](const QString &path) {
        opened << path;
        return true;
    });
    blocked.startWorkbook(QStringLiteral("Цены"));
    QCOMPARE(failureOf([&] { blocked.finish(); }),
             QStringLiteral("Ошибка: Ошибка открытия файла Microsoft Excel.\nНет доступа к папке ") +
                 QDir::toNativeSeparators(dir.filePath(QStringLiteral("file/books"))));
    // The blocked export never called its open function, so only the two earlier paths are
    // recorded.
    QCOMPARE(opened.size(), 2);
}

// The folder of the desktop's workbooks is the user's own, open to the user alone, whoever made
// it first and however; each workbook in it is readable by the user alone.
void SpreadsheetTest::desktopWorkbooksAreTheUsersAlone()
{
    struct stat made = {};
    // The runtime folder is the parent of privateFolder, and it must lie outside the shared
    // temporary path.
    const QString runtime = QFileInfo(DesktopSpreadsheet::privateFolder()).path();
    QVERIFY(!runtime.startsWith(QDir::tempPath() + QStringLiteral("/piecework")));
    QCOMPARE(::stat(QFile::encodeName(runtime).constData(), &made), 0);
    QCOMPARE(made.st_uid, ::geteuid());
    // Only the permission bits are compared, and they must be exactly 0700.
    QCOMPARE(made.st_mode & 07777, mode_t(0700));

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("books"));
    QVERIFY(QDir().mkpath(folder));
    // The folder is made beforehand with mode 0755, so the export has to narrow it to 0700 itself.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther));
    QString opened;
    DesktopSpreadsheet sheet(folder, [&](const QString &path) {
        opened = path;
        return true;
    });
    sheet.startWorkbook(QStringLiteral("Табель по времени 2024-03"));
    sheet.writeCell(1, 1, 1, QStringLiteral("Иванов И.И."));
    QCOMPARE(failureOf([&] { sheet.finish(); }), QString());
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &made), 0);
    QCOMPARE(made.st_mode & 07777, mode_t(0700));
    QCOMPARE(::stat(QFile::encodeName(opened).constData(), &made), 0);
    // The saved workbook is readable and writable by its owner alone.
    QCOMPARE(made.st_mode & 07777, mode_t(0600));
}

void SpreadsheetTest::writingOverAFileKeepsItsMode_data()
{
    QTest::addColumn<int>("oldMode");  // 0: no file there yet
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");
    // An existing file keeps its own mode whatever the umask is.
    QTest::newRow("the owner's alone") << 0600 << 022 << 0600;
    QTest::newRow("the group may read") << 0640 << 077 << 0640;
    // A new file gets 0666 less the umask: 0666 & ~022 = 0644, and in the next row 0666 & ~077 =
    // 0600.
    QTest::newRow("new, by the umask") << 0 << 022 << 0644;
    QTest::newRow("new, by a narrow umask") << 0 << 077 << 0600;
}

void SpreadsheetTest::writingOverAFileKeepsItsMode()
{
    QFETCH(int, oldMode);
    QFETCH(int, umask);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hours.xlsx"));
    if (oldMode) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }
    // The umask is changed only around the save and restored right after, so later tests run with
    // the old mask.
    const mode_t before = ::umask(mode_t(umask));
    Workbook book;
    book.sheets.first().cells[{1, 1}].text = QStringLiteral("новое");
    const QString failure = failureOf([&] { saveXlsx(book, path); });
    ::umask(before);
    QCOMPARE(failure, QString());
    struct stat written = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &written), 0);
    // QTEST compares the written mode with the row's "mode" column.
    QTEST(int(written.st_mode & 07777), "mode");
}

void SpreadsheetTest::productSummaryTexts()
{
    // A colour of 0 or below adds nothing, 1 adds the primer text, and any other number is shown
    // as a colour number.
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), 0), QStringLiteral("Покраска"));
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), -3), QStringLiteral("Покраска"));
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), 1), QStringLiteral("Покраска (грунт)"));
    QCOMPARE(operationWithColour(QStringLiteral("Покраска"), 7), QStringLiteral("Покраска (цвет: 7)"));
    // exportCaption shows the current export's number out of the total.
    QCOMPARE(exportCaption(2, 5), QStringLiteral("Excel (2 из 5)"));
}

QTEST_GUILESS_MAIN(SpreadsheetTest)
#include "test_spreadsheet.moc"
