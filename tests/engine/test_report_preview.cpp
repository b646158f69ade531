#include "engine/report_fixtures.h"
#include "reports/engine/report_generator.h"
#include "reports/engine/report_preview.h"

#include <QLabel>
#include <QTest>

using namespace report;

namespace {

RenderedReport threePages()
{
    QVector<QVector<QVariant>> rows;
    for (int n = 0; n < 120; ++n)
        rows.append({"Иванов", "Профиль", 0, "Покраска", 0, 1, 1.0});
    return generateReport(fixtures::workerReportLayout(), fixtures::workerRows(rows));
}

bool hasLabel(const QWidget &widget, const QString &text)
{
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
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(hasLabel(preview, "Страница 3 из 3"));
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 1);
        QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(preview.currentPage(), 0);
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 0);
    }

    void zoomStepsLeaveAndReturnToFittedModes()
    {
        ReportPreview preview(threePages(), ReportPreview::ZoomMode::WholePage);
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        const int wholePage = preview.zoomPercent();

        QTest::keyClick(&preview, Qt::Key_Plus);
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::Fixed);
        QVERIFY(preview.zoomPercent() > wholePage);
        QTest::keyClick(&preview, Qt::Key_Minus);
        QTest::keyClick(&preview, Qt::Key_Minus);
        QVERIFY(preview.zoomPercent() < wholePage);
        QVERIFY(hasLabel(preview, QString("Масштаб: %1%").arg(preview.zoomPercent())));

        preview.fitPageWidth();
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::PageWidth);
        QVERIFY(preview.zoomPercent() >= wholePage);
        preview.fitWholePage();
        QCOMPARE(preview.zoomPercent(), wholePage);
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "test_report_preview.moc"
