// The login and the main timesheet window under the offscreen platform.
#include "app/LoginWindow.h"
#include "app/TimesheetWindow.h"
#include "data/DataModule.h"
#include "entries/EntryDialog.h"
#include "hours/HoursSheetWindow.h"
#include "reference/OperationsWindow.h"
#include "reports/ReportLauncher.h"
#include "support/BuildClockStub.h"
#include "support/DatabaseSession.h"
#include "support/Fixture.h"
#include "support/ModalDialogs.h"
#include "support/RecordingMessages.h"
#include "support/ScopedDefaultLocale.h"
#include "ui/DatasetModel.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <cmath>

namespace {

// The colour a person sees at a control's left edge, away from its caption.
QColor shownBackground(QWidget *control)
{
    // Polishing applies the style before grabbing, so the sampled pixel reflects the styled look
    // rather than the default one.
    control->ensurePolished();
    const QImage image = control->grab().toImage();
    // Reads the pixel two columns in from the right edge at half the height.
    return image.pixelColor(image.width() - 2, image.height() / 2);
}

// Reads the font the widget resolves after polishing, so a weight set by the style counts as well.
bool shownBold(QWidget *control)
{
    control->ensurePolished();
    return QFontInfo(control->font()).bold();
}

// Saturday and Monday of the same week; Saturday.addDays(1) is the Sunday between them.
const QDate Saturday(2024, 3, 9);
const QDate Monday(2024, 3, 11);

// Main-window controls whose enabled state the role test checks; expected lists must follow this
// order, because disabledControls keeps it.
const QStringList MainControls{"Button1",      "Button2",      "Button3",      "Button8", "Button4", "RadioButton1",
                               "RadioButton2", "RadioButton3", "RadioButton4", "CBox1",   "DBGrid2", "DateT",
                               "N1",           "N2",           "N3",           "N4",      "N5",      "N6",
                               "N7",           "N8",           "N10",          "N11",     "historyButton"};

// Report-launcher controls checked the same way, and in the same order, as the main window's.
const QStringList LauncherControls{"RadioGroup1", "DTPicker1", "DTPicker2", "Button4", "Button2",
                                   "Button1",     "Button3",   "Button6",   "Button5", "closeMonthButton"};

// Looks each name up as a plain QObject and reads its "enabled" property, so any object with that
// property can be checked, not only widgets.
QStringList disabledControls(QObject &window, const QStringList &names)
{
    QStringList disabled;
    for (const QString &name : names) {
        QObject *control = window.findChild<QObject *>(name);
        // A missing control replaces the whole result with one "missing <name>" entry, so the
        // comparison fails and names the absent control.
        if (!control)
            return {QStringLiteral("missing ") + name};
        if (!control->property("enabled").toBool())
            disabled << name;
    }
    return disabled;
}

}  // namespace

// Drives the timesheet window, its login and its subwindows against a database session that is set
// up anew for each test function.
class TimesheetGuiTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loginDisablesByRole_data();
    void loginDisablesByRole();
    void wrongKeyIsRefusedAndMayRetry();
    void loginCaptionShowsBuildStamp();
    void doubleClickTogglesConfirmation();
    void doubleClickDoesNothingForForemanOrEmptyList();
    void dayOffFollowsWeekday();
    void confirmationColumnColours();
    void shiftButtonsRebindGrid();
    void tabLeavesTheGrid();
    void accountantReadsTheShiftList();
    void windowsFitASmallScreen();
    void figuresReadAlikeInGridAndLists();
    void reportLauncherOpensOnPreviousMonth();

private:
    void addRecords(const QDate &day, const QStringList &marks);
    void openLists(TimesheetWindow &main, const QDate &day);

    // Created in init before every test and destroyed in cleanup after it, so no test sees
    // another's records.
    std::unique_ptr<DatabaseSession> m_session;
};

void TimesheetGuiTest::init()
{
    START_DATABASE_SESSION(m_session);
}

void TimesheetGuiTest::cleanup()
{
    // Dropping the session after each test keeps the next one from starting on this test's data.
    m_session.reset();
}

void TimesheetGuiTest::addRecords(const QDate &day, const QStringList &marks)
{
    // Every record shares product "КР-10" and one "Сборка" operation priced 1.5.
    const int product = m_session->plant.product(QStringLiteral("КР-10"));
    const int operation =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
    // Worker codes start at 500, one per mark, so marks {"no", "да"} give workers 500 and 501,
    // each with one record in shift 1 on the given day.
    for (int i = 0; i < marks.size(); ++i) {
        const QString code = QString::number(500 + i);
        m_session->plant.person(code, QStringLiteral("Рабочий %1").arg(i));
        m_session->plant.record(code.toInt(), product, operation, day, 1, marks.at(i));
    }
}

void TimesheetGuiTest::openLists(TimesheetWindow &main, const QDate &day)
{
    // Sets the "ok" parameter of all four shift lists to "ta" before the window shows the day.
    for (int shift = 1; shift <= 4; ++shift)
        m_session->data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    // The window takes "today" from the test clock, so showToday opens the lists for the given
    // day.
    m_session->clock.day = day;
    main.showToday();
}

void TimesheetGuiTest::loginDisablesByRole_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("launcherDisabled");
    // Expected item index of the launcher's kind choice once the role is applied.
    QTest::addColumn<int>("kind");
    // The workers item stays off for everyone; "Изделия" is the administrator's.
    const QStringList design{"N1"};
    // Neither closes months nor reads the history of changes.
    const QStringList onlyProductDetail{"Button4", "Button2", "Button1", "Button6", "closeMonthButton"};
    // The accountant's key carries spaces on both sides and must still be accepted.
    QTest::newRow("accountant") << " kovrin "
                                << QStringList{"Button1",      "Button2",      "Button3",      "Button8",
                                               "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                               "CBox1",        "DateT",        "N1",           "N2",
                                               "N3",           "N11"}
                                << QStringList{} << 0;
    QTest::newRow("foreman") << "dravelo"
                             << QStringList{"Button2", "Button3", "N1", "N2", "N3", "N11", "historyButton"}
                             << onlyProductDetail << 0;
    // Only the warehouse role also loses the launcher's RadioGroup1, and its kind choice moves to
    // item 1.
    QTest::newRow("warehouse") << "vimro"
                               << QStringList{"Button1", "Button2", "Button3", "N1", "N2", "N3", "N11", "historyButton"}
                               << (QStringList{"RadioGroup1"} + onlyProductDetail) << 1;
    QTest::newRow("administrator") << "6184" << design << QStringList{} << 0;
    // Administrator keys of four and of eight digits both log in with the same restrictions.
    QTest::newRow("administrator long key") << "61370425" << design << QStringList{} << 0;
}

void TimesheetGuiTest::loginDisablesByRole()
{
    QFETCH(QString, key);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, launcherDisabled);
    TimesheetWindow main(m_session->data, m_session->services);
    m_session->clock.day = Monday;
    // Taken before login, so the test can check the launcher's controls after the role is applied.
    ReportLauncher &launcher = *main.reportLauncher();
    main.openLogin();
    LoginWindow &login = *main.login();
    login.keyEdit()->setText(key);

    QStringList seen;
    bool shownModally = false;
    // The checks run in the modal callback, while the main window is up and the login window is
    // hidden; closing main ends the modal display.
    onModal([&](QWidget *modal) {
        shownModally = modal == &main && main.isVisible() && !login.isVisible();
        seen = disabledControls(main, MainControls);
        main.close();
    });
    RecordingMessages &messages = m_session->messages;
    login.logIn();
    QVERIFY(shownModally);
    QCOMPARE(seen, disabled);
    // The launcher keeps its role-dependent state after the main window closes, so it is checked
    // here rather than in the callback.
    QCOMPARE(disabledControls(launcher, LauncherControls), launcherDisabled);
    QTEST(launcher.kindChoice()->itemIndex(), "kind");
    // roleForKey maps the key as typed, spaces included, to the role the window chose.
    QCOMPARE(main.role(), roleForKey(key));
    // The server records the role with every change made from here on.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select current_setting('piecework.role')")).toString(),
             roleName(main.role()));
    // A successful login selects shift 1, whereas a fresh window reports shift 0.
    QCOMPARE(main.currentShift(), 1);
    // Login itself leaves shift list 4's "ok" parameter at "ta"; this test never calls openLists.
    QCOMPARE(m_session->data.shiftList(4).param(QStringLiteral("ok")).toString(), QStringLiteral("ta"));
    // A successful login shows no message at all.
    QVERIFY(messages.shown.isEmpty());
}

void TimesheetGuiTest::wrongKeyIsRefusedAndMayRetry()
{
    TimesheetWindow main(m_session->data, m_session->services);
    m_session->clock.day = Monday;
    main.openLogin();
    LoginWindow &login = *main.login();
    RecordingMessages &messages = m_session->messages;
    // A key that differs only in case and an empty key are both refused; each refusal shows one
    // message and leaves the main window hidden.
    for (const QString &wrong : {QStringLiteral("Kovrin"), QString()}) {
        login.keyEdit()->setText(wrong);
        login.logIn();
        QVERIFY(!main.isVisible());
    }
    QCOMPARE(messages.texts(), (QStringList{"Введены неверные данные.", "Введены неверные данные."}));
    QCOMPARE(messages.shown.first().title, QStringLiteral("Ошибка"));
    // The key field is emptied after a refusal, so the user types the next key from scratch.
    QCOMPARE(login.keyEdit()->text(), QString());

    // The same login window accepts a valid key after two refusals.
    login.keyEdit()->setText(QStringLiteral("vimro"));
    bool shown = false;
    onModal([&](QWidget *modal) {
        shown = modal == &main && main.isVisible();
        main.close();
    });
    login.logIn();
    QVERIFY(shown);
    // The successful login adds no message to the two refusals.
    QCOMPARE(messages.shown.size(), 2);
}

void TimesheetGuiTest::loginCaptionShowsBuildStamp()
{
    // The build clock stub reads testBuildStamp; the caption joins its two numbers with a dot.
    testBuildStamp = BuildStamp{20211206, 59391};
    TimesheetWindow main(m_session->data, m_session->services);
    RecordingMessages &messages = m_session->messages;
    main.openLogin();
    LoginWindow &login = *main.login();
    QCOMPARE(login.windowTitle(), QStringLiteral("Авторизация (build: 20211206.59391)"));
    // The whole caption shows, beside the title bar's icon and buttons.
    const QFontMetrics caption(QApplication::font("QMdiSubWindowTitleBar"));
    // Leaves 120 pixels, beyond the text width in the MDI title bar font, for the icon and the
    // title bar buttons.
    QVERIFY(login.sizeHint().width() >= caption.horizontalAdvance(login.windowTitle()) + 120);
    QVERIFY(messages.shown.isEmpty());
    // With the stored version date equal to the build's, the test expects no message and an idle
    // exit timer.
    QVERIFY(!login.exitTimer()->isActive());
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d from accounts_dep.ver")).toInt(), 20211206);
}

void TimesheetGuiTest::doubleClickTogglesConfirmation()
{
    // Row 0 starts at "no", row 1 at "да".
    addRecords(Monday, {QStringLiteral("no"), QStringLiteral("да")});
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.applyRole(Role::Administrator);
    main.selectShift(1);
    // markOf reads the row's id from the shift list, then the stored mark from the database, so it
    // checks what was written rather than what is displayed.
    const auto markOf = [this](int row) {
        const int id = m_session->data.shiftList(1).value(row, QStringLiteral("id")).toInt();
        return m_session->db.scalar(QStringLiteral("select ok from accounts_dep.smena where id = :id"), {{"id", id}})
            .toString();
    };

    m_session->data.shiftList(1).setCurrentIndex(0);
    // Toggling turns "no" into "ok" and back, and the current row survives the refresh.
    main.toggleConfirmation();
    QCOMPARE(markOf(0), QStringLiteral("ok"));
    QCOMPARE(m_session->data.shiftList(1).currentIndex(), 0);
    main.toggleConfirmation();
    QCOMPARE(markOf(0), QStringLiteral("no"));

    m_session->data.shiftList(1).setCurrentIndex(1);
    // A mark other than "no", here "да", is turned into "no", not into "ok".
    main.toggleConfirmation();
    QCOMPARE(markOf(1), QStringLiteral("no"));
    QCOMPARE(m_session->data.shiftList(1).currentIndex(), 1);
}

void TimesheetGuiTest::doubleClickDoesNothingForForemanOrEmptyList()
{
    addRecords(Monday, {QStringLiteral("no")});
    // Neither role may toggle, so the single record keeps "no" through both windows.
    for (const Role role : {Role::Foreman, Role::Accountant}) {
        TimesheetWindow main(m_session->data, m_session->services);
        openLists(main, Monday);
        main.applyRole(role);
        main.selectShift(1);
        main.toggleConfirmation();
        QCOMPARE(m_session->db.scalar(QStringLiteral("select ok from accounts_dep.smena")).toString(),
                 QStringLiteral("no"));
    }

    // Before any shift is chosen, shift 0 counts as shift 1.
    TimesheetWindow warehouse(m_session->data, m_session->services);
    // This window never calls openLists; it acts on the shift list that the earlier windows opened
    // through the shared data module.
    warehouse.applyRole(Role::Warehouse);
    QCOMPARE(warehouse.currentShift(), 0);
    QCOMPARE(&warehouse.currentShiftList(), &m_session->data.shiftList(1));
    // With currentShift still 0, the toggle works on shift list 1 and confirms the single record.
    warehouse.toggleConfirmation();
    QCOMPARE(m_session->db.scalar(QStringLiteral("select ok from accounts_dep.smena")).toString(),
             QStringLiteral("ok"));
    // Shift 2 has no records.
    warehouse.selectShift(2);
    // Toggling on an empty list neither changes any record nor fails.
    warehouse.toggleConfirmation();
    QCOMPARE(m_session->db.scalar(QStringLiteral("select ok from accounts_dep.smena")).toString(),
             QStringLiteral("ok"));
}

void TimesheetGuiTest::dayOffFollowsWeekday()
{
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Saturday);
    QCOMPARE(main.dateEdit()->date(), Saturday);
    QVERIFY(main.dayOffBox()->isChecked());
    QVERIFY(shownBold(main.dayOffBox()));
    // A day off shows as a bold, red-backed box.
    QCOMPARE(shownBackground(main.dayOffBox()), QColor(255, 0, 0));

    // Activation on a weekday leaves the box as it was; choosing the weekday clears it.
    openLists(main, Monday);
    // showToday on a weekday does not clear the box, so it stays checked from Saturday.
    QVERIFY(main.dayOffBox()->isChecked());
    main.dateEdit()->setDate(Monday);
    // showChosenDate reads the date edit and recomputes the box from the weekday.
    main.showChosenDate();
    QVERIFY(!main.dayOffBox()->isChecked());
    QVERIFY(!shownBold(main.dayOffBox()));
    QVERIFY(shownBackground(main.dayOffBox()) != QColor(255, 0, 0));

    main.dateEdit()->setDate(Saturday.addDays(1));
    // Return in the date edit applies the date as well: for the Sunday the box checks again, and
    // shift list 3's "data" parameter takes that day.
    QTest::keyClick(main.dateEdit(), Qt::Key_Return);
    QVERIFY(main.dayOffBox()->isChecked());
    QCOMPARE(m_session->data.shiftList(3).param(QStringLiteral("data")).toDate(), Saturday.addDays(1));
}

void TimesheetGuiTest::confirmationColumnColours()
{
    addRecords(Monday, {QStringLiteral("no"), QStringLiteral("ok"), QStringLiteral("да")});
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(1);
    DatasetModel *model = main.gridModel();
    int okColumn = -1;
    // The column is found by its "OK" header rather than its position; if several match, the last
    // one wins.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("OK"))
            okColumn = c;
    }
    QVERIFY(okColumn >= 0);
    QHash<QString, QColor> colours;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex cell = model->index(r, okColumn);
        QVERIFY(model->data(cell, Qt::FontRole).value<QFont>().bold());
        // Keyed by the mark text, so the three records yield one colour per distinct mark.
        colours.insert(model->data(cell).toString(), model->data(cell, Qt::ForegroundRole).value<QColor>());
    }
    QCOMPARE(colours.value(QStringLiteral("no")), QColor(255, 0, 0));
    QCOMPARE(colours.value(QStringLiteral("ok")), QColor(0, 128, 0));
    // Only "no" is red; "ok" and "да" both show green.
    QCOMPARE(colours.value(QStringLiteral("да")), QColor(0, 128, 0));
}

void TimesheetGuiTest::reportLauncherOpensOnPreviousMonth()
{
    TimesheetWindow main(m_session->data, m_session->services);
    ReportLauncher &launcher = *main.reportLauncher();
    // For the test's mid-January day, the launcher is expected to open on December 1 of the
    // previous year through January 1.
    openLists(main, QDate(2025, 1, 15));
    RecordingMessages &messages = m_session->messages;
    QDate from;
    QDate to;
    // The period is read from the callback while the launcher is open modally; closing the
    // launcher lets openReports return.
    onModal([&](QWidget *modal) {
        QVERIFY(modal == &launcher);
        from = launcher.periodStart();
        to = launcher.periodEnd();
        launcher.close();
    });
    main.openReports();
    QCOMPARE(from, QDate(2024, 12, 1));
    QCOMPARE(to, QDate(2025, 1, 1));
    // Opening reports leaves the main window's date untouched.
    QCOMPARE(main.dateEdit()->date(), QDate(2025, 1, 15));
    QVERIFY(messages.shown.isEmpty());
}

void TimesheetGuiTest::shiftButtonsRebindGrid()
{
    TimesheetWindow main(m_session->data, m_session->services);
    auto *overtime = main.findChild<QRadioButton *>(QStringLiteral("RadioButton4"));
    auto *first = main.findChild<QRadioButton *>(QStringLiteral("RadioButton1"));
    // A fresh window reports shift 0, yet the first shift button already shows bold.
    QVERIFY(shownBold(first));
    QCOMPARE(main.currentShift(), 0);
    overtime->click();
    QCOMPARE(main.currentShift(), 4);
    // Clicking the button switches the grid's dataset to the matching shift list.
    QCOMPARE(main.gridModel()->dataset(), &m_session->data.shiftList(4));
    QVERIFY(shownBold(overtime));
    // The selected shift button turns bold on green, and the one before it loses both.
    QCOMPARE(shownBackground(overtime), QColor(0, 128, 0));
    QVERIFY(!shownBold(first));
    QVERIFY(shownBackground(first) != QColor(0, 128, 0));
}

void TimesheetGuiTest::tabLeavesTheGrid()
{
    addRecords(Monday, {QStringLiteral("no"), QStringLiteral("no")});
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(1);
    main.show();
    // Keyboard focus moves only within an active window, so the test waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.grid()->setFocus();
    m_session->data.shiftList(1).setCurrentIndex(0);
    // Tab leaves the grid instead of moving to the next cell, and the current record does not
    // change.
    QTest::keyClick(main.grid(), Qt::Key_Tab);
    QVERIFY(!main.grid()->hasFocus());
    QCOMPARE(m_session->data.shiftList(1).currentIndex(), 0);
    // Shift+Backtab from whatever took focus returns focus to the grid, again keeping row 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(main.grid()->hasFocus());
    QCOMPARE(m_session->data.shiftList(1).currentIndex(), 0);
}

void TimesheetGuiTest::accountantReadsTheShiftList()
{
    addRecords(Monday, {QStringLiteral("no"), QStringLiteral("ok")});
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.applyRole(Role::Accountant);
    main.selectShift(1);
    QTableView *grid = main.grid();
    // The accountant only reads, yet the grid must stay enabled.
    QVERIFY(grid->isEnabled());
    // Relative luminance contrast, as accessibility guidelines reckon it.
    const auto contrast = [](const QColor &a, const QColor &b) {
        const auto luminance = [](const QColor &c) {
            // sRGB channel linearisation: at or below 0.03928 the value is divided by 12.92, above
            // it ((v+0.055)/1.055)^2.4; white against black gives (1+0.05)/(0+0.05) = 21.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double lighter = std::max(luminance(a), luminance(b));
        const double darker = std::min(luminance(a), luminance(b));
        return (lighter + 0.05) / (darker + 0.05);
    };
    // Uses the palette group that matches the grid's state, so the contrast checked is the one
    // shown.
    const QPalette::ColorGroup shown = grid->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette palette = grid->palette();
    // 4.5:1 is the least ratio the check accepts for text against its background.
    QVERIFY(contrast(palette.color(shown, QPalette::Text), palette.color(shown, QPalette::Base)) >= 4.5);
    // The confirmation marks keep their colours.
    QStringList marks;
    // In this grid the OK column is second from last.
    const int okColumn = main.gridModel()->columnCount() - 2;
    for (int row = 0; row < 2; ++row)
        marks << main.gridModel()->data(main.gridModel()->index(row, okColumn), Qt::ForegroundRole).value<QColor>().name();
    marks.sort();
    // Colour names sort with green first, so one green and one red mark are expected.
    QCOMPARE(marks, (QStringList{"#008000", "#ff0000"}));
}

void TimesheetGuiTest::windowsFitASmallScreen()
{
    TimesheetWindow main(m_session->data, m_session->services);
    // A 1280×800 screen, less a title bar and a panel.
    const QSize room(1280, 740);
    const QList<QWidget *> windows{&main, main.entryDialog(), main.hoursSheet(), main.reportLauncher()};
    for (QWidget *window : windows) {
        window->ensurePolished();
        window->layout()->activate();
        // The smallest size the window can take is the larger of its explicit minimum and its
        // layout's minimum hint.
        const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
        QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
                 qPrintable(window->objectName()));
    }
    // The windows with grids may be resized; the grid takes the room.
    for (QWidget *window : {static_cast<QWidget *>(&main), static_cast<QWidget *>(main.hoursSheet())})
        QVERIFY2(window->maximumWidth() > room.width(), qPrintable(window->objectName()));
}

void TimesheetGuiTest::figuresReadAlikeInGridAndLists()
{
    const ScopedDefaultLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
    const int product = m_session->plant.product(QStringLiteral("КР-10"));
    const int operation =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {2.9513});
    m_session->plant.person(QStringLiteral("500"), QStringLiteral("Рабочий"));
    // Quantity 1000 at 2.9513 gives an amount of 2951.3.
    m_session->plant.record(500, product, operation, Monday, 1, QStringLiteral("no"), 1000, 0, 2.9513);
    TimesheetWindow main(m_session->data, m_session->services);
    openLists(main, Monday);
    main.selectShift(1);
    // The amount as the reports print it: decimal comma, no groups of thousands.
    QCOMPARE(main.gridModel()->data(main.gridModel()->index(0, 8)).toString(), QStringLiteral("2951,30"));
    QCOMPARE(main.gridModel()->data(main.gridModel()->index(0, 6)).toString(), QStringLiteral("1000"));

    // The operations list shows its price the same way, right-aligned like every amount.
    main.operationsList()->openList();
    const QAbstractItemModel *operations =
        main.operationsList()->findChild<QTableView *>(QStringLiteral("DBGrid1"))->model();
    const QModelIndex price = operations->index(0, 2);
    // Column 2 of DBGrid1 holds the price, which keeps all four decimals: "2,9513".
    QCOMPARE(operations->data(price).toString(), QStringLiteral("2,9513"));
    QVERIFY(Qt::Alignment(operations->data(price, Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    main.operationsList()->closeList();
}

QTEST_MAIN(TimesheetGuiTest)
#include "test_timesheet_gui.moc"
