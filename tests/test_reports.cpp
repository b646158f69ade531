// The report queries, their kind filter, the layouts and the headless PDF against a real PostgreSQL.
#include "cli/HeadlessReport.h"
#include "data/DataModule.h"
#include "data/WorkerCards.h"
#include "reports/ReportLauncher.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportOutput.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_generator.h"
#include "reports/engine/text_fit.h"
#include "support/DatabaseSession.h"
#include "support/FileSizeLimit.h"
#include "support/Fixture.h"
#include "support/ScopedDefaultLocale.h"
#include "ui/RadioGroup.h"

#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Period reports run From..To. To is the day after March, and the record dated To is left out.
const QDate From(2024, 3, 1);
const QDate To(2024, 4, 1);

// The product summary has no money field: its sum is 0.
double sumOf(const Dataset &rows, const QString &field)
{
    double sum = 0;
    if (rows.fieldIndex(field) < 0)
        return sum;
    for (int i = 0; i < rows.recordCount(); ++i)
        sum += rows.value(i, field).toDouble();
    return sum;
}

// Collects the non-empty texts of all pages in page and element order. Frames and fills without
// text are skipped.
QStringList pageTexts(const report::RenderedReport &pages)
{
    QStringList texts;
    for (const report::Page &page : pages.pages) {
        for (const report::PageElement &element : page.elements) {
            if (!element.text.isEmpty())
                texts << element.text;
        }
    }
    return texts;
}

// Every positioned element of every page, one line each: page, rectangle in tenths of a
// millimetre, font, alignment, fill, frame and text.
QStringList layoutLines(const report::RenderedReport &pages)
{
    QStringList lines;
    // Millimetres as whole tenths: 12.34 mm becomes "123". The golden files therefore do not
    // change when a position moves by less than 0.05 mm.
    const auto tenths = [](double mm) { return QString::number(qRound(mm * 10)); };
    for (int p = 0; p < pages.pages.size(); ++p) {
        for (const report::PageElement &e : pages.pages.at(p).elements) {
            const QRectF &r = e.rectMm;
            // Bold and italic appear as "b" and "i" after the point size. Without a valid
            // background the fill is "-", and a hidden frame gives fr0.
            lines << QStringLiteral("p%1 %2,%3 %4x%5 %6 %7%8%9 a%10 bg%11 fr%12 |%13|")
                         .arg(p + 1)
                         .arg(tenths(r.x()), tenths(r.y()), tenths(r.width()), tenths(r.height()), e.font.family)
                         .arg(e.font.pointSize)
                         .arg(e.font.bold ? QStringLiteral("b") : QString(),
                              e.font.italic ? QStringLiteral("i") : QString())
                         .arg(int(e.alignment))
                         .arg(e.background.isValid() ? e.background.name() : QStringLiteral("-"))
                         .arg(e.frame.isVisible() ? int(e.frame.edges) : 0)
                         .arg(e.text);
        }
    }
    return lines;
}

}  // namespace

// Every slot runs on a new database session. init() fills it with one worker, two products and
// three operations of kinds 0, 1 and 2.
class ReportsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void periodQueries_data();
    void periodQueries();
    void failedRunLeavesNoStaleRows();
    void hoursSheetSumsShifts();
    void workersReportLayout();
    void launcherPreviewsChosenKindAndPeriod();
    void erpCardsNeitherBreakNorDoubleTheLists_data();
    void erpCardsNeitherBreakNorDoubleTheLists();
    void erpPersonTableOfAnyLengthChangesNoList();
    void namesakesStaySeparateWorkers();
    void nullKindBelongsToNeitherChoice_data();
    void nullKindBelongsToNeitherChoice();
    void plantScaleReportsKeepTextsInTheirBoxes_data();
    void plantScaleReportsKeepTextsInTheirBoxes();
    void launcherLook();
    void goldenLayouts_data();
    void goldenLayouts();
    void headlessPdf();
    void scheduledCommandLineRunLeavesStandardErrorEmpty();
    void headlessRejectsBadArguments_data();
    void headlessRejectsBadArguments();
    void headlessReportThatCannotBeWrittenWholeFails();

private:
    std::unique_ptr<DatabaseSession> m_session;
};

void ReportsTest::init()
{
    START_DATABASE_SESSION(m_session);
    Fixture &plant = m_session->plant;
    plant.person(QStringLiteral("101"), QStringLiteral("Антонов А.А."));
    const int cases = plant.product(QStringLiteral("КШ-1"), QStringLiteral("Корпуса"), 0.5);
    const int panels = plant.product(QStringLiteral("ПМ-1"), QStringLiteral("Панели"), 2.0);
    const int assembly = plant.operation(cases, plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
    const int cutting = plant.operation(panels, plant.operationType(QStringLiteral("Резка")), 1, {1.0});
    const int painting = plant.operation(cases, plant.operationType(QStringLiteral("Покраска")), 2, {2.0});
    // Four records fall inside the period. They are 10 pieces with 2 rejects at 1.5 (12.00), 5 at
    // 1.5 in RAL 7035 (7.50), 4 at 2.0 (8.00) and 6 with 1 reject at 1.0 (5.00): 25 pieces, 22
    // good, 32.50 in all.
    plant.record(101, cases, assembly, From, 1, QStringLiteral("ok"), 10, 2, 1.5);  // first day counts
    plant.record(101, cases, assembly, To, 1, QStringLiteral("ok"), 100, 0, 1.5);   // day after: not
    plant.record(101, cases, assembly, From.addDays(14), 2, QStringLiteral("no"), 5, 0, 1.5, 7035);
    plant.record(101, cases, painting, From.addDays(9), 1, QStringLiteral("ok"), 4, 0, 2.0);  // kind 2
    plant.record(101, panels, cutting, From.addDays(19), 3, QStringLiteral("ok"), 6, 1, 1.0);
    // March hours for worker 101. Shift 1 works 8 on days 1–4, and shift 2 works 2 on day 1 and 4
    // on day 5: day 1 totals 10, day 5 totals 4, and the month 38. The April row lies outside
    // March.
    m_session->db.exec(
        QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1, d2, d3, d4, d5) values "
                       "(101, 1, 3, 2024, 8, 8, 8, 8, 0), (101, 2, 3, 2024, 2, 0, 0, 0, 4), "
                       "(101, 1, 4, 2024, 8, 8, 8, 8, 8)"));
}

void ReportsTest::cleanup()
{
    m_session.reset();
}

// Expected rows, money and pieces for each report and kind choice, built from the records in
// init().
void ReportsTest::periodQueries_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("money");
    QTest::addColumn<double>("pieces");
    // Good pieces in the summary reports, all pieces in the detailed ones; the money is the same
    // wherever it is printed (the product summary prints none).
    struct Case
    {
        PeriodReport report;
        const char *name;
        bool goodPiecesOnly;
        bool hasMoney;
    };
    for (const Case &c :
         {Case{PeriodReport::Workers, "workers", true, true}, Case{PeriodReport::Products, "products", true, false},
          Case{PeriodReport::WorkersDetail, "workers detail", false, true},
          Case{PeriodReport::ProductsDetail, "products detail", false, true}}) {
        // The product summary has no money field, so sumOf returns 0 there, and the multiplier
        // makes the expected money 0.
        const double money = c.hasMoney ? 1 : 0;
        // All: 4 records, 32.50, 22 good of 25 pieces. Finished keeps the two kind-0 records:
        // 12.00 + 7.50 = 19.50, with 13 good of 15. Blanks keeps the kind-1 record: 5.00, with 5
        // good of 6. The kind-2 record is counted only under All.
        QTest::addRow("%s, all", c.name) << int(c.report) << int(ProductKind::All) << 4 << 32.5 * money
                                         << (c.goodPiecesOnly ? 22.0 : 25.0);
        QTest::addRow("%s, finished", c.name)
            << int(c.report) << int(ProductKind::Finished) << 2 << 19.5 * money << (c.goodPiecesOnly ? 13.0 : 15.0);
        QTest::addRow("%s, blanks", c.name)
            << int(c.report) << int(ProductKind::Blanks) << 1 << 5.0 * money << (c.goodPiecesOnly ? 5.0 : 6.0);
    }
}

void ReportsTest::periodQueries()
{
    // The data row gives the report and kind as ints, which are cast back to their enums when the
    // query is opened.
    QFETCH(int, report);
    QFETCH(int, kind);
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("t_Report"));
    openPeriodReport(*query, PeriodReport(report), From, To, ProductKind(kind));
    QTEST(query->recordCount(), "rows");
    QTEST(sumOf(*query, QStringLiteral("summa")), "money");
    QTEST(sumOf(*query, QStringLiteral("kolvo")), "pieces");
}

void ReportsTest::failedRunLeavesNoStaleRows()
{
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("t_Report"));
    openPeriodReport(*query, PeriodReport::Workers, From, To, ProductKind::All);
    QCOMPARE(query->recordCount(), 4);
    // All shift records are deleted. Reopening the same dataset must then give 0 rows, not the 4
    // from the first run.
    m_session->db.exec(QStringLiteral("delete from accounts_dep.smena"));
    openPeriodReport(*query, PeriodReport::Workers, From, To, ProductKind::All);
    QCOMPARE(query->recordCount(), 0);
}

void ReportsTest::hoursSheetSumsShifts()
{
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("H_Tabel"));
    // The hours query for March 2024 returns one row per worker, with the two shifts added day by
    // day. Day 31 has no hours and shows 0.
    openHoursSheet(*query, 3, 2024);
    QCOMPARE(query->recordCount(), 1);
    QCOMPARE(query->value(0, QStringLiteral("sd1")).toInt(), 10);
    QCOMPARE(query->value(0, QStringLiteral("sd5")).toInt(), 4);
    QCOMPARE(query->value(0, QStringLiteral("sd31")).toInt(), 0);

    report::ReportLayout layout = hoursSheetLayout();
    // setLabelText must report success, or the month label would silently keep its design text.
    QVERIFY(layout.setLabelText(QStringLiteral("QRLabel33"), hoursSheetMonthLabel(3, 2024)));
    const QStringList texts = pageTexts(renderDataset(layout, *query));
    QVERIFY(texts.contains(QStringLiteral("Март 2024 г.")));
    QVERIFY(texts.contains(QStringLiteral("Антонов А.А.")));
    QVERIFY(texts.contains(QStringLiteral("38")));  // the month total
}

void ReportsTest::workersReportLayout()
{
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("t_Report"));
    openPeriodReport(*query, PeriodReport::Workers, From, To, ProductKind::All);
    report::ReportLayout layout = periodReportLayout(PeriodReport::Workers);
    QVERIFY(layout.setLabelText(QStringLiteral("QRLabel1"), periodReportTitle(PeriodReport::Workers, From, To)));
    const QStringList texts = pageTexts(renderDataset(layout, *query));
    // The title begins with three blanks. A color code is printed as " (RAL: 7035)".
    QVERIFY(texts.contains(QStringLiteral("   Отчет по рабочим за период с 01.03.2024 по 01.04.2024")));
    QVERIFY(texts.contains(QStringLiteral(" (RAL: 7035)")));
    QVERIFY(texts.contains(QStringLiteral("Заготовки")));
    // Product-group subtotals with three decimals, the worker's and the grand total with two.
    QVERIFY(texts.contains(QStringLiteral("27.500")));
    QVERIFY(texts.contains(QStringLiteral("5.000")));
    // With one worker the worker's total and the grand total are both 32.50.
    QCOMPARE(texts.count(QStringLiteral("32.50")), 2);

    // A Russian desktop prints the figures as its screens show them.
    const ScopedDefaultLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
    openPeriodReport(*query, PeriodReport::Workers, From, To, ProductKind::All);  // the report took the rows
    const QStringList russianTexts = pageTexts(renderDataset(layout, *query));
    // Under a Russian locale the decimal point becomes a comma in both the three-decimal and the
    // two-decimal figures.
    QVERIFY(russianTexts.contains(QStringLiteral("27,500")));
    QCOMPARE(russianTexts.count(QStringLiteral("32,50")), 2);
}

void ReportsTest::launcherPreviewsChosenKindAndPeriod()
{
    ReportLauncher launcher(m_session->data, m_session->services);
    launcher.startPicker()->setDate(From);
    launcher.endPicker()->setDate(To);
    // Item index 1 is the Finished choice.
    launcher.kindChoice()->setItemIndex(int(ProductKind::Finished));
    QStringList texts;
    report::ReportPreview::ZoomMode zoom = report::ReportPreview::ZoomMode::Fixed;
    // The preview is replaced by a callback that keeps the rendered texts and the zoom mode it was
    // asked for.
    m_session->reports.onPresent = [&](const report::RenderedReport &pages, report::ReportPreview::ZoomMode mode) {
        texts = pageTexts(pages);
        zoom = mode;
    };
    launcher.runReport(PeriodReport::WorkersDetail);
    QCOMPARE(zoom, report::ReportPreview::ZoomMode::PageWidth);
    QVERIFY(texts.contains(QStringLiteral("   Детальный отчет по рабочим за период с 01.03.2024 по 01.04.2024")));
    QVERIFY(texts.contains(QStringLiteral("Готовая продукция")));
    QVERIFY(!texts.contains(QStringLiteral("Заготовки")));
    // Finished alone is 12.00 + 7.50 = 19.50.
    QCOMPARE(texts.count(QStringLiteral("19.50")), 2);  // the worker's subtotal and the grand total
}

void ReportsTest::erpCardsNeitherBreakNorDoubleTheLists_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("worker");
    const QString antonov = QStringLiteral("Антонов А.А.");
    // The inserted card is an employee with id -1 and a code that is no worker's number. The
    // worker's own name must stay.
    QTest::newRow("letters") << QVariant(QStringLiteral("A-17")) << true << antonov;
    QTest::newRow("empty") << QVariant(QString("")) << true << antonov;
    QTest::newRow("blanks") << QVariant(QStringLiteral("   ")) << true << antonov;
    QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << true << antonov;
    QTest::newRow("beyond any number") << QVariant(QStringLiteral("99999999999999999999999")) << true << antonov;
    // A second card of the worker's code: the employee's card wins, then the lowest id.
    QTest::newRow("leading zeros, not an employee") << QVariant(QStringLiteral("0101")) << false << antonov;
    // " 101 " with blanks around it, an employee flag and the lower id -1 take the worker's name,
    // and the lists show "Второй А.А.".
    QTest::newRow("blanks around, employee, lower id")
        << QVariant(QStringLiteral(" 101 ")) << true << QStringLiteral("Второй А.А.");
}

// A card the ERP keeps for its own reasons never fails a list, never doubles a worker's
// records and never merges them into another name.
void ReportsTest::erpCardsNeitherBreakNorDoubleTheLists()
{
    QFETCH(QVariant, code);
    QFETCH(bool, employee);
    QFETCH(QString, worker);
    DataModule &data = m_session->data;
    // The cards are taken before the ERP adds one, so the list has to notice the change.
    data.shiftList(1).setParam(QStringLiteral("data"), From);
    data.shiftList(1).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    {
        // A check shared by lists read together is over with them: the next list checks again.
        const SharedWorkerCardsCheck cards(data);
        data.shiftList(1).open();
    }
    QCOMPARE(data.shiftList(1).value(0, QStringLiteral("fio")).toString(), QStringLiteral("Антонов А.А."));
    // The card is added to the ERP person table with the code and flag of the data row.
    m_session->db.exec(QStringLiteral("insert into cmn_contractor.person (id, s_code, s_caption, b_employee) "
                                      "values (-1, :code, 'Второй А.А.', :employee)"),
                       {{"code", code}, {"employee", employee}});
    // Reopened after the insert, the list still has one row, under the name the data row expects.
    data.shiftList(1).open();
    QCOMPARE(data.shiftList(1).recordCount(), 1);
    QCOMPARE(data.shiftList(1).value(0, QStringLiteral("fio")).toString(), worker);
    data.hoursList(1).setParam(QStringLiteral("mnth"), 3);
    data.hoursList(1).setParam(QStringLiteral("yea"), 2024);
    data.hoursList(1).open();
    QCOMPARE(data.hoursList(1).recordCount(), 1);

    // Both worker reports keep the total 32.50 and print the expected name on their first row.
    for (const PeriodReport report : {PeriodReport::Workers, PeriodReport::WorkersDetail}) {
        const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("t_Report"));
        openPeriodReport(*query, report, From, To, ProductKind::All);
        QCOMPARE(sumOf(*query, QStringLiteral("summa")), 32.5);
        QCOMPARE(query->value(0, QStringLiteral("fio")).toString(), worker);
    }
    const std::unique_ptr<Dataset> hours = data.newQuery(QStringLiteral("H_Tabel"));
    openHoursSheet(*hours, 3, 2024);
    QCOMPARE(hours->recordCount(), 1);
    QCOMPARE(hours->value(0, QStringLiteral("sd1")).toInt(), 10);
}

// The ERP's customers, suppliers and former staff share its person table: thousands of their
// cards, some without a number and some repeating a worker's code, change no list.
void ReportsTest::erpPersonTableOfAnyLengthChangesNoList()
{
    DataModule &data = m_session->data;
    // Collects name plus money from every shift list on each of the four record days, then from
    // the detailed worker report.
    const auto lists = [&] {
        QStringList rows;
        for (int shift = 1; shift <= DataModule::ShiftCount; ++shift) {
            Dataset &list = data.shiftList(shift);
            list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
            for (const QDate &day : {From, From.addDays(9), From.addDays(14), From.addDays(19)}) {
                list.setParam(QStringLiteral("data"), day);
                list.open();
                for (int row = 0; row < list.recordCount(); ++row)
                    rows << list.value(row, QStringLiteral("fio")).toString() +
                                list.value(row, QStringLiteral("summa")).toString();
            }
        }
        const std::unique_ptr<Dataset> report = data.newQuery(QStringLiteral("t_Report"));
        openPeriodReport(*report, PeriodReport::WorkersDetail, From, To, ProductKind::All);
        for (int row = 0; row < report->recordCount(); ++row)
            rows << report->value(row, QStringLiteral("fio")).toString() +
                        report->value(row, QStringLiteral("summa")).toString();
        return rows;
    };
    const QStringList before = lists();
    // Eight lines: the four records once in the shift lists and once in the detailed report.
    QCOMPARE(before.size(), 8);
    // 5000 non-employee cards, in three kinds by i % 3: "K-" codes, numbers from 5001 up, and
    // "0101", which looks like worker 101 with a leading zero.
    m_session->db.exec(QStringLiteral("insert into cmn_contractor.person (s_code, s_caption, b_employee) "
                                      "select case i % 3 when 0 then 'K-' || i when 1 then (5000 + i)::text "
                                      "else '0101' end, 'Контрагент ' || i, false from generate_series(1, 5000) i"));
    QCOMPARE(lists(), before);
}

// Two workers of one short name are two groups, each with its own money, in the worker reports
// and two lines of the hours sheet.
void ReportsTest::namesakesStaySeparateWorkers()
{
    Fixture &plant = m_session->plant;
    // A second worker with the same short name, with one record worth 10 × 1.5 = 15.00 and 7 hours
    // on March 1.
    plant.person(QStringLiteral("102"), QStringLiteral("Антонов А.А."));
    const int frames = plant.product(QStringLiteral("РМ-1"), QStringLiteral("Рамы"), 1.0);
    const int welding = plant.operation(frames, plant.operationType(QStringLiteral("Сварка")), 0, {1.5});
    plant.record(102, frames, welding, From.addDays(2), 1, QStringLiteral("ok"), 10, 0, 1.5);
    m_session->db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1) values "
                                      "(102, 1, 3, 2024, 7)"));
    const QString name = QStringLiteral("Антонов А.А.");
    for (const PeriodReport report : {PeriodReport::Workers, PeriodReport::WorkersDetail}) {
        const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("t_Report"));
        const QStringList texts = pageTexts(generatePeriodReport(*query, report, From, To, ProductKind::All));
        // The name appears twice, once per worker group. The totals are 32.50 and 15.00, and the
        // grand total is 47.50.
        QCOMPARE(texts.count(name), 2);
        QVERIFY(texts.contains(QStringLiteral("32.50")));
        QVERIFY(texts.contains(QStringLiteral("15.00")));
        QVERIFY(texts.contains(QStringLiteral("47.50")));
    }
    const std::unique_ptr<Dataset> hours = m_session->data.newQuery(QStringLiteral("H_Tabel"));
    openHoursSheet(*hours, 3, 2024);
    QCOMPARE(hours->recordCount(), 2);
    // The two hours rows give 10 + 7 = 17 for day 1, so neither row was merged into the other.
    QCOMPARE(hours->value(0, QStringLiteral("sd1")).toInt() + hours->value(1, QStringLiteral("sd1")).toInt(), 17);
}

void ReportsTest::nullKindBelongsToNeitherChoice_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("addedRows");
    for (const PeriodReport report :
         {PeriodReport::Workers, PeriodReport::Products, PeriodReport::WorkersDetail, PeriodReport::ProductsDetail}) {
        // The record without a kind adds one row and one "Заготовки" text under All, and nothing
        // under Finished or Blanks.
        QTest::addRow("report %d, all", int(report)) << int(report) << int(ProductKind::All) << 1;
        QTest::addRow("report %d, finished", int(report)) << int(report) << int(ProductKind::Finished) << 0;
        QTest::addRow("report %d, blanks", int(report)) << int(report) << int(ProductKind::Blanks) << 0;
    }
}

// A record whose operation has no kind prints as blanks, like kind 2, and is kept by neither
// kind choice.
void ReportsTest::nullKindBelongsToNeitherChoice()
{
    QFETCH(int, report);
    QFETCH(int, kind);
    QFETCH(int, addedRows);
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("t_Report"));
    int rows = 0;
    // Prepares and renders the report, keeps its row count in rows, and returns how many
    // "Заготовки" texts were printed.
    const auto blanksPrinted = [&] {
        const PreparedReport prepared = preparePeriodReport(*query, PeriodReport(report), From, To, ProductKind(kind));
        rows = prepared.rows.rowCount();
        return pageTexts(report::generateReport(prepared.layout, prepared.rows)).count(QStringLiteral("Заготовки"));
    };
    const int blanksBefore = blanksPrinted();
    const int rowsBefore = rows;
    Fixture &plant = m_session->plant;
    const int grinding = plant.product(QStringLiteral("ШЛ-1"), QStringLiteral("Шлифовка"), 1.0);
    const int noKind = plant.operation(grinding, plant.operationType(QStringLiteral("Шлифовка")), 0, {3.0});
    // The kind is cleared with SQL because the fixture takes an int kind.
    m_session->db.exec(QStringLiteral("update accounts_dep.oper set naimen = null where id = :id"), {{"id", noKind}});
    plant.record(101, grinding, noKind, From.addDays(3), 1, QStringLiteral("ok"), 2, 0, 3.0);
    QCOMPARE(blanksPrinted() - blanksBefore, addedRows);
    QCOMPARE(rows - rowsBefore, addedRows);
}

void ReportsTest::plantScaleReportsKeepTextsInTheirBoxes_data()
{
    QTest::addColumn<int>("report");
    QTest::newRow("workers") << int(PeriodReport::Workers);
    QTest::newRow("products") << int(PeriodReport::Products);
    QTest::newRow("workers detail") << int(PeriodReport::WorkersDetail);
    QTest::newRow("products detail") << int(PeriodReport::ProductsDetail);
}

// A year of a large plant with the longest texts the columns hold: every text stays inside its
// own box and no box lies over another; each group header keeps its first line beside it, and a
// group that runs onto a new page opens it with its caption marked as continued.
void ReportsTest::plantScaleReportsKeepTextsInTheirBoxes()
{
    QFETCH(int, report);
    // The type is cut to 49 characters and the marka to 50.
    const QString longType = QStringLiteral("Покраска порошковая по грунту с отверждением в печи").left(49);
    const QString longMarka = QStringLiteral("КШ-1200х800х400-IP66-RAL7035-с монтажной панелью").left(50);
    const QString longGroup = QStringLiteral("Шкафы распределительные навесные и напольные со степенью защиты IP66 "
                                             "для наружной установки");
    const QStringList workers{QStringLiteral("Константинопольский-Щедрин Александр Владимирович"),
                              QStringLiteral("Антонов А.А.")};
    QSet<QString> captions;
    QVector<QVector<QVariant>> rows;
    // 2 workers × 3 groups × 30 lines give 180 rows. Kinds cycle through 0, 1 and 2, and every
    // number is the widest value used.
    for (int worker = 0; worker < workers.size(); ++worker) {
        for (int group = 0; group < 3; ++group) {
            const QString nom = longGroup + QString::number(group);
            captions << workers.at(worker) << nom;
            for (int line = 0; line < 30; ++line)
                rows.append({101 + worker, workers.at(worker), nom, line % 3 == 2 ? 2 : line % 2, longType, 7035,
                             9999999.0, 99999999.99, longMarka, 999999, 9999999.99});
        }
    }
    // The product reports group by product name, so the rows are sorted by it. The stable sort
    // keeps the worker order within each group.
    if (PeriodReport(report) == PeriodReport::Products || PeriodReport(report) == PeriodReport::ProductsDetail)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a[2].toString() < b[2].toString(); });
    report::ReportLayout layout = periodReportLayout(PeriodReport(report));
    layout.setLabelText(QStringLiteral("QRLabel1"), periodReportTitle(PeriodReport(report), From, To));
    const report::RenderedReport pages = report::generateReport(
        layout, report::ReportData(
                    {"w_id", "fio", "nom", "naimen", "vid", "color", "kolvo", "summa", "marka", "brk", "mass"}, rows));
    // More than two pages, so page breaks inside groups are exercised.
    QVERIFY(pages.pages.size() > 2);
    // A caption as printed: whole, cut with "…", or marked as continued.
    const auto isCaption = [&captions](const QString &text) {
        return std::any_of(captions.cbegin(), captions.cend(),
                           [&text](const QString &caption) { return text.startsWith(caption.left(12)); });
    };
    int continued = 0;
    for (int p = 0; p < pages.pages.size(); ++p) {
        QVector<const report::PageElement *> texts;
        for (const report::PageElement &element : pages.pages.at(p).elements) {
            if (!element.text.isEmpty())
                texts.append(&element);
        }
        for (int i = 0; i < texts.size(); ++i) {
            const report::PageElement &a = *texts.at(i);
            // Each text must fit its box less the padding on both sides. The 1e-6 term absorbs
            // floating-point rounding.
            QVERIFY2(report::textWidthMm(a.font, a.text) <= a.rectMm.width() - 2 * report::textPaddingMm + 1e-6,
                     qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(a.text)));
            for (int j = i + 1; j < texts.size(); ++j) {
                const QRectF overlap = a.rectMm.intersected(texts.at(j)->rectMm);
                // Boxes may touch along an edge, where the overlap has zero width or height, but
                // must not cover each other.
                QVERIFY2(overlap.width() < 1e-6 || overlap.height() < 1e-6,
                         qPrintable(QStringLiteral("page %1: %2 over %3").arg(p + 1).arg(a.text, texts.at(j)->text)));
            }
        }
        // Every page after the first opens with a caption. Those ending with " (продолжение)" are
        // counted.
        if (p > 0) {
            const QString first = texts.first()->text;
            QVERIFY2(isCaption(first), qPrintable(first));
            continued += first.endsWith(QStringLiteral(" (продолжение)"));
        }
        // The text before the page number is a line or a total, never a caption left alone.
        if (p + 1 < pages.pages.size()) {
            // The last text on a page is its number, so the one before it must be a line or a
            // total.
            const QString beforeFoot = texts.at(texts.size() - 2)->text;
            QVERIFY2(!isCaption(beforeFoot), qPrintable(beforeFoot));
        }
    }
    // At least one group must run over a page break.
    QVERIFY(continued > 0);
}

// The kind items, the date labels and the dates are regular under their bold captions, and the
// spreadsheet button stands above "Выход".
void ReportsTest::launcherLook()
{
    ReportLauncher launcher(m_session->data, m_session->services);
    // Both group captions are bold. The checks below require everything inside them to be regular.
    QVERIFY(launcher.findChild<QWidget *>(QStringLiteral("RadioGroup1"))->font().bold());
    QVERIFY(launcher.findChild<QWidget *>(QStringLiteral("GroupBox1"))->font().bold());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!launcher.kindChoice()->item(i)->font().bold());
    QVERIFY(!launcher.startPicker()->font().bold());
    QVERIFY(!launcher.endPicker()->font().bold());
    const QList<QLabel *> labels = launcher.findChild<QWidget *>(QStringLiteral("GroupBox1"))->findChildren<QLabel *>();
    // GroupBox1 holds exactly two labels, one for each date.
    QCOMPARE(labels.size(), 2);
    for (const QLabel *label : labels)
        QVERIFY2(!label->font().bold(), qPrintable(label->text()));
    // The launcher's top layout must be a vertical box. Button6 stands above Button5 when it has
    // the lower index in that layout.
    auto *buttons = qobject_cast<QVBoxLayout *>(launcher.layout());
    QVERIFY(buttons);
    QVERIFY(buttons->indexOf(launcher.findChild<QPushButton *>(QStringLiteral("Button6"))) <
            buttons->indexOf(launcher.findChild<QPushButton *>(QStringLiteral("Button5"))));
}

void ReportsTest::goldenLayouts_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("file");
    QTest::newRow("workers") << int(PeriodReport::Workers) << "workers.txt";
    QTest::newRow("products") << int(PeriodReport::Products) << "products.txt";
    QTest::newRow("workers detail") << int(PeriodReport::WorkersDetail) << "workers-detail.txt";
    QTest::newRow("products detail") << int(PeriodReport::ProductsDetail) << "products-detail.txt";
    // -1 stands for the hours sheet, which has no PeriodReport value.
    QTest::newRow("hours sheet") << -1 << "hours.txt";
}

// Each layout over the test plant is compared whole with its file in tests/golden. A layout
// change that is meant is written into the files with PIECEWORK_UPDATE_GOLDEN=1, and the
// difference shows in review.
void ReportsTest::goldenLayouts()
{
    QFETCH(int, report);
    QFETCH(QString, file);
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("t_Report"));
    // A negative report renders the March 2024 hours sheet; any other value renders that period
    // report over From..To.
    const report::RenderedReport pages =
        report < 0 ? generateHoursSheet(*query, 3, 2024)
                   : generatePeriodReport(*query, PeriodReport(report), From, To, ProductKind::All);
    const QStringList actual = layoutLines(pages);
    QFile golden(QStringLiteral(PIECEWORK_GOLDEN_DIR "/") + file);
    // With PIECEWORK_UPDATE_GOLDEN=1 the current lines overwrite the file, and the test returns
    // without comparing.
    if (qEnvironmentVariableIntValue("PIECEWORK_UPDATE_GOLDEN") == 1) {
        QVERIFY(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write((actual.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
    // SkipEmptyParts drops the empty piece after the file's last newline.
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Lines are compared one by one first, so a failure names the first differing line. The counts
    // are compared after that.
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

void ReportsTest::headlessPdf()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("products.pdf"));
    QString messages;
    QTextStream errors(&messages);
    // runHeadlessReport takes the command's arguments and writes its messages to the stream. It
    // returns 0 on success.
    const int code = runHeadlessReport({QStringLiteral("products-detail"), QStringLiteral("--database"),
                                        m_session->db.name(), QStringLiteral("--server"), TestDatabase::server(),
                                        QStringLiteral("--from"), QStringLiteral("2024-03-01"), QStringLiteral("--to"),
                                        QStringLiteral("2024-04-01"), QStringLiteral("--pdf"), pdf},
                                       errors);
    QVERIFY2(code == 0, qPrintable(messages));
    QProcess pdftotext;
    // pdftotext must be on the PATH. "-" sends the extracted text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 30 seconds for pdftotext.
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Детальный отчет по продукции за период с 01.03.2024 по 01.04.2024")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Корпуса")));
    QVERIFY(text.contains(QStringLiteral("Панели")));
    QVERIFY(text.contains(QStringLiteral("Итого:")));
    QVERIFY(text.contains(QStringLiteral("32.50")));
}

// A scheduled job has no screen and no session: no runtime directory, no platform chosen. A
// successful run prints nothing there, so every line the job collects is worth reading.
void ReportsTest::scheduledCommandLineRunLeavesStandardErrorEmpty()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("workers.pdf"));
    // Removing these variables leaves the process with no display, no chosen platform and no
    // runtime directory.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess cli;
    cli.setProcessEnvironment(environment);
    // The CLI binary runs as a separate process with the "report" command. The in-process
    // runHeadlessReport calls start with the report name.
    cli.start(QStringLiteral(PIECEWORK_CLI),
              {QStringLiteral("report"), QStringLiteral("workers"), QStringLiteral("--database"), m_session->db.name(),
               QStringLiteral("--server"), TestDatabase::server(), QStringLiteral("--from"),
               QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-04-01"),
               QStringLiteral("--pdf"), pdf});
    // Waits up to 60 seconds for the CLI to finish.
    QVERIFY(cli.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(cli.readAllStandardError());
    QVERIFY2(cli.exitCode() == 0, qPrintable(errors));
    // Any line written to standard error during a successful run fails the test.
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void ReportsTest::headlessRejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // These arguments reach no server. Every row below except the last is refused before a
    // connection is tried.
    const QStringList connection{"--database", "x", "--server", "/nowhere", "--pdf", "/tmp/never.pdf"};
    const QStringList march{"--from", "2024-03-01", "--to", "2024-04-01"};
    // Argument faults end with code 2. The last row, the failed database connection, ends with
    // code 1.
    QTest::newRow("unknown report") << (QStringList{"salary"} + connection) << 2 << "неизвестный отчёт «salary»";
    QTest::newRow("no report") << connection << 2 << "не указан отчёт";
    QTest::newRow("bad date") << (QStringList{"workers", "--from", "2024-13-01", "--to", "2024-04-01"} + connection)
                              << 2 << "--from: «2024-13-01»";
    QTest::newRow("from after to") << (QStringList{"workers", "--from", "2024-04-01", "--to", "2024-03-01"} +
                                       connection)
                                   << 2 << "--to (2024-03-01) должен быть позже --from (2024-04-01)";
    // A period of zero days is refused like a reversed one.
    QTest::newRow("empty period") << (QStringList{"workers", "--from", "2024-03-01", "--to", "2024-03-01"} + connection)
                                  << 2 << "должен быть позже";
    QTest::newRow("bad kind") << (QStringList{"workers", "--kind", "x"} + march + connection) << 2 << "--kind";
    QTest::newRow("bad month") << (QStringList{"hours", "--month", "13", "--year", "2024"} + connection) << 2
                               << "--month: нужно целое число от 1 до 12, а не «13»";
    QTest::newRow("option twice") << (QStringList{"workers", "--pdf", "/tmp/other.pdf"} + march + connection) << 2
                                  << "параметр --pdf указан дважды";
    QTest::newRow("option twice, same value")
        << (QStringList{"workers", "--to", "2024-04-01"} + march + connection) << 2 << "параметр --to указан дважды";
    QTest::newRow("period of the hours sheet")
        << (QStringList{"hours", "--month", "3", "--year", "2024"} + march + connection) << 2
        << "параметр --from не относится к «hours»";
    QTest::newRow("month of a period report") << (QStringList{"workers", "--month", "3"} + march + connection) << 2
                                              << "параметр --month не относится к «workers»";
    // "--help" after --pdf is read as a missing value for --pdf, not as a request for help.
    QTest::newRow("help as a value") << (QStringList{"workers"} + march + connection.mid(0, 4) +
                                         QStringList{"--pdf", "--help"})
                                     << 2 << "у параметра --pdf нет значения";
    QTest::newRow("option as a value") << (QStringList{"workers", "--from", "--to", "2024-04-01"} + connection) << 2
                                       << "у параметра --from нет значения";
    QTest::newRow("unknown option") << (QStringList{"workers", "--colour", "3"} + march + connection) << 2
                                    << "неизвестный параметр «--colour»";
    QTest::newRow("stray word") << (QStringList{"workers", "now"} + march + connection) << 2 << "лишнее слово «now»";
    // --database and --server are missing as well, but only --pdf is named, because each run
    // reports a single fault.
    QTest::newRow("no pdf") << QStringList{"hours", "--month", "3", "--year", "2024"} << 2
                            << "не указан параметр --pdf";
    QTest::newRow("no database") << (QStringList{"hours", "--month", "3", "--year", "2024"} + connection) << 1
                                 << "Ошибка базы данных: ";
}

// Each fault is told once, in Russian, with a pointer to the command's help when an argument
// is wrong.
void ReportsTest::headlessRejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    QString messages;
    QTextStream errors(&messages);
    QCOMPARE(runHeadlessReport(arguments, errors), code);
    errors.flush();
    // The expected text must appear exactly once in the output.
    QVERIFY2(messages.count(message) == 1, qPrintable(messages));
    // An argument fault prints exactly two lines: the fault, then the pointer to the help.
    if (code == 2)
        QVERIFY2(messages.endsWith(QStringLiteral("\nСправка: piecework-cli report --help\n")) &&
                     messages.count(u'\n') == 2,
                 qPrintable(messages));
}

// A file system that takes no more bytes: the old report stays as it was and the run fails
// with the reason. The file-size limit stands in for a full disk.
void ReportsTest::headlessReportThatCannotBeWrittenWholeFails()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("workers.pdf"));
    {
        // A small file stands in for an earlier report that a failed run must leave as it was.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("last month's report");
    }
    const QStringList arguments{QStringLiteral("workers"),    QStringLiteral("--database"),
                                m_session->db.name(),         QStringLiteral("--server"),
                                TestDatabase::server(),       QStringLiteral("--from"),
                                QStringLiteral("2024-03-01"), QStringLiteral("--to"),
                                QStringLiteral("2024-04-01"), QStringLiteral("--pdf")};
    // Runs the command with the given target appended after --pdf and returns its exit code. The
    // stream is flushed so that messages holds everything written.
    const auto run = [&](const QString &target, QString &messages) {
        QTextStream errors(&messages);
        const int code = runHeadlessReport(arguments + QStringList{target}, errors);
        errors.flush();
        return code;
    };

    QString messages;
    int code = 0;
    {
        // While fullDisk lives, files cannot grow beyond 2048 bytes. isSet() confirms the limit
        // was applied.
        const FileSizeLimit fullDisk(2048);
        QVERIFY(fullDisk.isSet());
        code = run(pdf, messages);
    }
    // The run fails with code 1 and names the PDF's path once.
    QCOMPARE(code, 1);
    QCOMPARE(messages.count(pdf), 1);
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("last month's report"));
    // The old file still has its text, and no other file is left in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("workers.pdf")});

    QString full;
    // Writes to /dev/full always fail on Linux with "no space left". The run fails and names the
    // path.
    QCOMPARE(run(QStringLiteral("/dev/full"), full), 1);
    QVERIFY2(full.contains(QStringLiteral("/dev/full")), qPrintable(full));
}

QTEST_MAIN(ReportsTest)
#include "test_reports.moc"
