// Starts the program for the desktop entry with the database and server this workstation's
// administrator (or the user) set once, instead of a command line typed by every user.
#include "launcher/WorkstationConfig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The program beside the launcher (a Windows folder, a build tree), or where it is installed.
QString programPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("piecework"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(PIECEWORK_INSTALLED_PROGRAM);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piecework"));
    const QString userFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                 .filePath(QStringLiteral("workstation.conf"));
    const WorkstationConfig config = WorkstationConfig::read({QStringLiteral(PIECEWORK_WORKSTATION_CONFIG), userFile});
    const QString title = QStringLiteral("Табель");
    if (!config.error.isEmpty()) {
        QMessageBox::critical(nullptr, title, config.error);
        return 1;
    }
    // Arguments given to the launcher itself are passed on as they are.
    const QStringList given = QApplication::arguments().mid(1);
    if (!QProcess::startDetached(programPath(), given.isEmpty() ? config.arguments() : given)) {
        QMessageBox::critical(
            nullptr, title, QStringLiteral("Не удалось запустить программу %1. Переустановите её.").arg(programPath()));
        return 1;
    }
    return 0;
}
