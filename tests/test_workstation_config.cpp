// The launcher's reading of the workstation's files: the machine's, then the user's.
#include "launcher/WorkstationConfig.h"

#include <QTemporaryDir>
#include <QtTest>

// Passes WorkstationConfig::read an ordered list of files, the machine's then the user's, and
// checks either the arguments built or a word of the error.
class WorkstationConfigTest : public QObject
{
    Q_OBJECT
private slots:
    void readsMachineThenUser_data();
    void readsMachineThenUser();
    void unreadableFileIsAnError();
};

void WorkstationConfigTest::readsMachineThenUser_data()
{
    QTest::addColumn<QString>("machine");  // "-": no such file
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");  // a word of the message; empty: none

    // A file with only commented lines sets nothing, so it yields no arguments and no error.
    const QString installed = "# database=plant\n# server=db.plant.local\n";
    QTest::newRow("installed file, commented") << installed << "-" << QStringList{} << "";
    QTest::newRow("no files at all") << "-"
                                     << "-" << QStringList{} << "";
    // Spaces around "=" and after a value are trimmed.
    QTest::newRow("machine's settings") << "database = plant\nserver=/var/run/postgresql  \n"
                                        << "-" << QStringList{"plant", "/var/run/postgresql"} << "";
    // A later file overrides only the keys it sets; the server still comes from the machine's
    // file.
    QTest::newRow("user's database wins") << "database=plant\nserver=db\n"
                                          << "database=plant_test\n"
                                          << QStringList{"plant_test", "db"} << "";
    // A database with no server in any file is an error, even beside a commented file.
    QTest::newRow("database without server") << installed << "database=plant\n" << QStringList{} << "не указан сервер";
    QTest::newRow("server without database") << "server=db\n"
                                             << "-" << QStringList{} << "не указана база";
    // A misspelt key is refused, and the message names its line.
    QTest::newRow("not a setting") << "databse=plant\nserver=db\n"
                                   << "-" << QStringList{} << "строка 1";
}

void WorkstationConfigTest::readsMachineThenUser()
{
    QFETCH(QString, machine);
    QFETCH(QString, user);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir folder;
    // Returns the path even for "-", so read receives a file that does not exist, which must count
    // as absent rather than as an error.
    const auto write = [&](const QString &name, const QString &text) {
        const QString path = folder.filePath(name);
        if (text != QLatin1String("-")) {
            // A file that could not be written shows as a case whose settings are not read.
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(text.toUtf8());
        }
        return path;
    };
    const WorkstationConfig config = WorkstationConfig::read(
        {write(QStringLiteral("machine.conf"), machine), write(QStringLiteral("user.conf"), user)});
    if (error.isEmpty()) {
        QVERIFY2(config.error.isEmpty(), qPrintable(config.error));
        // The arguments are the database first, then the server.
        QCOMPARE(config.arguments(), arguments);
    } else {
        QVERIFY2(config.error.contains(error), qPrintable(config.error));
    }
}

void WorkstationConfigTest::unreadableFileIsAnError()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("workstation.conf"));
    // A directory at the file's path cannot be opened as a file; the error must name that path and
    // no arguments are built.
    QVERIFY(QDir().mkpath(path));  // a folder where the file should be: readable by nobody as a file
    const WorkstationConfig config = WorkstationConfig::read({path});
    QVERIFY2(config.error.contains(path), qPrintable(config.error));
    QVERIFY(config.arguments().isEmpty());
}

QTEST_MAIN(WorkstationConfigTest)
#include "test_workstation_config.moc"
