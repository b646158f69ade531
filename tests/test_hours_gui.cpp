// The hours sheet window, opened from the main window, and the launcher's spreadsheet button.
#include "app/TimesheetWindow.h"
#include "data/DataModule.h"
#include "hours/HoursSheetWindow.h"
#include "reports/ReportLauncher.h"
#include "spreadsheet/DesktopSpreadsheet.h"
#include "support/DatabaseSession.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDialogs.h"
#include "support/RecordingMessages.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Looks up a descendant of the window by object name and widget type. Qt's findChild returns null
// when nothing matches, so a wrong name shows up as a crash at the first use, not as a failed
// check.
template <typename Widget>
Widget *child(QWidget *window, const char *name)
{
    return window->findChild<Widget *>(QString::fromLatin1(name));
}

// Reads one role of one cell straight from the grid's model, so the tests check what the model
// reports rather than what is painted. Column 0 holds the name, columns 1 to 31 hold the days and
// column 32 holds the total.
QVariant cell(QTableView *grid, int row, int column, int role)
{
    return grid->model()->data(grid->model()->index(row, column), role);
}

// Collects the column-0 text of every model row, in model order. A grid with no rows gives an
// empty list, which is how the tests check that a shift has no workers.
QStringList names(QTableView *grid)
{
    QStringList result;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        result << cell(grid, row, 0, Qt::DisplayRole).toString();
    return result;
}

}  // namespace

// QtTest calls init before each private slot and cleanup after it, so every test starts from the
// same seeded database and shares no state with the others.
class HoursGuiTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTheMainWindowsMonth();
    void monthChangeColoursTheCalendar();
    void rebuildRefreshesTheGrids();
    void failedRebuildShowsTheReason();
    void printAndExcel();
    void launcherExportsTheProductSummary();
    void exportThatCannotBeWrittenIsAFailure();

private:
    // Owns the database, clock, message recorder and spreadsheet recorders for one test. It is
    // destroyed in cleanup.
    std::unique_ptr<DatabaseSession> m_session;
    // Ids returned by the fixture in init and passed to every plant.record call.
    int m_product = 0;
    int m_operation = 0;
};

// Seeds two workers and June 2024 hours. For 101 in shift 1 the hours are 4 on the 1st, 8 on the
// 3rd and 12 on the 30th, a total of 24. 101 also has 1 on the 1st in shift 2 and 2 in shift 4.
// For 102 in shift 1 the hours are 8 on the 4th and 9 on the 5th. Summing shifts 1, 2 and 4 gives
// 101 a 1st of 4+1+2=7 and a total of 24+1+2=27.
void HoursGuiTest::init()
{
    START_DATABASE_SESSION(m_session);
    Fixture &plant = m_session->plant;
    plant.person(QStringLiteral("101"), QStringLiteral("Антонов А.А."));
    plant.person(QStringLiteral("102"), QStringLiteral("Борисов Б.Б."));
    m_product = plant.product(QStringLiteral("КШ-1"), QStringLiteral("Корпуса"), 0.5);
    m_operation = plant.operation(m_product, plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
    // June 2024 begins on a Saturday.
    m_session->db.exec(
        QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1, d3, d4, d5, d30) values "
                       "(102, 1, 6, 2024, 0, 0, 8, 9, 0), (101, 1, 6, 2024, 4, 8, 0, 0, 12), "
                       "(101, 2, 6, 2024, 1, 0, 0, 0, 0), (101, 4, 6, 2024, 2, 0, 0, 0, 0)"));
}

void HoursGuiTest::cleanup()
{
    // Destroying the session here makes the next init begin from an empty state.
    m_session.reset();
}

// Opens the sheet through the main window's menu action and checks that it takes the main window's
// date, 14 June 2024, as its month.
void HoursGuiTest::opensOnTheMainWindowsMonth()
{
    m_session->clock.day = QDate(2024, 6, 14);
    // As the login leaves them, so the main window reloads its lists when the sheet closes.
    for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
        m_session->data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    TimesheetWindow main(m_session->data, m_session->services);
    main.dateEdit()->setDate(QDate(2024, 6, 14));
    HoursSheetWindow *sheet = main.hoursSheet();
    QCOMPARE(sheet->objectName(), QStringLiteral("TForm19"));
    QComboBox *years = child<QComboBox>(sheet, "ComboBox2");
    QCOMPARE(years->itemText(0), QStringLiteral("2007"));
    // The year list runs from 2007 to 2025. Both ends are checked, so a change to either bound
    // fails here.
    QCOMPARE(years->itemText(years->count() - 1), QStringLiteral("2025"));
    // Every label must have a buddy, whatever kind of label it is.
    for (QLabel *label : sheet->findChildren<QLabel *>())
        QVERIFY(label->buddy());

    bool checked = false;
    // The sheet runs modally, so the checks are registered before the action is triggered and run
    // while the window is open. Escape then closes it so that trigger can return. The checked flag
    // proves that the callback ran at all.
    onModal([&](QWidget *window) {
        QCOMPARE(window, sheet);
        QCOMPARE(window->windowTitle(), QStringLiteral("Табель по времени"));
        QCOMPARE(child<QComboBox>(window, "ComboBox1")->currentText(), QStringLiteral("Июнь"));
        QCOMPARE(years->currentText(), QStringLiteral("2024"));
        auto *pages = child<QTabWidget>(window, "PageControl1");
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(pages->tabText(1), QStringLiteral("Смена №2"));
        // Shift 4 is on no tab.
        QCOMPARE(names(sheet->grid(1)), (QStringList{QStringLiteral("Антонов А.А."), QStringLiteral("Борисов Б.Б.")}));
        QCOMPARE(names(sheet->grid(2)), QStringList{QStringLiteral("Антонов А.А.")});
        QCOMPARE(names(sheet->grid(3)), QStringList());
        // Antonov's shift-1 total is 4+8+0+0+12=24.
        QCOMPARE(cell(sheet->grid(1), 0, 32, Qt::DisplayRole).toInt(), 24);
        QCOMPARE(child<QPushButton>(window, "Button2")->text(), QStringLiteral("Excel"));
        QTest::keyClick(window, Qt::Key_Escape);
        checked = true;
    });
    main.findChild<QAction *>(QStringLiteral("N11"))->trigger();
    QVERIFY(checked);
    // Once the sheet has closed, its shift-1 hours list must no longer be open.
    QVERIFY(!m_session->data.hoursList(1).isOpen());
    // On failure, the recorded texts are printed so that an unexpected message can be seen.
    QVERIFY2(m_session->messages.shown.isEmpty(), qPrintable(m_session->messages.texts().join(u'\n')));
}

void HoursGuiTest::monthChangeColoursTheCalendar()
{
    HoursSheetWindow sheet(m_session->data, m_session->services);
    sheet.showMonthOf(QDate(2024, 6, 1));
    QTableView *grid = sheet.grid(1);
    const GridColours colours = sheet.colours();
    // The header column index equals the day of the month, so title(day) reads that day's header
    // colour.
    const auto title = [&](int day) {
        return grid->model()->headerData(day, Qt::Horizontal, Qt::ForegroundRole).value<QColor>();
    };
    // Saturdays and Sundays of June 2024. The 31st does not exist in June and is shown silver.
    for (int day : {1, 2, 8, 9, 15, 16, 22, 23, 29, 30})
        QCOMPARE(title(day), WeekendRed);
    QCOMPARE(title(3), colours.windowText);
    QCOMPARE(title(31), ZeroSilver);
    // Row 0 is Антонов: 4 on the 1st (a Saturday), 8 on the 3rd, 0 on the 4th, 12 on the 30th.
    QCOMPARE(cell(grid, 0, 1, Qt::ForegroundRole).value<QColor>(), WeekendRed);
    // The 3rd holds 8 and is bold but not green, while the 9 on the 5th and the 12 on the 30th get
    // the green background.
    QCOMPARE(cell(grid, 0, 3, Qt::FontRole).value<QFont>().bold(), true);
    QCOMPARE(cell(grid, 0, 4, Qt::ForegroundRole).value<QColor>(), ZeroSilver);
    QCOMPARE(cell(grid, 0, 30, Qt::BackgroundRole).value<QColor>(), LongDayGreen);
    // Weekend red wins over the silver used for zeros on other days.
    QCOMPARE(cell(grid, 1, 1, Qt::ForegroundRole).value<QColor>(), WeekendRed);  // 0 on a Saturday
    QCOMPARE(cell(grid, 1, 5, Qt::BackgroundRole).value<QColor>(), LongDayGreen);
    QCOMPARE(cell(grid, 0, 32, Qt::BackgroundRole).value<QColor>(), TotalBlue);

    // February 2023 through the lists, as a user chooses.
    auto *months = child<QComboBox>(&sheet, "ComboBox1");
    auto *years = child<QComboBox>(&sheet, "ComboBox2");
    // Index 1 is February. Qt's setCurrentIndex does not emit activated, so the signal is emitted
    // by hand, as a user's choice would emit it. Only then does the sheet reload.
    months->setCurrentIndex(1);
    years->setCurrentIndex(years->findText(QStringLiteral("2023")));
    emit years->activated(years->currentIndex());
    QCOMPARE(sheet.month(), 2);
    // No rows were seeded for 2023.
    QCOMPARE(names(grid), QStringList());
    // 28 February 2023 is a Tuesday, so it has the normal text colour. The 29th to the 31st fall
    // beyond the month.
    QCOMPARE(title(28), colours.windowText);
    for (int day : {29, 30, 31})
        QCOMPARE(title(day), ZeroSilver);
    QVERIFY(sheet.dayLook(29) == DayLook::BeyondMonth);
}

void HoursGuiTest::rebuildRefreshesTheGrids()
{
    Fixture &plant = m_session->plant;
    // The last argument becomes the day's hours after the rebuild: 7 on the 3rd in shift 1 and 2
    // in shift 4.
    plant.record(101, m_product, m_operation, QDate(2024, 6, 3), 1, "ok", 10, 0, 1.5, 0, 7);
    plant.record(101, m_product, m_operation, QDate(2024, 6, 3), 4, "ok", 10, 0, 1.5, 0, 2);
    HoursSheetWindow sheet(m_session->data, m_session->services);
    sheet.showMonthOf(QDate(2024, 6, 1));
    sheet.show();
    QCOMPARE(names(sheet.grid(1)).size(), 2);
    // A month that has rows is replaced only when the user says so, once.
    RecordingMessages &messages = m_session->messages;
    // The first question is answered no and the second yes. The first click must therefore leave
    // the grids and the title as they were.
    messages.answers = {false, true};
    QTest::mouseClick(child<QPushButton>(&sheet, "Button1"), Qt::LeftButton);
    QCOMPARE(names(sheet.grid(1)).size(), 2);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Табель по времени"));
    QTest::mouseClick(child<QPushButton>(&sheet, "Button1"), Qt::LeftButton);
    // Two questions were asked, one for each click.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.last().kind, QStringLiteral("question"));
    QCOMPARE(messages.shown.last().text,
             QStringLiteral("Табель за Июнь 2024 будет построен заново по записям смен. Продолжить?"));
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Табель по времени — перестроен за Июнь 2024, рабочих: 1"));
    // Борисов had no records; Антонов has the 3rd's hours only.
    QCOMPARE(names(sheet.grid(1)), QStringList{QStringLiteral("Антонов А.А.")});
    QCOMPARE(cell(sheet.grid(1), 0, 3, Qt::DisplayRole).toInt(), 7);
    QCOMPARE(cell(sheet.grid(1), 0, 32, Qt::DisplayRole).toInt(), 7);
    QCOMPARE(names(sheet.grid(2)), QStringList());
    QVERIFY(child<QProgressBar>(&sheet, "PB")->isHidden());
    // Shift 4 has no tab, but the rebuild still writes it, as the database shows.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d3 from accounts_dep.h_tabel where smena=4")).toInt(), 2);
    // An empty month is built without a question.
    sheet.showMonthOf(QDate(2024, 7, 1));
    QTest::mouseClick(child<QPushButton>(&sheet, "Button1"), Qt::LeftButton);
    // July has no rows, so no third question is asked and the build reports 0 workers.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Табель по времени — перестроен за Июль 2024, рабочих: 0"));
}

void HoursGuiTest::failedRebuildShowsTheReason()
{
    // 40000 is beyond the PostgreSQL smallint range, which ends at 32767, so the rebuild fails
    // with a database error after the yes answer.
    m_session->plant.record(101, m_product, m_operation, QDate(2024, 6, 3), 1, "ok", 10, 0, 1.5, 0, 40000);
    HoursSheetWindow sheet(m_session->data, m_session->services);
    sheet.showMonthOf(QDate(2024, 6, 1));
    sheet.show();
    m_session->messages.answers = {true};
    QTest::mouseClick(child<QPushButton>(&sheet, "Button1"), Qt::LeftButton);
    // The two messages are the confirming question and the database error.
    QCOMPARE(m_session->messages.shown.size(), 2);
    QCOMPARE(m_session->messages.shown.last().title, QStringLiteral("Ошибка базы данных"));
    QVERIFY2(m_session->messages.shown.last().text.contains(QStringLiteral("smallint")),
             qPrintable(m_session->messages.shown.last().text));
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Табель по времени"));
    // The failed rebuild leaves the old rows in place: two names and the 12 on the 30th. The
    // progress bar is hidden again.
    QCOMPARE(names(sheet.grid(1)).size(), 2);
    QCOMPARE(cell(sheet.grid(1), 0, 30, Qt::DisplayRole).toInt(), 12);
    QVERIFY(child<QProgressBar>(&sheet, "PB")->isHidden());
}

void HoursGuiTest::printAndExcel()
{
    HoursSheetWindow sheet(m_session->data, m_session->services);
    sheet.showMonthOf(QDate(2024, 6, 1));
    sheet.show();
    QStringList texts;
    // Gathers the text of every element on every rendered page, so the printed heading can be
    // searched.
    m_session->reports.onPresent = [&](const report::RenderedReport &pages, report::ReportPreview::ZoomMode) {
        for (const report::Page &page : pages.pages) {
            for (const report::PageElement &element : page.elements)
                texts << element.text;
        }
    };
    QTest::mouseClick(child<QPushButton>(&sheet, "Button6"), Qt::LeftButton);
    QCOMPARE(m_session->reports.presented, 1);
    QVERIFY(texts.contains(QStringLiteral("Июнь 2024 г.")));

    auto *excel = child<QPushButton>(&sheet, "Button2");
    QTest::mouseClick(excel, Qt::LeftButton);
    // The button reports progress as "done of total". It reads 2 of 2 after the export.
    QCOMPARE(excel->text(), QStringLiteral("Excel (2 из 2)"));
    // The hours sheet exports through its own spreadsheet service, and the general one stays
    // untouched.
    RecordingSpreadsheet &book = m_session->hoursSpreadsheet;
    QCOMPARE(book.shown.size(), 1);
    // Shifts 1, 2 and 4 added up.
    const WorkbookSheet &cells = book.shown.first().sheets.first();
    QCOMPARE(cells.cell(3, 1)->text, QStringLiteral("Антонов А.А."));
    QCOMPARE(cells.cell(3, 2)->text, QStringLiteral("7"));
    // Workbook row 3 holds Antonov. Column 2 is the 1st, at 4+1+2=7, and column 33 is the total,
    // at 27.
    QCOMPARE(cells.cell(3, 33)->text, QStringLiteral("27"));
    QVERIFY(m_session->spreadsheet.shown.isEmpty());
    // Hiding and showing the window resets the button to its plain caption.
    sheet.hide();
    sheet.show();
    QCOMPARE(excel->text(), QStringLiteral("Excel"));
}

void HoursGuiTest::launcherExportsTheProductSummary()
{
    m_session->plant.record(101, m_product, m_operation, QDate(2024, 5, 31), 1, "ok", 10, 2);
    ReportLauncher launcher(m_session->data, m_session->services);
    // A preset date of 14 June gives the whole of May as the period, as the workbook title shows.
    // The record on 31 May therefore falls inside it.
    launcher.presetPeriod(QDate(2024, 6, 14));
    auto *excel = child<QPushButton>(&launcher, "Button6");
    // Before any export, the button shows zero of zero.
    QCOMPARE(excel->text(), QStringLiteral("Excel (0 из 0)"));
    QTest::mouseClick(excel, Qt::LeftButton);
    QCOMPARE(excel->text(), QStringLiteral("Excel (1 из 1)"));
    RecordingSpreadsheet &book = m_session->spreadsheet;
    QCOMPARE(book.shownTitles, QStringList{QStringLiteral("Продукция 2024-05-01 — 2024-05-31")});
    QCOMPARE(book.shown.first().sheets.first().cell(2, 5)->text, QStringLiteral("8"));

    // No spreadsheet application: the message, nothing shown, the arrow back.
    launcher.kindChoice()->setItemIndex(int(ProductKind::Blanks));
    // With the spreadsheet marked as not installed, the export shows one message and adds no
    // workbook. It also restores the override cursor.
    book.installed = false;
    QTest::mouseClick(excel, Qt::LeftButton);
    QCOMPARE(m_session->messages.texts(), QStringList{QStringLiteral("Невозможно открыть Microsoft Excel.")});
    QCOMPARE(book.shown.size(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(m_session->hoursSpreadsheet.shown.isEmpty());
}

// A disk that takes no more bytes (the file-size limit stands in for it): the hours sheet says
// the workbook was not written, leaves no file behind and opens nothing.
void HoursGuiTest::exportThatCannotBeWrittenIsAFailure()
{
    QTemporaryDir dir;
    QStringList opened;
    // Writes workbooks into the temporary directory and records each path it is asked to open
    // instead of opening it.
    DesktopSpreadsheet desktop(dir.path(), [&](const QString &path) {
        opened << path;
        return true;
    });
    // The same desktop object serves as both spreadsheet services, so the export goes through it.
    Services services{m_session->messages, m_session->clock, m_session->reports, desktop, desktop};
    HoursSheetWindow sheet(m_session->data, services);
    sheet.showMonthOf(QDate(2024, 6, 1));
    sheet.show();

    {
        // The limit lasts only for this block. The click runs under it, and the checks after the
        // block run without it.
        const FileSizeLimit fullDisk(2048);
        // Confirms the limit was applied, so the click really runs against it.
        QVERIFY(fullDisk.isSet());
        QTest::mouseClick(child<QPushButton>(&sheet, "Button2"), Qt::LeftButton);
    }

    QCOMPARE(m_session->messages.shown.size(), 1);
    const RecordingMessages::Shown &shown = m_session->messages.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Ошибка"));
    QVERIFY2(shown.text.startsWith(QStringLiteral("Ошибка открытия файла Microsoft Excel.\n")), qPrintable(shown.text));
    QVERIFY(opened.isEmpty());
    // Hidden files are listed too, so a partly written or temporary file would also fail the
    // check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!QApplication::overrideCursor());
}

// QTEST_MAIN supplies main, creates the application object and runs each private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(HoursGuiTest)
#include "test_hours_gui.moc"
