// Start-up against a database that cannot be reached.
#include "DataModule.h"
#include "ProgramEnd.h"
#include "RecordingMessages.h"
#include "TimesheetWindow.h"

#include <QtTest>

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void unreachableDatabaseEndsTheProgram();
};

void StartupTest::unreachableDatabaseEndsTheProgram()
{
    TDataModule6 data;
    TForm1 main(data);
    RecordingMessages messages;
    QVERIFY(!main.FormCreate({QStringLiteral("plant"), QStringLiteral("/nonexistent-socket-directory")}));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().title, QStringLiteral("Ошибка!"));
    QCOMPARE(messages.shown.first().text, QStringLiteral("Подключение к БД отсутсвует!!!"));
    QVERIFY(programEndRequested());
    QVERIFY(!main.login());
    QVERIFY(!data.isConnected());
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
