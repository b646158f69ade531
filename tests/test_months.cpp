// Closed months and the history of changes, both kept by the server for every session.
#include "app/TimesheetWindow.h"
#include "data/ClosedMonth.h"
#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"
#include "data/SessionIdentity.h"
#include "entries/EntryStore.h"
#include "hours/HoursStore.h"
#include "months/HistoryChanges.h"
#include "months/CloseMonthDialog.h"
#include "months/HistoryStore.h"
#include "months/MonthsStore.h"
#include "support/DatabaseSession.h"
#include "support/ModalDialogs.h"
#include "support/RecordingMessages.h"
#include "support/XlsxReader.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// A March and an April date of 2026; March is the month the tests close.
const QDate March(2026, 3, 10);
const QDate April(2026, 4, 2);
// The start of the server's refusal for a write into March 2026; tests check that errors begin
// with it.
const char *const MarchClosed = "Месяц март 2026 закрыт";

}  // namespace

// Each test starts from a session set up in init: the мастер program role, worker 101, a product
// and an operation priced 1.5.
class MonthsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void closingAndReopening();
    void everyWriteIntoAClosedMonthIsRefused_data();
    void everyWriteIntoAClosedMonthIsRefused();
    void totalsShownBeforeClosing();
    void recordHistoryThroughAddChangeConfirmDelete();
    void changeFromAnotherToolIsRecordedWithItsSessionUser();
    void periodHistoryByMomentOfChange();
    void commandLineMonthAndHistory();
    void mainWindowSaysWhyBeforeAnythingIsTyped();
    void closingAsksWithTheMonthsTotalsAndReopeningNeedsAReason();

private:
    // A shift entry for worker 101 on the given day with quantity 12, 2 defects and price 1.5, so
    // each record is worth (12 − 2) × 1.5 = 15.
    ShiftEntry entry(const QDate &day, int hours) const;
    // The record as it was read: its current stored version plus worker 101, shift 1 and the given
    // day, for writes that change or delete it.
    ReadRecord read(int id, const QDate &day);
    // Saves an 8-hour entry and returns the largest key in smena as the new record's key, or 0
    // when the save did not go through.
    int addRecord(const QDate &day);
    // Production records, hours rows and history entries, as text, to compare before and after.
    QString tables();
    QVariant value(const QString &sql, const QVariantMap &params = {}) { return m_session->db.scalar(sql, params); }

    std::unique_ptr<DatabaseSession> m_session;
    // Created in init; every entry uses them.
    int m_product = 0;
    int m_operation = 0;
};

void MonthsTest::init()
{
    START_DATABASE_SESSION(m_session);
    // This role is recorded with each change; the history test expects мастер on the insert and
    // the first update.
    m_session->data.setProgramRole(QStringLiteral("мастер"));
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    m_product = m_session->plant.product(QStringLiteral("КР-1"));
    // Price 1.5 per piece, which monthTotals and the close dialog multiply.
    m_operation =
        m_session->plant.operation(m_product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
}

void MonthsTest::cleanup()
{
    m_session.reset();
}

ShiftEntry MonthsTest::entry(const QDate &day, int hours) const
{
    return {.worker = 101,
            .product = m_product,
            .operation = m_operation,
            .price = 1.5,
            .quantity = QStringLiteral("12"),
            .defects = 2,
            .date = day,
            .shift = 1,
            .hours = hours};
}

ReadRecord MonthsTest::read(int id, const QDate &day)
{
    return {id, storedVersion(m_session->data, id), {101, 1, day}};
}

int MonthsTest::addRecord(const QDate &day)
{
    if (saveEntry(m_session->data, entry(day, 8)) != SaveOutcome::Saved)
        return 0;
    return value(QStringLiteral("select max(id) from accounts_dep.smena")).toInt();
}

QString MonthsTest::tables()
{
    return value(QStringLiteral("select concat_ws(' / ', (select string_agg(s::text, '|' order by id) from "
                                "accounts_dep.smena s), (select string_agg(h::text, '|' order by id) from "
                                "accounts_dep.h_tabel h), (select count(*) from accounts_dep.history))"))
        .toString();
}

void MonthsTest::closingAndReopening()
{
    DataModule &data = m_session->data;
    // The role at closing is kept with the closed month.
    data.setProgramRole(QStringLiteral("бухгалтер"));
    QCOMPARE(closeMonth(data, March), CloseOutcome::Closed);
    // A later day of a month already closed gives AlreadyClosed, since closing covers the whole
    // month.
    QCOMPARE(closeMonth(data, March.addDays(5)), CloseOutcome::AlreadyClosed);
    // The last day of March counts as closed as well.
    QVERIFY(isMonthClosed(data, QDate(2026, 3, 31)));
    QVERIFY(!isMonthClosed(data, April));
    const QVector<ClosedMonthRow> closed = closedMonths(data);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().month, QDate(2026, 3, 1));
    QCOMPARE(closed.first().role, QStringLiteral("бухгалтер"));
    QCOMPARE(closed.first().workstation, thisWorkstation());

    // The reason is required by the server too, whoever deletes the row.
    data.setProgramRole(QStringLiteral("администратор"));
    // A blank reason is refused before anything is written.
    QCOMPARE(reopenMonth(data, March, QStringLiteral("  ")), ReopenOutcome::ReasonMissing);
    // Deleting the closed month directly through the test database, without a reason, is refused
    // by the server as well.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_session->db.exec(QStringLiteral("delete from accounts_dep.closed_month")));
    QVERIFY(isMonthClosed(data, March));
    QCOMPARE(reopenMonth(data, March, QStringLiteral("Исправление норм")), ReopenOutcome::Reopened);
    // Reopening a month that is open gives NotClosed.
    QCOMPARE(reopenMonth(data, March, QStringLiteral("ещё раз")), ReopenOutcome::NotClosed);
    QVERIFY(!isMonthClosed(data, March));
    // The close entry has no reason; concat_ws skips the null, so it reads "close,бухгалтер".
    QCOMPARE(value(QStringLiteral("select string_agg(concat_ws(',', action, program_role, reason), '|' order by id) "
                                  "from accounts_dep.month_log"))
                 .toString(),
             QStringLiteral("close,бухгалтер|reopen,администратор,Исправление норм"));
}

void MonthsTest::everyWriteIntoAClosedMonthIsRefused_data()
{
    // Each row gives a write that receives the test, the March record's key and the April record's
    // key.
    QTest::addColumn<std::function<void(MonthsTest &, int, int)>>("write");
    // Each write gets a record of March and one of April, both read as the grid showed them.
    QTest::newRow("save") << std::function([](MonthsTest &t, int, int) {
        saveEntry(t.m_session->data, t.entry(March.addDays(1), 4));
    });
    QTest::newRow("change") << std::function([](MonthsTest &t, int march, int) {
        saveEntry(t.m_session->data, t.entry(March, 5), t.read(march, March));
    });
    // Moving the April record to a March day is a write into March too.
    QTest::newRow("move in") << std::function([](MonthsTest &t, int, int april) {
        saveEntry(t.m_session->data, t.entry(March.addDays(2), 5), t.read(april, April));
    });
    // Moving the March record out to April also changes March.
    QTest::newRow("move out") << std::function([](MonthsTest &t, int march, int) {
        saveEntry(t.m_session->data, t.entry(April.addDays(3), 5), t.read(march, March));
    });
    QTest::newRow("confirm") << std::function([](MonthsTest &t, int march, int) {
        setConfirmation(t.m_session->data, march, QStringLiteral("ok"));
    });
    QTest::newRow("delete") << std::function([](MonthsTest &t, int march, int) {
        deleteEntry(t.m_session->data, t.read(march, March));
    });
    // Rebuilding March 2026 is refused as a whole.
    QTest::newRow("rebuild") << std::function([](MonthsTest &t, int, int) { rebuildMonth(t.m_session->data, 3, 2026); });
    // A plain update of every production record through the test database, outside the program,
    // meets the same refusal.
    QTest::newRow("plain update") << std::function([](MonthsTest &t, int, int) {
        t.m_session->db.exec(QStringLiteral("update accounts_dep.smena set kol_vo = 1"));
    });
    // Hours rows of March are covered too, not only production records.
    QTest::newRow("hours row") << std::function([](MonthsTest &t, int, int) {
        t.m_session->db.exec(QStringLiteral("update accounts_dep.h_tabel set d1 = 3 where month = 3"));
    });
}

void MonthsTest::everyWriteIntoAClosedMonthIsRefused()
{
    QFETCH(std::function<void(MonthsTest &, int, int)>, write);
    const int march = addRecord(March);
    const int april = addRecord(April);
    // Both saves must succeed before March is closed.
    QVERIFY(march && april);
    QCOMPARE(closeMonth(m_session->data, March), CloseOutcome::Closed);
    const QString before = tables();
    try {
        write(*this, march, april);
        QFAIL("the write went through");
    } catch (const DatabaseError &error) {
        // The error is flagged as a closed-month refusal, begins with the March text and mentions
        // the administrator role.
        QVERIFY(error.isClosedMonth());
        QVERIFY2(error.text().startsWith(QString::fromUtf8(MarchClosed)), qPrintable(error.text()));
        QVERIFY2(error.text().contains(QStringLiteral("администратор")), qPrintable(error.text()));
    }
    // Nothing written, and no history of the refused change either.
    QCOMPARE(tables(), before);
    // The refusal leaves no transaction open.
    QVERIFY(!m_session->data.inTransaction());

    // After reopening, the very same write goes through and changes the tables.
    QCOMPARE(reopenMonth(m_session->data, March, QStringLiteral("Исправление")), ReopenOutcome::Reopened);
    write(*this, march, april);
    QVERIFY(tables() != before);
}

void MonthsTest::totalsShownBeforeClosing()
{
    addRecord(March);
    // The last day of March still belongs to March, so two records count; April's is left out.
    addRecord(QDate(2026, 3, 31));
    addRecord(April);
    // (12 − 2) × 1.5 each; the other month does not count.
    const MonthTotals totals = monthTotals(m_session->data, March);
    QCOMPARE(totals.records, 2);
    QCOMPARE(totals.money, 30.0);
}

void MonthsTest::recordHistoryThroughAddChangeConfirmDelete()
{
    DataModule &data = m_session->data;
    const int id = addRecord(March);
    // Changes the hours from 8 to 6 under the мастер role.
    QCOMPARE(saveEntry(data, entry(March, 6), read(id, March)), SaveOutcome::Saved);
    data.setProgramRole(QStringLiteral("склад"));
    setConfirmation(data, id, QStringLiteral("ok"));
    data.setProgramRole(QStringLiteral("администратор"));
    QCOMPARE(deleteEntry(data, read(id, March)), DeleteOutcome::Deleted);

    // The history comes newest first, as the order expected in `seen` shows.
    const QVector<HistoryEntry> history = recordHistory(data, QString::fromLatin1(ProductionRecordsTable), id);
    QStringList seen;
    for (const HistoryEntry &change : history) {
        seen << change.action + QLatin1Char(' ') + change.role;
        QCOMPARE(change.workstation, thisWorkstation());
        // All changes came through the session's database user.
        QCOMPARE(change.databaseUser, QStringLiteral("sys"));
    }
    QCOMPARE(seen, QStringList({"delete администратор", "update склад", "update мастер", "insert мастер"}));
    QCOMPARE(changesText(history[1]), QStringLiteral("Подтверждение: no → ok"));
    const QString change = changesText(history[2]);
    QVERIFY2(change.contains(QStringLiteral("Часы: 8 → 6")), qPrintable(change));
    // Only changed fields are listed; the worker did not change.
    QVERIFY2(!change.contains(QStringLiteral("Рабочий")), qPrintable(change));
    // The insert's old value is empty.
    QVERIFY2(changesText(history[3]).contains(QStringLiteral("Количество:  → 12")), qPrintable(changesText(history[3])));
    // The delete's new date is empty.
    QVERIFY2(changesText(history[0]).contains(QStringLiteral("Дата: 2026-03-10 → ")), qPrintable(changesText(history[0])));
    // The hours table keeps none.
    QCOMPARE(value(QStringLiteral("select count(*) from accounts_dep.history where table_name = 'h_tabel'")).toInt(), 0);
}

void MonthsTest::changeFromAnotherToolIsRecordedWithItsSessionUser()
{
    const int id = addRecord(March);
    {
        // As psql would: a session that tells nothing about itself.
        Connection other(QStringLiteral("other_tool"), connectionString(m_session->db.name(), TestDatabase::server()));
        PreparedStatement &update = other.prepared(QStringLiteral("update accounts_dep.smena set time = 3 where id = ?"));
        update.execute({id});
        // The result is closed and the connection is dropped at the end of the block, before the
        // history is read.
        update.closeResult();
    }
    // The first entry is the newest, the update just made.
    const HistoryEntry last = recordHistory(m_session->data, QStringLiteral("smena"), id).first();
    QCOMPARE(last.action, QStringLiteral("update"));
    QCOMPARE(last.databaseUser, QStringLiteral("sys"));
    QVERIFY(last.role.isEmpty());
    QVERIFY(last.workstation.isEmpty());
    // With no role or workstation, the author shows the database user in parentheses.
    QCOMPARE(authorText(last), QStringLiteral("(sys)"));
}

void MonthsTest::periodHistoryByMomentOfChange()
{
    const int first = addRecord(March);
    m_session->plant.operationType(QStringLiteral("Покраска"));
    addRecord(April);
    const QDate today = QDate::currentDate();
    // Catalogue rows are recorded as well; --to is excluded.
    QCOMPARE(periodHistory(m_session->data, today, today.addDays(1)).size(), 7);
    // The period starting tomorrow holds no change yet.
    QCOMPARE(periodHistory(m_session->data, today.addDays(1), today.addDays(2)).size(), 0);
    // Limiting the same period to the first record leaves only its insert.
    const QVector<HistoryEntry> one = periodHistory(m_session->data, today, today.addDays(1), first);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.first().recordId.toInt(), first);
}

void MonthsTest::commandLineMonthAndHistory()
{
    addRecord(March);
    // Runs the command line program with the given arguments followed by this session's database
    // and server. It waits up to 60 seconds and returns the exit code; output joins standard
    // output and standard error.
    const auto cli = [this](const QStringList &arguments, QString *output = nullptr) {
        QProcess process;
        process.start(QStringLiteral(PIECEWORK_CLI),
                      arguments + QStringList{"--database", m_session->db.name(), "--server", TestDatabase::server()});
        process.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    };
    QString output;
    QCOMPARE(cli({"month", "close", "--month", "3", "--year", "2026"}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("март 2026")), qPrintable(output));
    // Closing an already closed month gives exit code 1.
    QCOMPARE(cli({"month", "close", "--month", "3", "--year", "2026"}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("уже закрыт")), qPrintable(output));
    QCOMPARE(cli({"month", "list"}, &output), 0);
    // The listed month starts the output in year-month form and carries the command line's role.
    QVERIFY2(output.startsWith(QStringLiteral("2026-03\t")) && output.contains(QStringLiteral("командная строка")),
             qPrintable(output));
    // The server's refusal reaches a command in the same words.
    QCOMPARE(cli({"rebuild", "--month", "3", "--year", "2026"}, &output), 1);
    QVERIFY2(output.contains(QString::fromUtf8(MarchClosed)), qPrintable(output));

    // Without a reason, with a blank one, with month 13 or with an unknown action, the exit code
    // is 2.
    QCOMPARE(cli({"month", "reopen", "--month", "3", "--year", "2026"}), 2);
    QCOMPARE(cli({"month", "reopen", "--month", "3", "--year", "2026", "--reason", " "}), 2);
    QCOMPARE(cli({"month", "close", "--month", "13", "--year", "2026"}), 2);
    QCOMPARE(cli({"month", "shut", "--month", "3", "--year", "2026"}), 2);
    QCOMPARE(cli({"month", "reopen", "--month", "3", "--year", "2026", "--reason", "Ошибка в нормах"}), 0);
    // Reopening a month that is open gives 1.
    QCOMPARE(cli({"month", "reopen", "--month", "3", "--year", "2026", "--reason", "ещё"}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("не закрыт")), qPrintable(output));
    // The close and the reopen are both logged under the command line's role.
    QCOMPARE(value(QStringLiteral("select count(*) from accounts_dep.month_log where program_role = 'командная строка'"))
                 .toInt(),
             2);

    // The history of today: the record's insert, one row per change, the moment as a date.
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("история.xlsx"));
    const QDate today = QDate::currentDate();
    // From today up to, but not including, tomorrow.
    const QStringList period{"--from", today.toString(Qt::ISODate), "--to", today.addDays(1).toString(Qt::ISODate)};
    QCOMPARE(cli(QStringList{"history", "--xlsx", book} + period, &output), 0);
    const ReadSheet sheet = readXlsx(book);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).text, QStringLiteral("Когда"));
    const ReadCell when = sheet.cells.value(QStringLiteral("A2"));
    // The moment is a spreadsheet number with a date-time format, not text.
    QVERIFY(when.number);
    QCOMPARE(when.numberFormat, QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    // Spreadsheet days count from 1899-12-30.
    QCOMPARE(int(when.text.toDouble()), int(QDate(1899, 12, 30).daysTo(today)));
    const int id = value(QStringLiteral("select max(id) from accounts_dep.smena")).toInt();
    // Row 1 holds headers, so the last data row is the number of history entries plus one; every
    // entry is from today.
    const int lastRow = int(value(QStringLiteral("select count(*) from accounts_dep.history")).toInt()) + 1;
    // That row is the record's insert, with its key as a number and column E kept as text.
    QCOMPARE(sheet.cells.value(QStringLiteral("C%1").arg(lastRow)).text, QString::number(id));
    QVERIFY(sheet.cells.value(QStringLiteral("C%1").arg(lastRow)).number);
    QCOMPARE(sheet.cells.value(QStringLiteral("D%1").arg(lastRow)).text, QStringLiteral("добавление"));
    QVERIFY(sheet.cells.value(QStringLiteral("E%1").arg(lastRow)).textFormat);
    // No row follows it.
    QVERIFY(!sheet.cells.contains(QStringLiteral("A%1").arg(lastRow + 1)));
    // A record key with no history leaves the sheet with headers only.
    QCOMPARE(cli(QStringList{"history", "--xlsx", book, "--record", QString::number(id + 1)} + period), 0);
    QVERIFY(!readXlsx(book).cells.contains(QStringLiteral("A2")));
    // A non-numeric record or a period whose end is before its start gives exit code 2; a file in
    // a missing folder gives 1.
    QCOMPARE(cli(QStringList{"history", "--xlsx", book, "--record", "x"} + period), 2);
    QCOMPARE(cli({"history", "--xlsx", book, "--from", "2026-03-02", "--to", "2026-03-01"}), 2);
    QCOMPARE(cli(QStringList{"history", "--xlsx", dir.filePath(QStringLiteral("нет/книга.xlsx"))} + period), 1);
}

void MonthsTest::mainWindowSaysWhyBeforeAnythingIsTyped()
{
    QVERIFY(addRecord(March));
    QCOMPARE(closeMonth(m_session->data, March), CloseOutcome::Closed);
    TimesheetWindow main(m_session->data, m_session->services);
    main.applyRole(Role::Administrator);
    for (int shift = 1; shift <= 4; ++shift)
        m_session->data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    // The clock shows a day of the closed March.
    m_session->clock.day = March;
    main.showToday();
    main.selectShift(1);
    // Before anything is typed, the window shows a line naming the closed month.
    QVERIFY(!main.closedMonthLine()->isHidden());
    QVERIFY2(main.closedMonthLine()->text().contains(QStringLiteral("март 2026")),
             qPrintable(main.closedMonthLine()->text()));

    RecordingMessages &messages = m_session->messages;
    const QString before = tables();
    // Change, delete and confirm each show one error, the closed-month message, and open no
    // dialog.
    for (auto handler : {&TimesheetWindow::changeRecord, &TimesheetWindow::deleteRecord,
                         &TimesheetWindow::toggleConfirmation}) {
        messages.shown.clear();
        bool opened = false;
        // Sets opened if a modal dialog appears.
        closeModalIfOpened(opened);
        (main.*handler)();
        // Lets a queued dialog appear, if any, before the check.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, QStringLiteral("error"));
        QCOMPARE(messages.shown.first().text, closedMonthMessage(March));
    }
    // No handler wrote anything.
    QCOMPARE(tables(), before);

    // The history reads the same in a closed month: newest first.
    QStringList actions;
    // Reads the action column of the history grid and checks it cannot be edited, then closes the
    // dialog.
    onModal([&](QWidget *modal) {
        auto *grid = modal->findChild<QTableWidget *>(QStringLiteral("historyGrid"));
        for (int row = 0; grid && row < grid->rowCount(); ++row)
            actions << grid->item(row, 2)->text();
        QVERIFY(grid && grid->editTriggers() == QAbstractItemView::NoEditTriggers);
        modal->close();
    });
    main.showHistory();
    // The only change is the record's insert.
    QCOMPARE(actions, QStringList{QStringLiteral("добавление")});

    // On a day of April the line is hidden.
    m_session->clock.day = April;
    main.showToday();
    QVERIFY(main.closedMonthLine()->isHidden());
}

void MonthsTest::closingAsksWithTheMonthsTotalsAndReopeningNeedsAReason()
{
    addRecord(April);
    RecordingMessages &messages = m_session->messages;
    CloseMonthDialog dialog(m_session->data, m_session->services);
    // The accountant closes, and is offered no reopening.
    dialog.prepare(April, false);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("reopenButton"))->isHidden());
    // Answering no leaves April open. The question names April 2026, one record and its sum 15,00,
    // i.e. (12 − 2) × 1.5.
    messages.answers = {false};
    dialog.closeChosenMonth();
    QVERIFY(!isMonthClosed(m_session->data, April));
    const QString question = messages.shown.first().text;
    QVERIFY2(question.contains(QStringLiteral("апрель 2026")) && question.contains(QStringLiteral("Записей: 1")) &&
                 question.contains(QStringLiteral("15,00")),
             qPrintable(question));
    messages.answers = {true};
    dialog.closeChosenMonth();
    QVERIFY(isMonthClosed(m_session->data, April));

    // Prepared with true, the reopen button shows.
    dialog.prepare(April, true);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("reopenButton"))->isHidden());
    messages.shown.clear();
    // Without a reason, reopening shows only the missing-reason message and April stays closed.
    dialog.reopenChosenMonth();
    QCOMPARE(messages.texts(), QStringList{QString::fromUtf8(ReasonMissingMessage)});
    QVERIFY(isMonthClosed(m_session->data, April));
    // With a reason in the field, April reopens.
    dialog.findChild<QLineEdit *>(QStringLiteral("reopenReason"))->setText(QStringLiteral("Пересчёт"));
    dialog.reopenChosenMonth();
    QVERIFY(!isMonthClosed(m_session->data, April));
}

QTEST_MAIN(MonthsTest)
#include "test_months.moc"
