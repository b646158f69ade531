/*
 * Tests PDF export and page painting of generated reports. Reports come from the shared worker
 * layout and rows, and are written either by savePdf or by a PdfWriter that takes pages as
 * generateReport produces them. The files are then inspected with the external pdfinfo, pdftotext,
 * pdffonts and qpdf tools, and the assertions search their output. Streamed output must match the
 * whole-report file byte for byte. paintPage is checked by drawing one page onto an image at a
 * known scale and sampling pixels.
 */
#include "engine/report_fixtures.h"
#include "reports/engine/page_painter.h"
#include "reports/engine/pdf_export.h"
#include "reports/engine/report_generator.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// Returns the tool's standard output. When the tool is not on the path it returns a not-found
// message instead; that message holds none of the expected text, so the caller's assertion fails
// and prints it. Standard error is dropped, and the wait is capped at 30 seconds.
QString runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString("%1 not found: the PDF checks need poppler-utils and qpdf").arg(tool);
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Sixty identical rows for one worker spill onto a second page. Colour 1 prints the primer text,
// and summa 2.5 per row makes the grand total 60 × 2.5 = 150.00 on the last page.
RenderedReport twoPageWorkerReport(QPageLayout::Orientation orientation)
{
    ReportLayout layout = fixtures::workerReportLayout();
    layout.page.orientation = orientation;
    // The title label must be set before generateReport, which reads the layout.
    layout.setLabelText("QRLabel1", "Отчет по рабочим за период с 01.03.2024 по 01.04.2024");
    QVector<QVector<QVariant>> rows;
    for (int n = 0; n < 60; ++n)
        rows.append({"Иванов Иван Иванович", "Профиль", 0, "Покраска", 1, 1, 2.5});
    return generateReport(layout, fixtures::workerRows(rows));
}

}  // namespace

class PdfOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void pdfKeepsCyrillicTextPaperAndFonts_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QString>("pageSize");
        // pdfinfo gives sizes in points: A4 is 595 × 842, and the figures swap in landscape.
        QTest::newRow("portrait") << QPageLayout::Portrait << "595 x 842 pts (A4)";
        QTest::newRow("landscape") << QPageLayout::Landscape << "842 x 595 pts (A4)";
    }

    void pdfKeepsCyrillicTextPaperAndFonts()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QString, pageSize);
        const RenderedReport report = twoPageWorkerReport(orientation);
        QCOMPARE(report.pages.size(), 2);

        QTemporaryDir dir;
        // A Cyrillic file name checks that the path survives encoding.
        const QString path = dir.filePath("отчёт.pdf");
        QString error;
        QVERIFY2(savePdf(report, path, &error), qPrintable(error));

        const QString info = runTool("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + QRegularExpression::escape(pageSize))),
                 qPrintable(info));

        // Each page's text is extracted on its own, so each check is tied to its page: title,
        // worker, colour text and "Стр. 1" on the first, and the total and "Стр. 2" on the last.
        const QString firstPage = runTool("pdftotext", {"-f", "1", "-l", "1", "-layout", path, "-"});
        QVERIFY2(firstPage.contains("Отчет по рабочим за период с 01.03.2024 по 01.04.2024"), qPrintable(firstPage));
        QVERIFY2(firstPage.contains("Иванов Иван Иванович"), qPrintable(firstPage));
        QVERIFY2(firstPage.contains("(грунт)"), qPrintable(firstPage));
        QVERIFY2(firstPage.contains("Стр. 1"), qPrintable(firstPage));
        const QString lastPage = runTool("pdftotext", {"-f", "2", "-l", "2", "-layout", path, "-"});
        QVERIFY2(lastPage.contains("Итого:"), qPrintable(lastPage));
        QVERIFY2(lastPage.contains("150.00"), qPrintable(lastPage));
        QVERIFY2(lastPage.contains("Стр. 2"), qPrintable(lastPage));

        // Arial and MS Sans Serif land on one embedded metric-compatible face, subset to the
        // glyphs printed, with a map back to the text.
        const QString fonts = runTool("pdffonts", {path});
        QVERIFY2(fonts.contains("LiberationSans"), qPrintable(fonts));
        // Each pdffonts line names one face. There must be exactly two LiberationSans lines, and
        // on each the emb, sub and uni columns must read yes.
        const QStringList faces = fonts.split('\n').filter("LiberationSans");
        QCOMPARE(faces.size(), 2);  // regular and bold
        for (const QString &face : faces)
            QVERIFY2(face.contains(QRegularExpression("\\byes\\s+yes\\s+yes\\b")), qPrintable(face));

        // qpdf --check reports structural and stream errors that a text extractor would pass over.
        const QString check = runTool("qpdf", {"--check", path});
        QVERIFY2(check.contains("No syntax or stream encoding errors found"), qPrintable(check));
    }

    // A year's report is written as it is laid out, a page at a time, the file growing past the
    // writer's buffer many times: the same bytes as the pages written at once, and a sound file.
    void pageByPagePdfEqualsTheWholeReportsPdf()
    {
        // 40000 rows make 1000 workers of 40 rows each, spread over 7 product groups, alternating
        // kinds and colours 0 to 4. That is enough for well over 1000 pages.
        ReportLayout layout = fixtures::workerReportLayout();
        layout.setLabelText("QRLabel1", "Отчет по рабочим за период с 01.01.2024 по 01.01.2025");
        QVector<QVector<QVariant>> rows;
        for (int n = 0; n < 40000; ++n)
            rows.append({QString("Рабочий %1").arg(n / 40), QString("Группа %1").arg(n % 7), n % 2, "Покраска", n % 5,
                         n, n * 0.25});
        const ReportData data = fixtures::workerRows(rows);
        QTemporaryDir dir;
        const QString whole = dir.filePath("whole.pdf");
        const QString streamed = dir.filePath("streamed.pdf");
        const RenderedReport pages = generateReport(layout, data);
        QVERIFY(pages.pages.size() > 1000);
        QVERIFY(savePdf(pages, whole));

        // This overload of generateReport hands each page to the writer instead of returning a
        // RenderedReport.
        PdfWriter writer(layout.page, streamed);
        generateReport(layout, data, writer);
        QVERIFY(!QFile::exists(streamed));  // appears only when whole
        QString error;
        // finish completes the file, and only after it does the path exist. On failure its error
        // text is shown.
        QVERIFY2(writer.finish(&error), qPrintable(error));

        QFile a(whole), b(streamed);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The size check, over 2 MiB, makes sure the comparison covers a large file and not a
        // trivially small one.
        QVERIFY2(a.size() > 2 * 1024 * 1024, qPrintable(QString::number(a.size())));
        QVERIFY(a.readAll() == b.readAll());
        const QString check = runTool("qpdf", {"--check", streamed});
        QVERIFY2(check.contains("No syntax or stream encoding errors found"), qPrintable(check.right(500)));
    }

    void unwritablePathFailsWithMessage()
    {
        const RenderedReport report = twoPageWorkerReport(QPageLayout::Portrait);
        QString error;
        // A folder that does not exist makes the save fail, and the error text must name the path.
        QVERIFY(!savePdf(report, "/nonexistent-folder/отчёт.pdf", &error));
        QVERIFY2(error.contains("/nonexistent-folder/отчёт.pdf"), qPrintable(error));
    }

    // One hand-built page: a red shade, a line of 20 pt text and a top-edge rule, each given in
    // millimetres.
    void paintsElementsAtTheirMillimetrePositions()
    {
        RenderedReport report;
        report.pages.append(Page());
        PageElement shade;
        shade.rectMm = QRectF(50, 100, 20, 10);
        shade.background = Qt::red;
        PageElement text;
        text.rectMm = QRectF(100, 200, 30, 10);
        text.text = "ЖЖЖ";
        text.font.pointSize = 20;
        PageElement rule;
        rule.rectMm = QRectF(20, 250, 100, 5);
        rule.frame = Frame::lines(Qt::TopEdge);
        report.pages[0].elements = {shade, text, rule};

        const double pixelsPerMm = 4;
        // A4 at 4 pixels per millimetre is 840 × 1188 pixels, so any millimetre position times 4
        // is its pixel.
        QImage image(QSize(210 * pixelsPerMm, 297 * pixelsPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own scope so that painting ends before any pixel is read.
            QPainter painter(&image);
            paintPage(report, 0, painter, QRectF(image.rect()));
        }
        // The shade spans 50 to 70 mm across: its middle at 60 mm is red, while 45 mm and 72 mm,
        // just outside, stay white.
        QCOMPARE(image.pixelColor(60 * pixelsPerMm, 105 * pixelsPerMm), QColor(Qt::red));
        QCOMPARE(image.pixelColor(45 * pixelsPerMm, 105 * pixelsPerMm), QColor(Qt::white));
        QCOMPARE(image.pixelColor(72 * pixelsPerMm, 105 * pixelsPerMm), QColor(Qt::white));

        // Counts the pixels darker than mid grey inside a rectangle, edges included.
        auto darkPixels = [&image](const QRect &area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += qGray(image.pixel(x, y)) < 128;
            return count;
        };
        const QRect textArea(100 * pixelsPerMm, 200 * pixelsPerMm, 30 * pixelsPerMm, 10 * pixelsPerMm);
        // The text must darken its own box and leave the strip 12 mm below it, past the box's 10
        // mm height, untouched.
        QVERIFY(darkPixels(textArea) > 100);
        QCOMPARE(darkPixels(textArea.translated(0, 12 * pixelsPerMm)), 0);
        // The top-edge rule lies at 250 mm, which is pixel 1000. A 10 × 3 pixel strip straddling
        // that row at 30 mm must hold a dark pixel.
        QVERIFY(darkPixels(QRect(30 * pixelsPerMm, 250 * pixelsPerMm - 1, 10, 3)) > 0);
    }
};

QTEST_MAIN(PdfOutputTest)
#include "test_pdf_output.moc"
