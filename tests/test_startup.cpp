// Start-up against a database that cannot be reached.
#include "app/ProgramEnd.h"
#include "app/TimesheetWindow.h"
#include "data/DataModule.h"
#include "support/TestServices.h"

#include <QtTest>

// Runs start-up with a socket directory that does not exist, so the connection attempt is expected
// to fail before any window opens.
class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void unreachableDatabaseEndsTheProgram();
};

void StartupTest::unreachableDatabaseEndsTheProgram()
{
    TestServices outside;
    RecordingMessages &messages = outside.messages;
    DataModule data;
    TimesheetWindow main(data, outside.services);
    // start takes the database name, then the server; a missing socket path makes it return false.
    QVERIFY(!main.start({QStringLiteral("plant"), QStringLiteral("/nonexistent-socket-directory")}));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().title, QStringLiteral("Ошибка!"));
    QCOMPARE(messages.shown.first().text, QStringLiteral("Подключение к БД отсутсвует!!!"));
    // A single failure must do three things: show exactly one error, request the program's end,
    // and leave no login window and no connection behind.
    QVERIFY(programEndRequested());
    QVERIFY(!main.login());
    QVERIFY(!data.isConnected());
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
