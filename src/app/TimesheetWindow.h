#pragma once

#include "app/BuildStamp.h"
#include "app/Roles.h"
#include "data/AccountLogin.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class DatasetModel;
class Dataset;
class QAction;
class QCheckBox;
class QLabel;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class DataModule;
struct Services;
class EntryDialog;
class ReportLauncher;
class HoursSheetWindow;
class LoginWindow;
class OperationTypesWindow;
class OperationsWindow;
class ProductsWindow;
class WorkersWindow;

// The main timesheet window "Табель": the records of one day and shift, confirmation,
// and the way into every other window.
class TimesheetWindow : public QDialog
{
    Q_OBJECT
public:
    TimesheetWindow(DataModule &data, Services &services, QWidget *parent = nullptr);
    ~TimesheetWindow() override;

    // Connects to the database named by the command line, as the gate account (or, on a database
    // an older build set up, as the shared account), and opens the login window.
    // On failure tells the user, asks the program to end and returns false.
    bool start(const QStringList &arguments);
    // Shows the login window, runs the version gate and puts the build in its caption; a key
    // the login accepts enters this window.
    void openLogin();
    // The role a typed key opens: the server decides where the database has role accounts, and
    // a key it accepts leaves this program connected as that role's account.
    Role roleOfKey(const QString &typed);
    // Works as `role`: shift 1 current, every shift list unfiltered, the role's restrictions
    // applied; shows this window modally in place of the login window.
    void enterAs(Role role);
    // Disables what the role may not use here and in the report launcher.
    void applyRole(Role role);

    // Records this build in the database and ends the program when a newer build ran there.
    void checkVersion();

    // Shows today's records again; runs when the window is shown and when a window it opened closes.
    void showToday();
    void showChosenDate();
    void markDayOff();
    void refreshLists();
    void toggleConfirmation();
    void addRecord();
    void changeRecord();
    void deleteRecord();
    // "История": the changes of the current record, newest first.
    void showHistory();
    // "Закрыть месяц…" of the report launcher: the shown day's month is offered.
    void closeMonth();
    void openWorkers();
    void openProducts();
    void openOperationTypes();
    void openOperations();

    // The shift list of the current shift; shift 0 counts as shift 1.
    Dataset &currentShiftList();
    void selectShift(int shift);

    int currentShift() const { return m_currentShift; }
    Role role() const { return m_role; }

    DataModule &data() { return m_data; }
    Services &services() { return m_services; }
    LoginWindow *login() const { return m_login.get(); }
    QDateEdit *dateEdit() const { return m_dateT; }
    QCheckBox *dayOffBox() const { return m_dayOff; }
    QTableView *grid() const { return m_grid; }
    DatasetModel *gridModel() const { return m_model; }
    QTimer *versionTimer() const { return m_versionTimer; }
    // The line above the grid that says the shown day's month is closed; hidden otherwise.
    QLabel *closedMonthLine() const { return m_closedMonth; }
    EntryDialog *entryDialog() const { return m_entry; }
    WorkersWindow *workersList() const { return m_workersList; }
    OperationsWindow *operationsList() const { return m_operationsList; }
    ProductsWindow *productsList() const { return m_productsList; }
    OperationTypesWindow *operationTypesList() const { return m_operationTypesList; }

    ReportLauncher *reportLauncher() const { return m_reportLauncher; }
    HoursSheetWindow *hoursSheet() const { return m_hoursSheet; }

    // "Сводные отчеты": the launcher opens on the previous calendar month.
    void openReports();
    // "Импорт", hidden in the design: replaces the legacy tables with the data source "Tabel".
    void openImport();
    void openHoursSheet();  // hours sheet of the shown day's month

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildTopRow();
    void buildGrid();
    void buildButtons();
    // Sets the shown day in the four shift lists and reads them anew.
    void loadShiftLists();
    void reopenShiftLists();
    // The grid marks the list's current record when it shows that list.
    void showCurrentRow(Dataset &list);
    void followGridRow(int row);
    // Shows a window modally; when it closes this window is active again and shows today.
    void showChild(QDialog &child);
    int shownShift() const;
    // A change, delete or confirmation of the shown day's records is refused in a closed month:
    // says so before anything is asked or typed, and returns true.
    bool refusedInClosedMonth();

    DataModule &m_data;
    Services &m_services;
    int m_currentShift = 0;
    Role m_role = Role::Unknown;
    QString m_database;
    QString m_server;
    LoginPath m_loginPath = LoginPath::SharedAccount;
    // Started on a database that still uses the shared account: the administrator hears of it once.
    bool m_sharedAccountNotice = false;
    BuildStamp m_build;
    std::unique_ptr<LoginWindow> m_login;
    ReportLauncher *m_reportLauncher = nullptr;
    HoursSheetWindow *m_hoursSheet = nullptr;
    std::array<QRadioButton *, 4> m_shiftButtons{};
    QDateEdit *m_dateT = nullptr;
    QCheckBox *m_dayOff = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_closedMonth = nullptr;
    DatasetModel *m_model = nullptr;
    QTimer *m_versionTimer = nullptr;
    WorkersWindow *m_workersList = nullptr;
    OperationsWindow *m_operationsList = nullptr;
    ProductsWindow *m_productsList = nullptr;
    OperationTypesWindow *m_operationTypesList = nullptr;
    EntryDialog *m_entry = nullptr;
};
