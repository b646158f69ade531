// The entry dialog, its pickers and the add, change and delete buttons of the main window.
#include "app/TimesheetWindow.h"
#include "data/DataModule.h"
#include "entries/EntryDialog.h"
#include "entries/EntryRules.h"
#include "reference/OperationTypesWindow.h"
#include "reference/OperationsWindow.h"
#include "reference/ProductsWindow.h"
#include "reference/WorkersWindow.h"
#include "support/DatabaseSession.h"
#include "support/Fixture.h"
#include "support/ModalDialogs.h"
#include "support/RecordingMessages.h"
#include "support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Drives the main timesheet window, the entry dialog and the worker and operation lists through
// their real widgets against a test database, checking both what the widgets show and what reaches
// the accounts_dep tables. Before each test, init seeds four workers and one product with two
// operations, only one of which enables the colour field; cleanup ends the session. The pickers
// and the dialog run modally, so each test hands its inspection code to onModal before the call
// that opens the window, and checks the tables after that call returns. Monday is the day the
// lists show; Today is the clock's day where the two must differ.
const QDate Monday(2024, 3, 11);
const QDate Today(2024, 3, 20);
// Every refused save with a blank field is compared to this one text, whichever field is blank, so
// the tests cannot tell fields apart by the message and instead blank and fill them one at a time.
const QString Required = QStringLiteral("Все поля должны быть заполнены!");

// findChild searches all descendants, so edits inside nested layouts or group boxes are found as
// well; a name with no match gives null.
QLineEdit *field(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Chooses a row of the list that a picker opens next. Workers sort as "%_Тестов", Антонова
// (101), Борисов (102), О'Нил; operations as the paint one, then the assembly one.
void chooseInNextList(int row)
{
    // Selecting before clicking matters because the list hands back the row that is current when
    // Button2, the choose button, is pressed.
    onModal([row](QWidget *list) {
        list->findChild<QTableView *>("DBGrid1")->selectRow(row);
        list->findChild<QPushButton *>("Button2")->click();
    });
}

}  // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after every one, so
// each test starts from a freshly seeded catalogue; a slot ending in _data supplies rows to the
// slot of the same name.
class EntryGuiTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pickersHandBackWorkerAndPricedOperation();
    void listFiltersArePlainPrefixes_data();
    void listFiltersArePlainPrefixes();
    void validationNamesNoFieldButStopsAtEachBlank();
    void colourOnlyForPaintOperations();
    void addThroughMainWindowSavesAndEmptiesTheDialog();
    void changeShowsRecordsOwnBasePriceAndKeepsInputOnDuplicate();
    void enterSavesEscapeWritesNothing();
    void keyboardOnlyEntryLandsOnTheShownDay();
    void changeOfARecordDeletedElsewhereKeepsInputForAnAdd();
    void largeQuantitiesKeepEveryDigit();
    void emptyGridChangeAndDeleteShowNothing();
    void deleteAsksFirst();
    void operationsListDeletesAfterQuestion();

private:
    // Moving the fake clock before showToday makes the main window's date, and the shift lists it
    // loads, follow day rather than the real date.
    void openLists(TimesheetWindow &main, const QDate &day);
    int records();

    // Owns the connection, fixture, fake clock and recording message boxes; resetting it in
    // cleanup ends one test's session before the next init starts another.
    std::unique_ptr<DatabaseSession> m_session;
    // Ids the fixture returned in init, compared with what the pickers and the list windows hand
    // back.
    int m_product = 0;
    int m_assembly = 0;
    int m_paint = 0;
};

void EntryGuiTest::init()
{
    // Every later step goes through m_session, so the session has to be started before anything is
    // seeded.
    START_DATABASE_SESSION(m_session);
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    m_session->plant.person(QStringLiteral("102"), QStringLiteral("Борисов Б.Б."));
    m_session->plant.person(QStringLiteral("103"), QStringLiteral("О'Нил Д."));
    // A name built only from LIKE wildcard characters, so the filter tests can show they are
    // matched as plain text; it also sorts first among the four workers.
    m_session->plant.person(QStringLiteral("104"), QStringLiteral("%_Тестов"));
    m_product = m_session->plant.product(QStringLiteral("КР-1"));
    m_assembly =
        m_session->plant.operation(m_product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {12, 10});
    // Created with 1 where the assembly operation has 0; only this operation enables the colour
    // field in the dialog.
    m_paint = m_session->plant.operation(m_product, m_session->plant.operationType(QStringLiteral("Окраска (краска)")),
                                         1, {2.5});
    // Shift numbers run from 1 to 4, the same numbers selectShift and prepareAdd take in the
    // tests.
    for (int shift = 1; shift <= 4; ++shift)
        m_session->data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
}

void EntryGuiTest::cleanup()
{
    m_session.reset();
}

void EntryGuiTest::openLists(TimesheetWindow &main, const QDate &day)
{
    m_session->clock.day = day;
    main.showToday();
}

int EntryGuiTest::records()
{
    return m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt();
}

void EntryGuiTest::pickersHandBackWorkerAndPricedOperation()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    // Shift 4 with the day-off box ticked is what turns the base price of 10 into 30 below.
    main.selectShift(4);
    main.dayOffBox()->setChecked(true);
    EntryDialog &dialog = *main.entryDialog();
    // The shift and flag passed here match the shift selected and the day-off box ticked just
    // above, so the dialog prices on the same conditions the main window shows.
    dialog.prepareAdd(main.currentShiftList(), Monday, {4, true});

    // Typing narrows the list, Down moves, Enter chooses.
    onModal([](QWidget *workers) {
        QCOMPARE(workers->windowTitle(), QStringLiteral("Список рабочих"));
        QCOMPARE(workers->findChild<QPushButton *>("Button2")->text(), QStringLiteral("Выбрать"));
        QLineEdit *filter = field(workers, "Edit1");
        QCOMPARE(workers->focusWidget(), filter);
        auto *grid = workers->findChild<QTableView *>("DBGrid1");
        // Only one of the four names begins with this letter, ignoring case, so one row stays;
        // Backspace empties the filter and all four rows come back.
        type(filter, QStringLiteral("а"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QTest::keyClick(filter, Qt::Key_Backspace);
        QCOMPARE(grid->model()->rowCount(), 4);
        // "%_Тестов" sorts first; two down and one up stand on the second row.
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(filter, Qt::Key_Up);
        QCOMPARE(grid->currentIndex().row(), 1);
        QTest::keyClick(filter, Qt::Key_Return);
    });
    dialog.pickWorker();
    // The edit shows the name while workerId keeps the number: row 1 in sort order is worker 101.
    QCOMPARE(field(&dialog, "Edit1")->text(), QStringLiteral("Антонова А.А."));
    QCOMPARE(dialog.workerId(), 101);

    // Leaving the picker without choosing changes nothing.
    onModal([](QWidget *workers) { QTest::keyClick(workers, Qt::Key_Escape); });
    // Escape closes the picker without a choice, so the earlier worker must survive.
    dialog.pickWorker();
    QCOMPARE(dialog.workerId(), 101);

    onModal([](QWidget *operations) {
        QCOMPARE(operations->windowTitle(), QStringLiteral("Операции"));
        // In picker mode the list hides its other buttons; the same window opened as a list shows
        // Button2 captioned for changing instead.
        QVERIFY(!operations->findChild<QPushButton *>("Button1")->isVisible());
        QVERIFY(!operations->findChild<QPushButton *>("Button3")->isVisible());
        auto *grid = operations->findChild<QTableView *>("DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 2);
        // Row 1 is the assembly operation, since the paint type sorts before it.
        grid->selectRow(1);
        operations->findChild<QPushButton *>("Button2")->click();
    });
    dialog.pickOperation();
    QCOMPARE(field(&dialog, "Edit2")->text(), QStringLiteral("КР-1; Сборка; Готовая продукция"));
    QCOMPARE(dialog.operationId(), m_assembly);
    QCOMPARE(dialog.productId(), m_product);
    // Base 10 on a day off in overtime: 10 × 2 × 1.5.
    QCOMPARE(dialog.unitPrice(), 30.0);
    // Edit8 keeps the operation's base price while Edit7 shows the price after the day-off and
    // overtime factors.
    QCOMPARE(field(&dialog, "Edit8")->text(), QStringLiteral("10"));
    QCOMPARE(field(&dialog, "Edit7")->text(), QStringLiteral("30"));
    // A zero focus policy means the operation edit can be neither tabbed into nor clicked, so it
    // is filled only through the picker.
    QVERIFY(!field(&dialog, "Edit2")->focusPolicy());
    // Opened as a picker, the operations list keeps its own filter box hidden.
    QVERIFY(!main.operationsList()->filterBox()->isVisible());
}

void EntryGuiTest::listFiltersArePlainPrefixes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    // Lower-case input still finds the capitalised name, so matching ignores letter case.
    QTest::newRow("letter case aside") << "бор" << QStringList{"Борисов Б.Б."};
    // An apostrophe in the filter must reach the query as text, not end a quoted string.
    QTest::newRow("apostrophe") << "О'" << QStringList{"О'Нил Д."};
    QTest::newRow("percent is a character") << "%" << QStringList{"%_Тестов"};
    // The only name containing an underscore has a percent sign before it, so a plain prefix match
    // finds nothing.
    QTest::newRow("underscore is a character") << "_" << QStringList{};
    // The text occurs inside one name but not at its start, so nothing is shown.
    QTest::newRow("prefix only") << "Нил" << QStringList{};
}

void EntryGuiTest::listFiltersArePlainPrefixes()
{
    QFETCH(QString, typed);
    WorkersWindow workers(m_session->data, m_session->services);
    // Names are read straight from the dataset below, so the check covers the filter applied to
    // the data, not only what the grid paints.
    m_session->data.workers().open();
    workers.filterBox()->setText(typed);
    QStringList shown;
    for (int row = 0; row < m_session->data.workers().recordCount(); ++row)
        shown << m_session->data.workers().value(row, QStringLiteral("fio")).toString();
    QTEST(shown, "shown");
    // Clearing the box lifts the filter and all four workers return.
    workers.filterBox()->clear();
    QCOMPARE(m_session->data.workers().recordCount(), 4);

    // The operations filter ignores a box of blanks.
    ProductsWindow products(m_session->data, m_session->services);
    OperationTypesWindow types(m_session->data, m_session->services);
    OperationsWindow operations(m_session->data, m_session->services, products, types);
    m_session->data.operations().open();
    // A box holding only blanks is treated as no filter, leaving both operations.
    operations.filterBox()->setText(QStringLiteral("  "));
    QCOMPARE(m_session->data.operations().recordCount(), 2);
    // Lower-case text matches the upper-case product mark, so both operations of that product
    // stay.
    operations.filterBox()->setText(QStringLiteral("кр-"));
    QCOMPARE(m_session->data.operations().recordCount(), 2);
    // A trailing apostrophe after the full mark matches nothing and raises no database error.
    operations.filterBox()->setText(QStringLiteral("КР-1'"));
    QCOMPARE(m_session->data.operations().recordCount(), 0);
}

void EntryGuiTest::validationNamesNoFieldButStopsAtEachBlank()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    EntryDialog &dialog = *main.entryDialog();
    dialog.prepareAdd(main.currentShiftList(), Monday, {1, false});
    // Row 1 in each list is worker 101 and the assembly operation, which need no colour.
    chooseInNextList(1);
    dialog.pickWorker();
    chooseInNextList(1);
    dialog.pickOperation();
    RecordingMessages &messages = m_session->messages;
    // Filled one after the other in the order of the check; each save before the last is refused.
    const QList<std::pair<const char *, QString>> fill{{"Edit1", "Антонова А.А."},
                                                       {"Edit2", "КР-1; Сборка; Готовая продукция"},
                                                       {"Edit3", "5"},
                                                       {"Edit4", "0"},
                                                       {"Edit6", "8"}};
    // The worker and the operation stay chosen; every field starts blank.
    for (const auto &[name, text] : fill)
        field(&dialog, name)->clear();
    // Each pass submits while the current field is still blank, expects the refusal and no new
    // record, then fills that field before the next pass, so the last pass leaves every field
    // filled.
    for (const auto &[name, text] : fill) {
        dialog.submit();
        QCOMPARE(messages.texts().last(), Required);
        QCOMPARE(messages.shown.last().title, QStringLiteral("Ошибка"));
        QCOMPARE(records(), 0);
        // The message box takes the focus from the field; the refused blank stays blank.
        for (const char *number : {"Edit3", "Edit6"}) {
            QFocusEvent leave(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(field(&dialog, number), &leave);
        }
        QCOMPARE(field(&dialog, name)->text(), QString());
        field(&dialog, name)->setText(text);
    }
    // Five refusals, one for each blank field in turn.
    QCOMPARE(messages.shown.size(), 5);
    // More defects than pieces are refused as well.
    field(&dialog, "Edit4")->setText(QStringLiteral("6"));
    dialog.submit();
    QCOMPARE(messages.texts().last(), QString::fromUtf8(DefectsExceedQuantityMessage));
    QCOMPARE(records(), 0);
    // Defects equal to the quantity pass: no seventh message, and one record is saved.
    field(&dialog, "Edit4")->setText(QStringLiteral("5"));
    dialog.submit();
    QCOMPARE(messages.shown.size(), 6);
    QCOMPARE(records(), 1);
}

void EntryGuiTest::colourOnlyForPaintOperations()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    EntryDialog &dialog = *main.entryDialog();
    dialog.prepareAdd(main.currentShiftList(), Monday, {1, false});
    // Unlike chooseInNextList, this picks with the Return key instead of the choose button.
    const auto pick = [&](int row) {
        onModal([row](QWidget *operations) {
            operations->findChild<QTableView *>("DBGrid1")->selectRow(row);
            QTest::keyClick(operations, Qt::Key_Return);
        });
        dialog.pickOperation();
    };
    // Edit5 is the colour edit that only paint operations enable.
    QLineEdit *colour = field(&dialog, "Edit5");
    // Listed by marka, then type: "Окраска (краска)" before "Сборка".
    pick(0);
    QCOMPARE(field(&dialog, "Edit2")->text(), QStringLiteral("КР-1; Окраска (краска); Заготовки"));
    QVERIFY(colour->isEnabled());
    // The caption whose buddy is the colour edit is enabled and disabled together with it.
    for (QLabel *caption : dialog.findChildren<QLabel *>()) {
        if (caption->buddy() == colour)
            QVERIFY(caption->isEnabled());
    }
    chooseInNextList(1);
    dialog.pickWorker();
    field(&dialog, "Edit3")->setText(QStringLiteral("4"));
    RecordingMessages &messages = m_session->messages;
    dialog.submit();
    // Worker, operation and quantity are set, yet the blank colour alone still brings the one
    // required-field message.
    QCOMPARE(messages.texts(), QStringList{Required});
    colour->setText(QStringLiteral("7"));
    dialog.submit();
    // With the colour filled the save goes through and stores colour 7.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select color from accounts_dep.smena")).toInt(), 7);

    dialog.prepareAdd(main.currentShiftList(), Monday, {1, false});
    // A colour typed before choosing the non-paint operation is cleared when that operation is
    // picked, so it cannot be saved with it.
    colour->setText(QStringLiteral("7"));
    pick(1);
    QVERIFY(!colour->isEnabled());
    QCOMPARE(colour->text(), QString());
    for (QLabel *caption : dialog.findChildren<QLabel *>()) {
        if (caption->buddy() == colour)
            QVERIFY(!caption->isEnabled());
    }
}

void EntryGuiTest::addThroughMainWindowSavesAndEmptiesTheDialog()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    // Shift 2 is the one the saved hours must land under in accounts_dep.h_tabel.
    main.selectShift(2);
    // The clock moves on after the lists were opened, yet the dialog still offers Monday; the main
    // window returns to the clock's day only after the save.
    m_session->clock.day = Today;
    RecordingMessages &messages = m_session->messages;
    onModal([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Заведение новой позиции"));
        // Focus starts on Button3, the worker picker button, so Space or a click opens the worker
        // list straight away.
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QPushButton *>("Button3"));
        QCOMPARE(dialog->findChild<QDateEdit *>("DTimeP")->date(), Monday);
        QCOMPARE(field(dialog, "Edit6")->text(), QStringLiteral("0"));
        // Row 2 in sort order is worker 102; Button4 then opens the operations list, where row 1
        // is assembly.
        chooseInNextList(2);
        dialog->findChild<QPushButton *>("Button3")->click();
        chooseInNextList(1);
        dialog->findChild<QPushButton *>("Button4")->click();
        field(dialog, "Edit3")->setText(QStringLiteral("3"));
        // Six hours on the shown Monday go to column d11, that day of the month, of the row for
        // worker 102 and shift 2.
        field(dialog, "Edit6")->setText(QStringLiteral("6"));
        dialog->findChild<QPushButton *>("Button1")->click();
    });
    main.addRecord();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(records(), 1);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d11 from accounts_dep.h_tabel where w_id = 102 and smena = 2"))
                 .toInt(),
             6);
    // After a save every edit of the dialog is empty, so the next add starts blank.
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"})
        QVERIFY2(field(main.entryDialog(), name)->text().isEmpty(), name);
    // Back in the main window the day is today again.
    QCOMPARE(main.dateEdit()->date(), Today);
    QVERIFY(!main.entryDialog()->isVisible());
}

void EntryGuiTest::changeShowsRecordsOwnBasePriceAndKeepsInputOnDuplicate()
{
    m_session->plant.record(101, m_product, m_assembly, Monday, 1, QStringLiteral("no"), 4, 1, 24, 0, 8);
    m_session->plant.record(101, m_product, m_assembly, Monday, 1, QStringLiteral("no"), 2, 0, 24, 3, 1);
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(1);
    // Index 1 selects the second seeded record, the one with quantity 2 and colour 3.
    main.currentShiftList().setCurrentIndex(1);
    RecordingMessages &messages = m_session->messages;
    QString title;
    QStringList shown;
    onModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"})
            shown << field(dialog, name)->text();
        // Taking the other record's colour makes it a duplicate: refused, input kept.
        field(dialog, "Edit3")->setText(QStringLiteral("9"));
        static_cast<EntryDialog *>(dialog)->submit();
        QVERIFY(dialog->isVisible());
        QCOMPARE(field(dialog, "Edit3")->text(), QStringLiteral("9"));
        dialog->close();
    });
    // Records with colours 0 and 3 of a non-paint operation: the second one is changed to colour 0.
    main.changeRecord();
    QCOMPARE(title, QStringLiteral("Изменение данных о позиции"));
    // Edit7 shows the record's stored price 24 rather than one recomputed from the operation's
    // base 10 in Edit8, and Edit9 is 2 × 24 = 48; the colour edit is blank because the operation
    // is not a paint one.
    QCOMPARE(shown,
             (QStringList{"Антонова А.А.", "КР-1; Сборка; Готовая продукция", "2", "0", "", "1", "24", "10", "48"}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Позиция с такими параметрами уже заведена!")});
    // The sum stays 4 + 2 = 6, so the refused change wrote nothing.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select sum(kol_vo) from accounts_dep.smena")).toInt(), 6);
}

void EntryGuiTest::changeOfARecordDeletedElsewhereKeepsInputForAnAdd()
{
    m_session->plant.record(101, m_product, m_assembly, Monday, 1, QStringLiteral("no"), 4, 1, 24, 0, 8);
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(1);
    RecordingMessages &messages = m_session->messages;
    onModal([&](QWidget *dialog) {
        // The record is deleted behind the open change dialog, so the first submit finds nothing
        // to update.
        m_session->db.exec(QStringLiteral("delete from accounts_dep.smena"));
        field(dialog, "Edit3")->setText(QStringLiteral("7"));
        // That submit reports the record gone, keeps the typed 7 and switches the dialog to
        // adding, which is why its title changes.
        static_cast<EntryDialog *>(dialog)->submit();
        QVERIFY(dialog->isVisible());
        QCOMPARE(field(dialog, "Edit3")->text(), QStringLiteral("7"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Заведение новой позиции"));
        QCOMPARE(records(), 0);
        // The second press adds what was typed as a new record.
        static_cast<EntryDialog *>(dialog)->submit();
        QVERIFY(!dialog->isVisible());
    });
    main.changeRecord();
    QCOMPARE(messages.texts(), QStringList{QString::fromUtf8(GoneEntryMessage)});
    QCOMPARE(records(), 1);
    // The record added by the second submit carries the quantity typed before the first.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select kol_vo from accounts_dep.smena")).toInt(), 7);
}

void EntryGuiTest::largeQuantitiesKeepEveryDigit()
{
    const int id =
        m_session->plant.record(101, m_product, m_assembly, Monday, 1, QStringLiteral("no"), 1, 0, 1.5, 0, 8);
    // A quantity beyond the signed 64-bit range, so any pass through a native integer would lose
    // digits.
    m_session->db.exec(QStringLiteral("update accounts_dep.smena set kol_vo = 12345678901234567890 where id = :id"),
                       {{"id", id}});
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(1);
    const QModelIndex quantity = main.gridModel()->index(0, 6);
    // The locale's group separator is removed so the comparison checks the digits alone.
    QCOMPARE(main.gridModel()->data(quantity).toString().remove(QLocale().groupSeparator()),
             QStringLiteral("12345678901234567890"));
    onModal([](QWidget *dialog) {
        QCOMPARE(field(dialog, "Edit3")->text(), QStringLiteral("12345678901234567890"));
        // Edit9 is the quantity times the price 1.5, exact to the last digit: 12345678901234567890
        // × 1.5 = 18518518351851851835.
        QCOMPARE(field(dialog, "Edit9")->text(), QStringLiteral("18518518351851851835"));
        // Saved without touching anything: the stored quantity stays to the last digit.
        static_cast<EntryDialog *>(dialog)->submit();
    });
    main.changeRecord();
    // Reading the column as text avoids a conversion that could round the number.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select kol_vo::text from accounts_dep.smena")).toString(),
             QStringLiteral("12345678901234567890"));
}

void EntryGuiTest::enterSavesEscapeWritesNothing()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    EntryDialog &dialog = *main.entryDialog();
    // The worker and the operation are picked in the shown dialog, then the quantity typed.
    const auto fill = [](QWidget *shown) {
        chooseInNextList(1);
        shown->findChild<QPushButton *>("Button3")->click();
        chooseInNextList(1);
        shown->findChild<QPushButton *>("Button4")->click();
        QTest::mouseClick(field(shown, "Edit3"), Qt::LeftButton);
        field(shown, "Edit3")->clear();
        type(field(shown, "Edit3"), QStringLiteral("1"));
    };
    dialog.prepareAdd(main.currentShiftList(), Monday, {1, false});
    onModal([&](QWidget *shown) {
        fill(shown);
        QTest::keyClick(field(shown, "Edit3"), Qt::Key_Escape);
    });
    // Escape rejects the dialog: no record is written, yet the typed quantity stays in the edit
    // after exec returns.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(records(), 0);
    QCOMPARE(field(&dialog, "Edit3")->text(), QStringLiteral("1"));

    dialog.prepareAdd(main.currentShiftList(), Monday, {1, false});
    onModal([&](QWidget *shown) {
        fill(shown);
        // Typed after "1", the x never reaches the quantity: the saved value is 12.
        type(field(shown, "Edit3"), QStringLiteral("2x"));
        QTest::keyClick(field(shown, "Edit3"), Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(m_session->db.scalar(QStringLiteral("select kol_vo from accounts_dep.smena")).toInt(), 12);
}

void EntryGuiTest::keyboardOnlyEntryLandsOnTheShownDay()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    QString focusAfterBacktabs;
    onModal([&](QWidget *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        const auto press = [dialog](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(dialog->focusWidget(), key, modifiers);
        };
        const auto typed = [dialog](const char *text) {
            QTest::keyClicks(dialog->focusWidget(), QString::fromLatin1(text));
        };
        // The paint operation, so "Цвет" takes its turn between "Время" and "Дата".
        chooseInNextList(1);
        press(Qt::Key_Space);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Row 0 is the paint operation; Tab moves to the operation button and Space opens its
        // list.
        chooseInNextList(0);
        press(Qt::Key_Tab);
        press(Qt::Key_Space);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The next Tab lands on the quantity edit Edit3.
        press(Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), field(dialog, "Edit3"));
        typed("12");
        press(Qt::Key_Tab);
        // From the quantity, Tab goes to the hours field, then to the colour, then to the date,
        // which is why 8 is stored as hours and 3020 as the colour.
        typed("8");
        press(Qt::Key_Tab);
        typed("3020");
        press(Qt::Key_Tab);
        auto *date = dialog->findChild<QDateEdit *>("DTimeP");
        QCOMPARE(dialog->focusWidget(), date);
        // The arrows walk day, month and year; none of them leaves the field.
        press(Qt::Key_Right);
        QCOMPARE(date->currentSection(), QDateTimeEdit::MonthSection);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(date->currentSection(), QDateTimeEdit::YearSection);
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        QCOMPARE(date->currentSection(), QDateTimeEdit::DaySection);
        QCOMPARE(dialog->focusWidget(), date);
        // Tab leaves the date for the defects edit Edit4.
        press(Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), field(dialog, "Edit4"));
        // Shift+Tab goes back through the date in one step as well.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        // From Edit4 one Backtab reaches the date and a second reaches the colour edit, checked
        // after the dialog closes.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        focusAfterBacktabs = dialog->focusWidget()->objectName();
        press(Qt::Key_Tab);
        // Two Tabs go back through the date to Edit4, where 1 is typed as the defects count before
        // Return saves.
        press(Qt::Key_Tab);
        typed("1");
        press(Qt::Key_Return);
    });
    main.addRecord();
    QCOMPARE(focusAfterBacktabs, QStringLiteral("Edit5"));
    QVERIFY(m_session->messages.shown.isEmpty());
    // Date, quantity, defects, hours and colour are joined in one string so a single compare
    // covers the whole record.
    QCOMPARE(m_session->db
                 .scalar(QStringLiteral("select data || ' ' || kol_vo || ' ' || brak || ' ' || time || ' ' || color "
                                        "from accounts_dep.smena"))
                 .toString(),
             QStringLiteral("2024-03-11 12 1 8 3020"));
    // The saved record shows up in the shift list at once, with the defects count typed last.
    QCOMPARE(main.currentShiftList().recordCount(), 1);
    QCOMPARE(main.currentShiftList().value(QStringLiteral("brak")).toInt(), 1);
}

void EntryGuiTest::emptyGridChangeAndDeleteShowNothing()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    // No record is seeded on shift 3, so its list is empty.
    main.selectShift(3);
    RecordingMessages &messages = m_session->messages;
    bool opened = false;
    // Sets opened if any modal window appears, so the test sees that neither button opened the
    // dialog or a question.
    closeModalIfOpened(opened);
    main.changeRecord();
    main.deleteRecord();
    // Processing pending events lets any posted window show up before the flag is read.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QVERIFY(messages.shown.isEmpty());
}

void EntryGuiTest::deleteAsksFirst()
{
    // A record on shift 4 with 8 hours on the shown Monday.
    m_session->plant.record(101, m_product, m_assembly, Monday, 4, QStringLiteral("no"), 4, 0, 1, 0, 8);
    // Hours for that record's day, d11, and for the next day, d12, so the test can see which day a
    // delete touches.
    m_session->db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d11, d12) "
                                      "values (101, 4, 3, 2024, 8, 5)"));
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(4);
    RecordingMessages &messages = m_session->messages;
    // The first question is answered no and the second yes.
    messages.answers = {false, true};
    main.deleteRecord();
    QCOMPARE(records(), 1);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, QStringLiteral("question"));
    QCOMPARE(messages.shown.first().title, QStringLiteral("Удаление"));
    QCOMPARE(messages.shown.first().text, QStringLiteral("Удалить позицию из списка?"));
    main.deleteRecord();
    QCOMPARE(records(), 0);
    // Deleting takes the record's 8 hours off its own day only: d11 goes from 8 to 0 while d12
    // keeps 5.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d11 || '/' || d12 from accounts_dep.h_tabel")).toString(),
             QStringLiteral("0/5"));
    QVERIFY(main.currentShiftList().isEmpty());
}

void EntryGuiTest::operationsListDeletesAfterQuestion()
{
    TimesheetWindow main(m_session->data, m_session->services);
    RecordingMessages &messages = m_session->messages;
    // The first delete question is declined and the second accepted.
    messages.answers = {false, true};
    onModal([](QWidget *list) {
        auto *operations = static_cast<OperationsWindow *>(list);
        QVERIFY(operations->mode() == ListWindow::Mode::List);
        QCOMPARE(list->findChild<QPushButton *>("Button2")->text(), QStringLiteral("Изменить"));
        operations->findChild<QTableView *>("DBGrid1")->selectRow(0);
        // Row 0 is the paint operation: the first deleteItem is refused, the second removes it,
        // leaving one row.
        operations->deleteItem();
        operations->deleteItem();
        QCOMPARE(operations->dataset().recordCount(), 1);
        list->close();
    });
    main.openOperations();
    QCOMPARE(messages.texts(), (QStringList{"Удалить операцию?", "Удалить операцию?"}));
    // string_agg of the remaining ids yields a single id only if exactly one operation is left,
    // and it must be assembly.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select string_agg(id::text, ',') from accounts_dep.oper")).toInt(),
             m_assembly);
    // The operations dataset is closed again once the list window closes.
    QVERIFY(!m_session->data.operations().isOpen());
}

// QTEST_MAIN builds a QApplication, which the widget tests need.
QTEST_MAIN(EntryGuiTest)
#include "test_entry_gui.moc"
