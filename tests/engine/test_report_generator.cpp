/*
 * Tests report generation. A layout of bands (title, page and column headers, groups, detail,
 * summary, footers) is filled from rows and laid out into pages of positioned elements. Results
 * are checked as text lines through fixtures::lines or through element rectangles. The cases cover
 * group breaks and totals, empty data, label text, placement in millimetres, page breaks with
 * repeated headers and page counts, layout in turns through PagedReport, keep-with-detail,
 * continued captions, text fitting, oversized bands, and layout errors thrown as ReportError.
 */
#include "engine/report_fixtures.h"
#include "reports/engine/paged_report.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_generator.h"
#include "reports/engine/text_fit.h"

#include <QTest>

#include <functional>

using namespace report;
using fixtures::lines;

namespace {

// A long single-group report: page header, column header repeated on each
// page, a group header repeated on each page, PAGENUMBER in the detail and
// "page N of M" at the foot.
ReportLayout longLayout()
{
    // The page header, column header, group header, detail and page footer are 5 mm each, and the
    // title is 10 mm, printed on the first page only. The summary's SUM(n) is the last body line
    // before the footer.
    ReportLayout layout;
    layout.add(Band::pageHeader(5).add(Item::label("Шапка", {0, 0, 50, 5})))
        .add(Band::title(10).add(Item::label("Заголовок", {0, 0, 50, 10})))
        .add(Band::columnHeader(5).repeatingOnEachPage().add(Item::label("Колонки", {0, 0, 50, 5})))
        .add(Band::groupHeader("g", "nom", 5).repeatingOnEachPage().add(Item::field("nom", {0, 0, 50, 5})))
        .add(Band::detail(5)
                 .add(Item::field("n", {0, 0, 20, 5}))
                 .add(Item::expression("'с.'+STR(PAGENUMBER)", {20, 0, 20, 5})))
        .add(Band::summary(5).add(Item::expression("SUM(n)", {0, 0, 50, 5})))
        .add(Band::pageFooter(5)
                 .add(Item::systemData(Item::System::PageNumber, {100, 0, 40, 5}, "Стр. "))
                 .add(Item::systemData(Item::System::PageCount, {140, 0, 40, 5}, "из ")));
    return layout;
}

// Every row has the same nom, so there is a single group. n runs from 1 to count, so SUM(n) is
// count(count+1)/2.
ReportData numberedRows(int count, const QString &group)
{
    QVector<QVector<QVariant>> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({group, n});
    return ReportData({"nom", "n"}, rows);
}

// Returns the first element whose text matches exactly, or null. The pointer stays valid only
// while the page does.
const PageElement *findText(const Page &page, const QString &text)
{
    for (const PageElement &element : page.elements) {
        if (element.text == text)
            return &element;
    }
    return nullptr;
}

// Returns the zero-based index of the first page holding the text, or -1.
int pageOf(const RenderedReport &report, const QString &text)
{
    for (int p = 0; p < report.pages.size(); ++p) {
        if (findText(report.pages[p], text))
            return p;
    }
    return -1;
}

}  // namespace

class ReportGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void groupBreaksPrintFootersInnermostFirstWithResetAndRunningTotals()
    {
        // Иванов spans two product groups; Петров starts in the group Иванов
        // ended with, so only the outer break forces the inner one.
        const ReportData data = fixtures::workerRows({
            {"Иванов", "Группа А", 0, "Покраска", 1, 10, 100.5},
            {"Иванов", "Группа А", 1, "Сборка", 0, 5, 20.25},
            {"Иванов", "Группа Б", 0, "Покраска", 7, 2, 3.3333},
            {"Петров", "Группа Б", 0, "Сборка", 0, 4, 8.0},
        });
        const RenderedReport report = generateReport(fixtures::workerReportLayout(), data);

        QCOMPARE(report.pages.size(), 1);
        // Иванов's worker footer shows quantity 10+5+2 = 17 and money 100.5+20.25+3.3333 =
        // 124.0833, printed to two places. The grand total adds Петров's 8.0 to give 132.08.
        // Colour 0 prints a lone space, so the separators around it enclose three spaces.
        const QStringList expected = {
            "Отчет",
            "Иванов",
            "Группа А",
            "Готовая продукция | Покраска |  (грунт) | 10 | 100.500",
            "Заготовки | Сборка |   | 5 | 20.250",
            "по группе | 15 | 120.750",
            "Группа Б",
            "Готовая продукция | Покраска |  (RAL: 7) | 2 | 3.333",
            "по группе | 2 | 3.333",
            "по рабочему | 17 | 124.08",
            "Петров",
            "Группа Б",
            "Готовая продукция | Сборка |   | 4 | 8.000",
            "по группе | 4 | 8.000",
            // the worker's quantity runs on through the report, his money resets
            "по рабочему | 21 | 8.00",
            "Итого: | 132.08",
            "Стр. 1",
        };
        // The order matters too: each footer must come after the rows it totals, and the
        // product-group footer before the worker footer.
        QCOMPARE(lines(report), expected);
    }

    void emptyDataGivesOnePageWithHeaderAndZeroTotals()
    {
        // With no rows, no group or detail band prints, but the title, the summary with its zero
        // total and the page footer still do.
        const RenderedReport report = generateReport(fixtures::workerReportLayout(), fixtures::workerRows({}));
        QCOMPARE(report.pages.size(), 1);
        QCOMPARE(lines(report), QStringList({"Отчет", "Итого: | 0.00", "Стр. 1"}));
    }

    void programSetsLabelTextBeforeGenerating()
    {
        ReportLayout layout = fixtures::workerReportLayout();
        // setLabelText reports whether a label of that name exists. The text is kept as given,
        // leading spaces included.
        QVERIFY(layout.setLabelText("QRLabel1", "   Отчет по рабочим за период с 01.03.2024 по 01.04.2024"));
        QVERIFY(!layout.setLabelText("QRLabel99", "нет такого"));
        const RenderedReport report = generateReport(layout, fixtures::workerRows({}));
        QCOMPARE(lines(report).first(), QString("   Отчет по рабочим за период с 01.03.2024 по 01.04.2024"));
    }

    void bandsAndItemsArePlacedInMillimetres()
    {
        const ReportData data = fixtures::workerRows({{"Иванов", "Группа А", 0, "Покраска", 1, 10, 100.5}});
        const RenderedReport report = generateReport(fixtures::workerReportLayout(), data);
        const Page &page = report.pages.first();

        // title 8 mm from the 10 mm margin, worker header 6, product header 6
        const PageElement *quantity = findText(page, "10");
        QVERIFY(quantity);
        // x is the 10 mm margin plus the item's 120 mm offset in its band. y is the 10 mm margin
        // plus 8 + 6 + 6 mm of bands above = 30 mm.
        QCOMPARE(quantity->rectMm, QRectF(10 + 120, 10 + 8 + 6 + 6, 19, 5));
        QCOMPARE(quantity->alignment, Qt::Alignment(Qt::AlignHCenter));

        const PageElement *pageNumber = findText(page, "Стр. 1");
        QVERIFY(pageNumber);
        // The page footer ends on the bottom margin: 297 − 10 = 287 mm.
        QCOMPARE(pageNumber->rectMm.bottom(), 297.0 - 10);
        QCOMPARE(pageNumber->alignment, Qt::Alignment(Qt::AlignRight));

        // the summary band's own box and shade span the printable width
        auto box = std::find_if(page.elements.begin(), page.elements.end(),
                                [](const PageElement &e) { return e.background == QColor("#DCDCDC"); });
        // The band's box, found by its #DCDCDC fill, must start at the 10 mm margin, be 210 − 20 =
        // 190 mm wide and be framed on all four edges.
        QVERIFY(box != page.elements.end());
        QCOMPARE(box->rectMm.left(), 10.0);
        QCOMPARE(box->rectMm.width(), 210.0 - 20);
        QVERIFY(box->frame.edges.testFlags(Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge));
    }

    void longReportBreaksPagesAndRepeatsHeaders_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<double>("paperHeight");
        QTest::addColumn<int>("expectedPages");
        QTest::newRow("portrait") << QPageLayout::Portrait << 297.0 << 3;
        QTest::newRow("landscape") << QPageLayout::Landscape << 210.0 << 4;
    }

    void longReportBreaksPagesAndRepeatsHeaders()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(double, paperHeight);
        QFETCH(int, expectedPages);
        const int rowCount = 120;
        ReportLayout layout = longLayout();
        layout.page.orientation = orientation;
        const RenderedReport report = generateReport(layout, numberedRows(rowCount, "Группа А"));
        const int pageCount = int(report.pages.size());
        QCOMPARE(pageCount, expectedPages);

        // Body elements must end above the page footer: paper height minus the 10 mm margin minus
        // the 5 mm footer.
        const double bodyBottom = paperHeight - 10 - 5;
        int nextRow = 1;
        for (int p = 0; p < pageCount; ++p) {
            const QStringList pageLines = lines(report, p);
            // The detail's PAGENUMBER expression prints "с.N". Lines ending in it are detail rows,
            // and their n must run 1, 2, 3 and on across pages.
            const QString pageMark = QString("с.%1").arg(p + 1);
            QCOMPARE(pageLines.first(), QString("Шапка"));
            QCOMPARE(pageLines.contains("Заголовок"), p == 0);
            QCOMPARE(pageLines.count("Колонки"), 1);
            QCOMPARE(pageLines.count("Группа А"), 1);  // printed once, then repeated
            // Every footer, the first page's included, must show the final page count.
            QCOMPARE(pageLines.last(), QString("Стр. %1 | из %2").arg(p + 1).arg(pageCount));
            for (const QString &line : pageLines) {
                if (line.endsWith(" | " + pageMark)) {
                    QCOMPARE(line, QString("%1 | %2").arg(nextRow).arg(pageMark));
                    ++nextRow;
                }
            }
            for (const PageElement &element : report.pages[p].elements) {
                const bool inFooter = element.text.startsWith("Стр.") || element.text.startsWith("из ");
                // Footer texts are picked out by their prefixes and must end on the bottom margin.
                // Everything else must stay above the footer, within a small float tolerance.
                if (inFooter)
                    QCOMPARE(element.rectMm.bottom(), paperHeight - 10);
                else
                    QVERIFY2(element.rectMm.bottom() <= bodyBottom + 1e-6, qPrintable(element.text));
            }
        }
        QCOMPARE(nextRow, rowCount + 1);  // every row once, in order
        // The second-to-last line of the last page is the summary: 1 + … + 120 = 7260. The footer
        // is the last line.
        QCOMPARE(lines(report, pageCount - 1).at(lines(report, pageCount - 1).size() - 2),
                 QString::number(rowCount * (rowCount + 1) / 2));
    }

    // The preview asks for pages as they are looked at: laid out in turns, the pages are those
    // of the whole report at once, page counts included, and none is laid out twice.
    void pagesLaidOutInTurnsAreThoseOfTheWholeReport()
    {
        const ReportLayout layout = longLayout();
        const RenderedReport whole = generateReport(layout, numberedRows(120, "Группа А"));
        // PagedReport lays pages out only when asked, so before any request it holds none.
        PagedReport paged(layout, numberedRows(120, "Группа А"));
        QCOMPARE(paged.pageCount(), 0);
        // layOutTo(1) lays out up to page index 1, the second page, so two pages exist and the
        // report is not yet complete.
        paged.layOutTo(1);
        QCOMPARE(paged.pageCount(), 2);
        QVERIFY(!paged.isComplete());
        QCOMPARE(lines(paged.pages(), 1), lines(whole, 1));
        paged.layOutAll();
        QVERIFY(paged.isComplete());
        // Once complete, layOutNextPage has nothing left and returns false.
        QVERIFY(!paged.layOutNextPage());
        QCOMPARE(paged.pageCount(), whole.pages.size());
        QCOMPARE(lines(paged.pages()), lines(whole));
    }

    void linkedHeaderIsNeverLeftAloneAtPageFoot_data()
    {
        QTest::addColumn<bool>("keepWithDetail");
        QTest::addColumn<int>("expectedHeaderPage");
        QTest::newRow("kept with its detail") << true << 1;
        QTest::newRow("not kept") << false << 0;
    }

    void linkedHeaderIsNeverLeftAloneAtPageFoot()
    {
        QFETCH(bool, keepWithDetail);
        QFETCH(int, expectedHeaderPage);

        // Body: 10..282 mm. Title 10 mm, header and detail 10 mm each: after
        // the first group's header and 24 rows 12 mm are left, room for the
        // second header but not for the header and a row.
        ReportLayout layout;
        layout.add(Band::title(10).add(Item::label("Заголовок", {0, 0, 50, 10})))
            .add(Band::groupHeader("g", "nom", 10)
                     .keepingWithDetail(keepWithDetail)
                     .add(Item::field("nom", {0, 0, 50, 10})))
            .add(Band::detail(10).add(Item::field("n", {0, 0, 20, 10})))
            .add(Band::pageFooter(5).add(Item::systemData(Item::System::PageNumber, {0, 0, 20, 5})));
        QVector<QVector<QVariant>> rows;
        for (int n = 1; n <= 24; ++n)
            rows.append({"Первая", n});
        rows.append({"Вторая", 25});
        rows.append({"Вторая", 26});
        const RenderedReport report = generateReport(layout, ReportData({"nom", "n"}, rows));

        QCOMPARE(report.pages.size(), 2);
        // Kept with its detail, the second header moves to page index 1 beside row 25. Otherwise
        // it stays alone at the foot of page 0.
        QCOMPARE(pageOf(report, "Вторая"), expectedHeaderPage);
        QCOMPARE(pageOf(report, "25"), 1);
        // The last line on the second page is the page footer's number, 2.
        QCOMPARE(lines(report, 1).last(), QString("2"));
    }

    // A group running onto a new page opens it with its caption marked as continued; where the
    // group starts, the caption prints bare.
    void repeatedGroupHeaderIsMarkedAsContinued()
    {
        ReportLayout layout;
        layout
            .add(Band::groupHeader("g", "nom", 10)
                     .keepingWithDetail()
                     .repeatingOnEachPage()
                     .add(Item::field("nom", {0, 0, 100, 10}).continuedWith(" (продолжение)")))
            .add(Band::detail(10).add(Item::field("n", {0, 0, 20, 10})));
        QVector<QVector<QVariant>> rows;
        // Thirty 10 mm rows under a 10 mm header overflow one page, so the group runs on to the
        // second page.
        for (int n = 1; n <= 30; ++n)
            rows.append({"Первая", n});
        rows.append({"Вторая", 31});
        const RenderedReport report = generateReport(layout, ReportData({"nom", "n"}, rows));
        QCOMPARE(report.pages.size(), 2);
        QCOMPARE(lines(report, 0).first(), QString("Первая"));
        // On the new page the repeated caption is the field value with the continuation suffix
        // appended.
        QCOMPARE(lines(report, 1).first(), QString("Первая (продолжение)"));
        QVERIFY(lines(report, 1).contains("Вторая"));
        // The second group starts on page two, so its caption there prints bare.
        QVERIFY(!lines(report).contains("Вторая (продолжение)"));
    }

    // Figures shrink and keep every digit; texts are cut with "…", a continuation mark kept
    // whole; whatever fits stays as it is. Nothing reaches past its box.
    void textsStayInsideTheirBoxes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("continued");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("shrunk");
        // At 49 characters the text is far wider than either box at 11 pt bold, so it must be cut.
        const QString longType = QString("Покраска порошковая по грунту с отверждением в печи").left(49);
        QTest::newRow("fits") << QVariant("Сборка") << "" << 22.0 << false << "Сборка"
                              << "Сборка" << false;
        QTest::newRow("long text cut") << QVariant(longType) << "" << 22.0 << false << "Покр"
                                       << "…" << false;
        // This case is checked on page two, where the repeated header adds the mark. The value is
        // cut, and "…" goes before the whole " (продолжение)".
        QTest::newRow("cut before the mark") << QVariant(longType) << "" << 60.0 << true << "Покраска"
                                             << "… (продолжение)" << false;
        // Figures are never cut: 9876543210.125 masked to two places keeps every digit, and the
        // font shrinks below 11 pt to fit 22 mm.
        QTest::newRow("ten-digit money") << QVariant(9876543210.125) << "#0.00" << 22.0 << false << "9876543210.13"
                                         << "9876543210.13" << true;
        QTest::newRow("long quantity") << QVariant(139201219271.0) << "" << 22.0 << false << "139201219271"
                                       << "139201219271" << true;
    }

    void textsStayInsideTheirBoxes()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(double, width);
        QFETCH(bool, continued);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, shrunk);
        ReportLayout layout;
        // The item is 11 pt bold in a box starting 20 mm into the band. The neighbour label starts
        // exactly where the box ends.
        Item item = Item::field("v", {20, 0, width, 5}).aligned(Qt::AlignHCenter).withFont({"Arial", 11, true});
        if (!mask.isEmpty())
            item.masked(mask);
        layout.add(Band::groupHeader("g", "n", 5)
                       .repeatingOnEachPage()
                       .add(item.continuedWith(" (продолжение)"))
                       .add(Item::label("сосед", {20 + width, 0, 20, 5})));
        // A 250 mm detail leaves room for one row per page, so the repeated group header opens
        // page two.
        layout.add(Band::detail(250).add(Item::field("n", {0, 0, 20, 5})));
        const RenderedReport report =
            generateReport(layout, ReportData({"v", "n"}, {{value, 1}, {value, 1}, {value, 1}}));
        // The group header's value box is the first element on either page.
        const PageElement &shown = report.pages.at(continued ? 1 : 0).elements.first();
        QVERIFY2(shown.text.startsWith(start) && shown.text.endsWith(end), qPrintable(shown.text));
        QCOMPARE(shown.font.pointSize < 11, shrunk);
        // The measured width of the printed text must fit inside the box minus the padding on both
        // sides.
        QVERIFY2(textWidthMm(shown.font, shown.text) <= shown.rectMm.width() - 2 * textPaddingMm,
                 qPrintable(shown.text));
        // The box itself never grows: the 10 mm margin plus its 20 mm offset, at the top margin,
        // at its given width.
        QCOMPARE(shown.rectMm, QRectF(30, 10, width, 5));
    }

    void bandTallerThanPageStillPrintsAndReportEnds()
    {
        ReportLayout layout;
        // A 400 mm band cannot fit on 297 mm paper, yet each row still prints on its own page and
        // generation ends.
        layout.add(Band::detail(400).add(Item::field("n", {0, 0, 20, 5})));
        const RenderedReport report = generateReport(layout, numberedRows(3, "x"));
        QCOMPARE(report.pages.size(), 3);
        QCOMPARE(lines(report, 2), QStringList({"3"}));
    }

    void rejectsLayoutsThatDoNotFitTheData_data()
    {
        QTest::addColumn<std::function<void(ReportLayout &)>>("breakLayout");
        QTest::addColumn<QString>("message");

        // Each case breaks one element of the worker layout, chosen by band and item index.
        // Generation must throw ReportError even with no rows, so the whole layout is checked, not
        // only the parts rows would reach.
        QTest::newRow("unknown field") << std::function<void(ReportLayout &)>([](ReportLayout &l) {
            l.bands[3].items[1].text = "vidd";
        }) << "Поле «vidd» не найдено";
        QTest::newRow("bad mask") << std::function<void(ReportLayout &)>([](ReportLayout &l) {
            l.bands[3].items[4].mask = "#,##0.00";
        }) << "Неверная маска «#,##0.00»";
        QTest::newRow("footer without header")
            << std::function<void(ReportLayout &)>([](ReportLayout &l) { l.bands[4].group = "brigade"; })
            << "«brigade» нет заголовка";
        QTest::newRow("bad group expression") << std::function<void(ReportLayout &)>([](ReportLayout &l) {
            l.bands[1].groupExpression = "t_Report.fio +";
        }) << "«t_Report.fio +»";
        QTest::newRow("bad item expression") << std::function<void(ReportLayout &)>([](ReportLayout &l) {
            l.bands[3].items[0].text = "IF(naimen=0,'a')";
        }) << "IF ждёт аргументов";
    }

    void rejectsLayoutsThatDoNotFitTheData()
    {
        QFETCH(std::function<void(ReportLayout &)>, breakLayout);
        QFETCH(QString, message);
        ReportLayout layout = fixtures::workerReportLayout();
        breakLayout(layout);
        try {
            generateReport(layout, fixtures::workerRows({}));
            QFAIL("no error for a broken layout");
        } catch (const ReportError &error) {
            // Only part of the message is compared, so the checks hold whatever wording surrounds
            // the quoted name or problem.
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }
};

QTEST_MAIN(ReportGeneratorTest)
#include "test_report_generator.moc"
