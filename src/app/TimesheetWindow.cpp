/*
 * Builds the main timesheet dialog and runs the session around it. start connects to the database
 * and shows the login window, and an accepted key reaches enterAs, which applies the role's
 * restrictions and runs this dialog modally until it closes. The top row picks one of four shift
 * buttons and the day. loadShiftLists puts the day into each shift list and reopens them together,
 * and the grid's model shows whichever list the chosen shift names. Record actions work on the
 * current shift list, and child windows run through showChild, which reloads today's records
 * afterwards. A timer repeats the version check every thirty seconds.
 */
#include "app/TimesheetWindow.h"

#include "app/ImportWindow.h"
#include "app/LoginWindow.h"
#include "app/ProgramEnd.h"
#include "app/Roles.h"
#include "app/TimesheetGrid.h"
#include "app/VersionGate.h"
#include "data/Clock.h"
#include "data/ClosedMonth.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Domain.h"
#include "entries/EntryDialog.h"
#include "entries/EntryStore.h"
#include "hours/HoursSheetWindow.h"
#include "months/CloseMonthDialog.h"
#include "months/HistoryWindow.h"
#include "months/MonthsStore.h"
#include "reference/OperationTypesWindow.h"
#include "reference/OperationsWindow.h"
#include "reference/ProductsWindow.h"
#include "reference/WorkersWindow.h"
#include "reports/ReportLauncher.h"
#include "services/Services.h"
#include "ui/BusyCursor.h"
#include "ui/DatasetGrid.h"
#include "ui/DatePicker.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/RadioGroup.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds, as QTimer::setInterval takes them: 30000 is thirty seconds between version checks.
constexpr int VersionCheckInterval = 30000;

// Qt numbers Monday 1 through Sunday 7, and only 6 and 7 count here, so a weekday is never treated
// as a weekend.
bool isWeekend(const QDate &day)
{
    return day.dayOfWeek() == Qt::Saturday || day.dayOfWeek() == Qt::Sunday;
}

// Marked: coloured background and bold caption; unmarked: the button face and regular caption.
void markControl(QWidget *control, bool marked, const QColor &markColor)
{
    // An empty style sheet removes the earlier one, so the same call both sets and clears the
    // mark. QColor::name gives the #rrggbb form that the style sheet reads.
    control->setStyleSheet(marked ? QStringLiteral("background-color: %1; font-weight: bold;").arg(markColor.name())
                                  : QString());
}

// What each role may not use, by control name, in the main window and in the report launcher.
struct Restriction
{
    // The role the two name lists apply to. A role with no entry in the table, such as the
    // administrator, loses nothing.
    Role role;
    // objectNames looked up among this window's descendants, menu actions included.
    QStringList mainWindow;
    // objectNames looked up among the report launcher's descendants.
    QStringList reportLauncher;
};

// Built on the first call as a function-local static, so the table outlives every window that
// reads it.
const QVector<Restriction> &restrictions()
{
    static const QVector<Restriction> table{
        {Role::Accountant,
         {"Button1", "Button2", "Button3", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "CBox1",
          "Button8", "N2", "N11", "DateT"},
         {}},
        {Role::Foreman,
         {"Button2", "Button3", "N2", "N11", "historyButton", "historyAction"},
         {"Button1", "Button2", "Button4", "Button6", "closeMonthButton"}},
        {Role::Warehouse,
         {"Button1", "Button2", "Button3", "N2", "N11", "historyButton", "historyAction"},
         {"Button1", "Button2", "Button6", "Button4", "closeMonthButton"}},
    };
    return table;
}

// Goes through the enabled property rather than a typed call, so one name list can hold both
// widgets and QActions. findChild searches recursively, and a name with no match is skipped
// silently.
void disableByName(QObject &window, const QString &name)
{
    if (auto *control = window.findChild<QObject *>(name))
        control->setProperty("enabled", false);
}

}  // namespace

TimesheetWindow::TimesheetWindow(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Табель"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The layout comes first because every build step below reaches it through layout().
    new QVBoxLayout(this);
    m_workersList = new WorkersWindow(m_data, m_services, this);
    m_productsList = new ProductsWindow(m_data, m_services, this);
    m_operationTypesList = new OperationTypesWindow(m_data, m_services, this);
    // List windows are created before the windows that take references to them: OperationsWindow
    // needs products and operation types, and EntryDialog needs workers and operations.
    m_operationsList = new OperationsWindow(m_data, m_services, *m_productsList, *m_operationTypesList, this);
    m_entry = new EntryDialog(m_data, m_services, *m_workersList, *m_operationsList, this);
    m_reportLauncher = new ReportLauncher(m_data, m_services, this);
    m_hoursSheet = new HoursSheetWindow(m_data, m_services, this);
    // The close-month button lives in the report launcher, but its handler is this window's
    // closeMonth.
    connect(m_reportLauncher->closeMonthButton(), &QPushButton::clicked, this,
            reporting(m_services.messages, this, &TimesheetWindow::closeMonth));
    // The menu bar is set as the layout's menu bar, and the top row, grid and buttons are appended
    // in this order, which is also their top-to-bottom order on screen.
    buildMenu();
    buildTopRow();
    buildGrid();
    buildButtons();
    resizeWithinScreen(this, QSize(1300, 640));
    // Shift 1 is shown from the start; the login then makes it the current shift.
    m_shiftButtons[0]->setChecked(true);
    // Checking the first button has already run selectShift(1) through its toggled signal, which
    // bound the grid to shift 1 and set this to 1. Resetting it to 0 leaves the shift unset until
    // enterAs makes it 1.
    m_currentShift = 0;

    m_versionTimer = new QTimer(this);
    m_versionTimer->setObjectName(QStringLiteral("Timer1"));
    m_versionTimer->setInterval(VersionCheckInterval);
    // Nobody asked for this check: while the server is away it stays silent, and the user
    // hears of it from the next thing they do.
    connect(m_versionTimer, &QTimer::timeout, this, [this] {
        try {
            // The timer runs from construction, before any login, so the check also covers the
            // time the login window is open. checkVersion ends the program when a newer build has
            // written its stamp.
            checkVersion();
        } catch (const DatabaseError &error) {
            // Only a lost connection is kept quiet. Any other database error is shown as it would
            // be after a user action.
            if (!error.isConnectionLost())
                m_services.messages.error(QStringLiteral("Ошибка базы данных"), error.text());
        }
    });
    m_versionTimer->start();
}

TimesheetWindow::~TimesheetWindow() = default;

void TimesheetWindow::buildMenu()
{
    auto *bar = new QMenuBar(this);
    layout()->setMenuBar(bar);

    QMenu *references = bar->addMenu(QStringLiteral("Справочники"));
    // The name sits on the menu's own action, so disabling N2 greys out the whole Справочники
    // menu.
    references->menuAction()->setObjectName(QStringLiteral("N2"));
    // Every item gets an objectName so that the restriction table and applyRole can find it by
    // name. The last argument is the item's starting enabled state.
    const auto addItem = [](QMenu *menu, const char *name, const QString &caption, bool enabled) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setEnabled(enabled);
        return item;
    };
    // Workers and products start disabled. applyRole later sets the products item, N3, according
    // to the role.
    QAction *workers = addItem(references, "N1", QStringLiteral("Рабочие"), false);
    connect(workers, &QAction::triggered, this, reporting(m_services.messages, this, &TimesheetWindow::openWorkers));
    QAction *products = addItem(references, "N3", QStringLiteral("Изделия"), false);
    connect(products, &QAction::triggered, this, reporting(m_services.messages, this, &TimesheetWindow::openProducts));
    QAction *types = addItem(references, "N6", QStringLiteral("Операции"), true);
    connect(types, &QAction::triggered, this,
            reporting(m_services.messages, this, &TimesheetWindow::openOperationTypes));
    QAction *operations = addItem(references, "N4", QStringLiteral("Цены"), true);
    connect(operations, &QAction::triggered, this,
            reporting(m_services.messages, this, &TimesheetWindow::openOperations));
    addItem(references, "N8", QStringLiteral("Внеурочное"), true);

    QAction *hours = bar->addAction(QStringLiteral("Табель по времени"));
    hours->setObjectName(QStringLiteral("N11"));
    connect(hours, &QAction::triggered, this, reporting(m_services.messages, this, &TimesheetWindow::openHoursSheet));

    QMenu *reports = bar->addMenu(QStringLiteral("Отчеты"));
    reports->menuAction()->setObjectName(QStringLiteral("N7"));
    QAction *launcher = addItem(reports, "N10", QStringLiteral("Сводные отчеты"), true);
    connect(launcher, &QAction::triggered, this, &TimesheetWindow::openReports);

    QAction *quit = bar->addAction(QStringLiteral("Выход"));
    quit->setObjectName(QStringLiteral("N5"));
    // Closing ends the exec call in enterAs, which then closes the login window.
    connect(quit, &QAction::triggered, this, &QDialog::close);

    QAction *import = bar->addAction(QStringLiteral("Импорт"));
    import->setObjectName(QStringLiteral("N12"));
    import->setVisible(false);
    connect(import, &QAction::triggered, this, reporting(m_services.messages, this, &TimesheetWindow::openImport));
}

void TimesheetWindow::buildTopRow()
{
    auto *row = new QHBoxLayout;
    const QStringList captions{QStringLiteral("Смена №1"), QStringLiteral("Смена №2"), QStringLiteral("Смена №3"),
                               QStringLiteral("Переработка")};
    // Buttons 1 to 4 map to shifts 1 to 4, the fourth being overtime. Only the button that is
    // switched on reacts, so one change of choice calls selectShift once rather than also for the
    // button losing its check.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(captions.at(i), this);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        const int shift = i + 1;
        connect(button, &QRadioButton::toggled, this, [this, shift](bool on) {
            if (on)
                selectShift(shift);
        });
        m_shiftButtons[i] = button;
        row->addWidget(button);
    }
    row->addSpacing(24);

    // The event filter lets eventFilter turn Return or Enter in the date field into
    // showChosenDate.
    m_dateT = newDatePicker("DateT", this);
    m_dateT->setAccessibleName(QStringLiteral("Дата"));
    m_dateT->installEventFilter(this);
    // A day picked in the calendar takes effect when the drop-down closes.
    connect(m_dateT->calendarWidget(), &QCalendarWidget::clicked, this, [this] {
        // A zero-delay singleShot defers the reload to the next pass of the event loop, so the
        // date field has taken the clicked day before showChosenDate reads it.
        QTimer::singleShot(0, this, reporting(m_services.messages, this, &TimesheetWindow::showChosenDate));
    });
    connect(m_dateT->calendarWidget(), &QCalendarWidget::activated, this, [this] {
        QTimer::singleShot(0, this, reporting(m_services.messages, this, &TimesheetWindow::showChosenDate));
    });
    row->addWidget(m_dateT);

    m_dayOff = new QCheckBox(QStringLiteral("Выходной"), this);
    m_dayOff->setObjectName(QStringLiteral("CBox1"));
    connect(m_dayOff, &QCheckBox::toggled, this, &TimesheetWindow::markDayOff);
    row->addWidget(m_dayOff);
    row->addStretch();
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    // Called directly because toggled has not fired yet. This brings the box's look in line with
    // its unchecked start.
    markDayOff();
}

void TimesheetWindow::buildGrid()
{
    m_model = new DatasetModel(timesheetColumns(m_services.clock), this);
    m_grid = newDatasetGrid("DBGrid2", m_model, this, 64);
    m_grid->setAccessibleName(QStringLiteral("Записи смены"));
    // Rows are the font height plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Moving the grid's current row moves the dataset's current record, and showCurrentRow does
    // the reverse, so the two stay in step both ways.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { followGridRow(current.row()); });
    connect(m_grid, &QTableView::doubleClicked, this,
            reporting(m_services.messages, this, &TimesheetWindow::toggleConfirmation));
    // A model reset, for example after the dataset is reread, clears the view's selection. This
    // puts the selection back on the dataset's current record.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (Dataset *list = m_model->dataset())
            showCurrentRow(*list);
    });
    auto *history = new QAction(QStringLiteral("История"), m_grid);
    history->setObjectName(QStringLiteral("historyAction"));
    history->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    // With WindowShortcut, Ctrl+H works wherever focus is in this window, not only in the grid.
    // ActionsContextMenu also lists the action in the grid's right-click menu.
    history->setShortcutContext(Qt::WindowShortcut);
    connect(history, &QAction::triggered, this, reporting(m_services.messages, this, &TimesheetWindow::showHistory));
    m_grid->addAction(history);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_closedMonth = new QLabel(this);
    m_closedMonth->setObjectName(QStringLiteral("closedMonthLine"));
    m_closedMonth->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_closedMonth->setWordWrap(true);
    m_closedMonth->hide();
    // The closed-month label sits above the grid. The grid takes stretch 1, so it alone grows with
    // the window.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_closedMonth);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
}

void TimesheetWindow::buildButtons()
{
    auto *row = new QHBoxLayout;
    const auto addButton = [this, row](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // Enter in the date picker must not press a button.
        button->setAutoDefault(false);
        row->addWidget(button);
        return button;
    };
    // Button1 to Button3, historyButton and Button8 are the names the restriction table disables
    // for some roles.
    connect(addButton("Button1", QStringLiteral("Добавить")), &QPushButton::clicked, this,
            reporting(m_services.messages, this, &TimesheetWindow::addRecord));
    connect(addButton("Button2", QStringLiteral("Изменить")), &QPushButton::clicked, this,
            reporting(m_services.messages, this, &TimesheetWindow::changeRecord));
    connect(addButton("Button3", QStringLiteral("Удалить")), &QPushButton::clicked, this,
            reporting(m_services.messages, this, &TimesheetWindow::deleteRecord));
    QPushButton *history = addButton("historyButton", QStringLiteral("История"));
    history->setToolTip(QStringLiteral("Изменения выбранной записи (Ctrl+H)"));
    connect(history, &QPushButton::clicked, this, reporting(m_services.messages, this, &TimesheetWindow::showHistory));
    row->addStretch();
    QPushButton *refresh = addButton("Button8", QStringLiteral("Обновить"));
    connect(refresh, &QPushButton::clicked, this, reporting(m_services.messages, this, &TimesheetWindow::refreshLists));
    QPushButton *quit = addButton("Button4", QStringLiteral("Выход"));
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

bool TimesheetWindow::start(const QStringList &arguments)
{
    // QStringList::value gives an empty string for a missing argument, so a short command line
    // still reaches connectForLogin.
    m_database = arguments.value(0);
    m_server = arguments.value(1);
    try {
        m_loginPath = connectForLogin(m_data, m_database, m_server);
        m_sharedAccountNotice = m_loginPath == LoginPath::SharedAccount;
        openLogin();
        // Closing the login window, by "Отмена", Escape, the title bar or after the hand-over,
        // ends the program.
        connect(m_login.get(), &QDialog::finished, this, &requestProgramEnd);
        return true;
    } catch (const DatabaseError &) {
        m_services.messages.error(QStringLiteral("Ошибка!"), QStringLiteral("Подключение к БД отсутсвует!!!"));
        requestProgramEnd();
        close();
        return false;
    }
}

void TimesheetWindow::openLogin()
{
    // The login window has no parent and is owned by m_login. It can stay alive while this window
    // is hidden and is destroyed with this window.
    m_login = std::make_unique<LoginWindow>(m_services.messages);
    connect(m_login.get(), &LoginWindow::loggedIn, this, &TimesheetWindow::enterAs);
    m_login->setKeyCheck([this](const QString &typed) { return roleOfKey(typed); });
    m_login->show();
    // The version check runs right after the login window appears, so an outdated build can start
    // that window's exit timer. checkVersion also fills m_build, which the next line puts in the
    // caption, so this order matters.
    reportingDatabaseErrors(m_services.messages, [this] { checkVersion(); });
    m_login->showBuildStamp(m_build);
}

// With role accounts the server judges the key through a login. Otherwise roleForKey decides
// without them.
Role TimesheetWindow::roleOfKey(const QString &typed)
{
    if (m_loginPath == LoginPath::RoleAccounts)
        return logInThroughAccounts(m_data, m_database, m_server, typed);
    return roleForKey(typed);
}

void TimesheetWindow::enterAs(Role role)
{
    // Shift 1 becomes current here because the constructor left this at 0, even though its radio
    // button already shows shift 1.
    m_currentShift = 1;
    // Every shift list gets the same ok parameter before showEvent's first load reads them.
    for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
        m_data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    applyRole(role);
    // The login window is hidden, not closed. Closing would emit finished, which start connected
    // to ending the program.
    m_login->hide();
    if (m_sharedAccountNotice && role == Role::Administrator) {
        m_sharedAccountNotice = false;
        m_services.messages.information(
            QStringLiteral("Общая учётная запись"),
            QStringLiteral("База данных ещё работает под общей учётной записью: сервер даёт каждой рабочей "
                           "станции одни и те же права, какой бы ключ ни был введён. Чтобы у каждой роли была "
                           "своя учётная запись с её правами, выполните на сервере «piecework-cli schema apply» "
                           "и задайте ключи ролей командой «piecework-cli role set-key»."));
    }
    // exec blocks until this window closes. The non-spontaneous show it causes makes showEvent
    // load today's records.
    exec();
    // The timesheet window closed: the login window closes with it and the program ends.
    m_login->done(QDialog::Accepted);
}

void TimesheetWindow::applyRole(Role role)
{
    m_role = role;
    m_data.setProgramRole(roleName(role));
    // Controls named in the table are only ever disabled here and never enabled again, so
    // restrictions from an earlier call stay in force.
    for (const Restriction &restriction : restrictions()) {
        if (restriction.role != role)
            continue;
        for (const QString &name : restriction.mainWindow)
            disableByName(*this, name);
        for (const QString &name : restriction.reportLauncher)
            disableByName(*m_reportLauncher, name);
    }
    // The administrator keeps the catalogue: the products list and the norms of an operation.
    const bool keepsCatalogue = role == Role::Administrator;
    // N3 is set in both directions, so the role can turn it on as well as off.
    if (auto *products = findChild<QAction *>(QStringLiteral("N3")))
        products->setEnabled(keepsCatalogue);
    m_operationsList->showPricesBox(keepsCatalogue);
    // The warehouse sees finished products only.
    if (role == Role::Warehouse) {
        // The enum value of ProductKind::Finished is used as the choice's item index, so the
        // choice's items must follow the enum's order.
        m_reportLauncher->kindChoice()->setItemIndex(int(ProductKind::Finished));
        m_reportLauncher->kindChoice()->setEnabled(false);
    }
}

void TimesheetWindow::checkVersion()
{
    // The stamp is read afresh on each check and kept for the login caption.
    m_build = programBuildStamp();
    // The raise happens inside this call either way. The method returns only when no newer build
    // is recorded.
    if (!raiseStampAndCheckOutdated(m_data, m_build))
        return;
    // When a login window exists, its exit timer starts before the message is shown.
    if (m_login)
        m_login->exitTimer()->start();
    m_services.messages.error(QStringLiteral("Ошибка"),
                              QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин."));
    requestProgramEnd();
}

void TimesheetWindow::loadShiftLists()
{
    // Each shift list takes the picked date as its data parameter before reopenShiftLists reads
    // them all.
    for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
        m_data.shiftList(shift).setParam(QStringLiteral("data"), m_dateT->date());
    reopenShiftLists();
}

void TimesheetWindow::reopenShiftLists()
{
    // The closed-month line is set from the same date before the lists are read, so it is already
    // updated even if opening the lists throws.
    const bool closed = isMonthClosed(m_data, m_dateT->date());
    m_closedMonth->setText(closed ? QStringLiteral("Месяц %1 закрыт: записи этого дня можно только смотреть.")
                                        .arg(monthInWords(m_dateT->date()))
                                  : QString());
    m_closedMonth->setVisible(closed);
    Dataset::openTogether(m_data.shiftLists());
}

void TimesheetWindow::showToday()
{
    const QDate today = m_services.clock.today();
    m_dateT->setDate(today);
    // A weekend ticks the day-off box, but a weekday leaves the box as it was. showChosenDate, by
    // contrast, sets the box both ways.
    if (isWeekend(today))
        m_dayOff->setChecked(true);
    loadShiftLists();
}

void TimesheetWindow::showChosenDate()
{
    {
        // The inner block ends the busy cursor as soon as the reload and the day-off update are
        // done, before focus moves to the grid.
        BusyCursor busy;
        loadShiftLists();
        m_dayOff->setChecked(isWeekend(m_dateT->date()));
    }
    m_grid->setFocus();
}

void TimesheetWindow::markDayOff()
{
    // Red background and bold caption while the box is ticked.
    markControl(m_dayOff, m_dayOff->isChecked(), QColor(255, 0, 0));
}

void TimesheetWindow::selectShift(int shift)
{
    // The model switches to that shift's list without rereading it, so the grid shows what the
    // last load brought.
    m_model->setDataset(&m_data.shiftList(shift));
    // Only the chosen shift's button is marked green. For shift 3, buttons 1, 2 and 4 lose their
    // mark.
    for (int i = 0; i < 4; ++i)
        markControl(m_shiftButtons[i], i + 1 == shift, QColor(0, 128, 0));
    m_currentShift = shift;
    showCurrentRow(m_data.shiftList(shift));
}

void TimesheetWindow::showCurrentRow(Dataset &list)
{
    // Selects only when the grid shows this very list and the list has a current record. A list
    // not on screen, or with index -1, is left alone.
    if (m_model->dataset() == &list && list.currentIndex() >= 0)
        m_grid->selectRow(list.currentIndex());
}

void TimesheetWindow::followGridRow(int row)
{
    // Does nothing while the model has no dataset.
    if (Dataset *list = m_model->dataset())
        list->setCurrentIndex(row);
}

void TimesheetWindow::refreshLists()
{
    BusyCursor busy;
    // Unlike loadShiftLists, this does not set the lists' date parameter again. They are read with
    // the day the last load gave them.
    reopenShiftLists();
}

Dataset &TimesheetWindow::currentShiftList()
{
    return m_data.shiftList(m_currentShift);
}

void TimesheetWindow::toggleConfirmation()
{
    // Foremen enter records and accountants read them; neither confirms. The accountant's grid
    // stays enabled, so the list reads as it does for everyone else.
    if (m_role == Role::Foreman || m_role == Role::Accountant)
        return;
    Dataset &list = currentShiftList();
    // The closed-month check comes last, so its message appears only when there is a record to
    // confirm.
    if (list.isEmpty() || list.currentIndex() < 0 || refusedInClosedMonth())
        return;
    // The current index is saved because reopen rereads the list. It is restored afterwards and
    // the grid reselects it, so the row stays selected after its mark changes.
    const int current = list.currentIndex();
    setConfirmation(m_data, list.value(QStringLiteral("id")).toInt(),
                    toggledMark(list.value(QStringLiteral("ok")).toString()));
    list.reopen();
    list.setCurrentIndex(current);
    showCurrentRow(list);
}

int TimesheetWindow::shownShift() const
{
    // Any value outside 1 to ShiftCount falls back to 1. Before login, while m_currentShift is 0,
    // records are therefore handled as shift 1.
    return m_currentShift >= 1 && m_currentShift <= DataModule::ShiftCount ? m_currentShift : 1;
}

void TimesheetWindow::showChild(QDialog &child)
{
    child.exec();
    // When the child closes, today's records are loaded unless something asked the program to end.
    // The picker therefore goes back to today, and another chosen day is not kept.
    if (!programEndRequested())
        reportingDatabaseErrors(m_services.messages, [this] { showToday(); });
}

void TimesheetWindow::addRecord()
{
    // The entry dialog gets the current list, the picker's date, the shift number (0 counts as 1)
    // and the day-off flag.
    m_entry->prepareAdd(currentShiftList(), m_dateT->date(), {shownShift(), m_dayOff->isChecked()});
    showChild(*m_entry);
}

void TimesheetWindow::changeRecord()
{
    Dataset &list = currentShiftList();
    // An empty list skips the closed-month check and goes straight to prepareChange. A false
    // return from prepareChange ends here without opening the dialog.
    if (!list.isEmpty() && refusedInClosedMonth())
        return;
    if (!m_entry->prepareChange(list, {shownShift(), m_dayOff->isChecked()}))
        return;
    // The row is saved before the dialog because showChild reloads the lists. It is restored only
    // if the reloaded list is long enough, so row 5 needs at least 6 records.
    const int row = list.currentIndex();
    showChild(*m_entry);
    if (row < list.recordCount()) {
        list.setCurrentIndex(row);
        showCurrentRow(list);
    }
}

void TimesheetWindow::deleteRecord()
{
    Dataset &list = currentShiftList();
    // Rows without an id, empty lists and closed months are left before the user is asked
    // anything.
    if (list.isEmpty() || list.currentIndex() < 0 || list.value(QStringLiteral("id")).toString().isEmpty() ||
        refusedInClosedMonth())
        return;
    if (!m_services.messages.question(QStringLiteral("Удаление"), QStringLiteral("Удалить позицию из списка?")))
        return;
    // The record carries its id, its vvod value and the worker, shift and date. deleteEntry can
    // answer ChangedElsewhere, and then the message below is shown.
    const ReadRecord record{list.value(QStringLiteral("id")).toInt(), list.value(QStringLiteral("vvod")),
                            WorkerDay{list.value(QStringLiteral("w_id")).toInt(), shownShift(),
                                      list.value(QStringLiteral("data")).toDate()}};
    const DeleteOutcome outcome = deleteEntry(m_data, record);
    // The list is reread whatever the outcome, so a record changed elsewhere shows its new state
    // behind the message.
    list.reopen();
    if (outcome == DeleteOutcome::ChangedElsewhere)
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(ChangedBeforeDeleteMessage));
}

bool TimesheetWindow::refusedInClosedMonth()
{
    // Judges by the date in the picker.
    if (!isMonthClosed(m_data, m_dateT->date()))
        return false;
    m_services.messages.error(QStringLiteral("Месяц закрыт"), closedMonthMessage(m_dateT->date()));
    return true;
}

void TimesheetWindow::showHistory()
{
    Dataset &list = currentShiftList();
    if (list.isEmpty() || list.currentIndex() < 0)
        return;
    // A new history window is built on the stack for each call and shows the current record's id.
    HistoryWindow window(m_data, this);
    window.showRecord(list.value(QStringLiteral("id")).toInt());
    window.exec();
}

void TimesheetWindow::closeMonth()
{
    // The dialog's parent is the report launcher, where its button lives. Whether reopening months
    // is offered depends on the role.
    CloseMonthDialog dialog(m_data, m_services, m_reportLauncher);
    dialog.prepare(m_dateT->date(), mayReopenMonths(m_role));
    dialog.exec();
}

void TimesheetWindow::openWorkers()
{
    // Each list window follows the same order: its data is opened, the window runs through
    // showChild, and the data is closed after today's records are reloaded.
    m_workersList->openList();
    showChild(*m_workersList);
    m_workersList->closeList();
}

void TimesheetWindow::openProducts()
{
    m_productsList->openList();
    showChild(*m_productsList);
    m_productsList->closeList();
}

void TimesheetWindow::openOperationTypes()
{
    m_operationTypesList->openList();
    showChild(*m_operationTypesList);
    m_operationTypesList->closeList();
}

void TimesheetWindow::openOperations()
{
    m_operationsList->openList();
    showChild(*m_operationsList);
    m_operationsList->closeList();
}

void TimesheetWindow::openReports()
{
    // The launcher's period is preset from today's date before it runs.
    m_reportLauncher->presetPeriod(m_services.clock.today());
    showChild(*m_reportLauncher);
}

void TimesheetWindow::openImport()
{
    // Built on the stack and run directly, not through showChild, so the shift lists are not
    // reloaded afterwards.
    ImportWindow window(m_data, m_services, this);
    window.run();
}

void TimesheetWindow::openHoursSheet()
{
    // Opens on the month of the picker's day. Its lists are closed once the window has closed and
    // today has been reloaded.
    m_hoursSheet->showMonthOf(m_dateT->date());
    showChild(*m_hoursSheet);
    m_hoursSheet->closeLists();
}

void TimesheetWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for, such as exec in enterAs, loads today. A spontaneous show
    // from the window system, like a restore after minimising, keeps the shown day.
    if (!event->spontaneous())
        reportingDatabaseErrors(m_services.messages, [this] { showToday(); });
}

bool TimesheetWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter in the date field loads the typed day and is consumed there. The buttons'
    // autoDefault being off keeps Enter from pressing one as well.
    if (watched == m_dateT && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            reportingDatabaseErrors(m_services.messages, [this] { showChosenDate(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
