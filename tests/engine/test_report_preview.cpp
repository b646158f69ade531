/*
 * Exercises the report preview window: how it opens, how keys turn pages, how zoom steps leave and
 * return to the fitted modes, which pages each print range writes, and how cancelling the progress
 * dialog stops a print. The helpers build reports from fixture rows, and `pages(count)` adds 40
 * identical rows per requested page. Printing goes to a PDF in a temporary folder. That PDF is
 * read back with the external `pdftotext` tool and split into pages. Labels are found by their
 * exact text anywhere among the window's descendants.
 */
#include "engine/report_fixtures.h"
#include "reports/engine/report_generator.h"
#include "reports/engine/report_preview.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace report;

namespace {

RenderedReport pages(int count)
{
    QVector<QVector<QVariant>> rows;
    // Forty rows per requested page: for `count` 3 this makes 120 rows, which the tests below
    // expect to fill exactly three pages.
    for (int n = 0; n < 40 * count; ++n)
        rows.append({"Иванов", "Профиль", 0, "Покраска", 0, 1, 1.0});
    return generateReport(fixtures::workerReportLayout(), fixtures::workerRows(rows));
}

RenderedReport threePages()
{
    return pages(3);
}

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    // If the tool is not on the PATH, the program is empty and nothing starts. The output is then
    // empty, and the page-count comparison fails instead of the test hanging.
    process.start(QStandardPaths::findExecutable(tool), arguments);
    // Waits at most 30 seconds; whatever reached standard output by then is returned even if the
    // tool is still running.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void printToFile(QPrinter &printer, const QString &path)
{
    // PDF output lets `pdftotext` read the printed pages back as text.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

bool hasLabel(const QWidget &widget, const QString &text)
{
    // `findChildren` searches all descendants, not just direct children, so nested status-bar
    // labels are found too; text must match exactly.
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

}  // namespace

class ReportPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void opensMaximisedAtPageWidthOnFirstPage()
    {
        ReportPreview preview(threePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::PageWidth);
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(preview.currentPage(), 0);
        // `currentPage` is zero-based while the label counts from 1.
        QVERIFY(hasLabel(preview, "Страница 1 из 3"));
    }

    void keysTurnPagesWithinTheReport()
    {
        ReportPreview preview(threePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));

        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 1);
        QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(preview.currentPage(), 2);
        // PageDown on the last page is a no-op rather than wrapping to the first.
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(hasLabel(preview, "Страница 3 из 3"));
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 1);
        QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(preview.currentPage(), 0);
        // Likewise PageUp on the first page stays there.
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 0);
    }

    void zoomStepsLeaveAndReturnToFittedModes()
    {
        ReportPreview preview(threePages(), ReportPreview::ZoomMode::WholePage);
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        // Baseline percent of the whole-page fit, used to compare every later step against.
        const int wholePage = preview.zoomPercent();

        QTest::keyClick(&preview, Qt::Key_Plus);
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::Fixed);
        QVERIFY(preview.zoomPercent() > wholePage);
        QTest::keyClick(&preview, Qt::Key_Minus);
        // One step up and two down must end below the whole-page percent, so the steps land on
        // fixed values rather than returning to the fitted one.
        QTest::keyClick(&preview, Qt::Key_Minus);
        QVERIFY(preview.zoomPercent() < wholePage);
        QVERIFY(hasLabel(preview, QString("Масштаб: %1%").arg(preview.zoomPercent())));

        preview.fitPageWidth();
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::PageWidth);
        // Fitting the width gives at least the whole-page percent for this report's pages.
        QVERIFY(preview.zoomPercent() >= wholePage);
        preview.fitWholePage();
        QCOMPARE(preview.zoomPercent(), wholePage);
    }

    void printsThePagesOfTheChosenRange_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("printed");
        // With `AllPages` the from/to values are ignored, so 0 and 0 stand for no range.
        QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0 << QStringList{"Стр. 1", "Стр. 2", "Стр. 3"};
        QTest::newRow("from 2 to 3") << int(QPrinter::PageRange) << 2 << 3 << QStringList{"Стр. 2", "Стр. 3"};
        // A range running past the end is cut to the report: 3 to 9 over three pages prints only
        // page 3.
        QTest::newRow("past the end") << int(QPrinter::PageRange) << 3 << 9 << QStringList{"Стр. 3"};
        // `CurrentPage` prints the page that `showPage(1)` made current, whose printed number is
        // "Стр. 2".
        QTest::newRow("current page") << int(QPrinter::CurrentPage) << 0 << 0 << QStringList{"Стр. 2"};
    }

    void printsThePagesOfTheChosenRange()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, printed);
        ReportPreview preview(threePages());
        // Makes the second page current, for the `CurrentPage` row; the other rows must ignore it.
        preview.showPage(1);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, dir.filePath("печать.pdf"));
        printer.setPrintRange(QPrinter::PrintRange(range));
        printer.setFromTo(from, to);
        QVERIFY(preview.printTo(printer));

        const QString text = runTool("pdftotext", {"-layout", dir.filePath("печать.pdf"), "-"});
        // `pdftotext` ends each page with a form feed; skipping empty parts drops the empty piece
        // after the last one.
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), printed.size());
        for (int page = 0; page < pages.size(); ++page)
            QVERIFY2(pages[page].contains(printed[page]), qPrintable(pages[page]));
    }

    // Printing shows its progress page by page; its cancel stops before the next page.
    void cancelStopsPrinting()
    {
        // Sixty pages' worth of rows; the test needs more than 20 pages so that the cancel lands
        // in the middle of printing.
        ReportPreview preview(pages(60));
        const int total = preview.pageCount();
        QVERIFY(total > 20);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, dir.filePath("печать.pdf"));
        int pagesShown = -1;
        QTimer cancel;
        // A zero-interval timer fires on every event-loop pass, so it can only act if `printTo`
        // processes events while it prints.
        connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *progress = preview.findChild<QProgressDialog *>();
            // Waits until the dialog reports at least three pages; its label names the next page,
            // value + 1, of the total.
            if (progress && progress->value() >= 3) {
                QCOMPARE(progress->labelText(),
                         QString("Печать страницы %1 из %2…").arg(progress->value() + 1).arg(total));
                pagesShown = progress->value();
                progress->cancel();
            }
        });
        cancel.start(0);
        // A cancelled print reports failure.
        QVERIFY(!preview.printTo(printer));
        // The cancel stopped the print before the last page.
        QVERIFY(pagesShown >= 3 && pagesShown < total);
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "test_report_preview.moc"
