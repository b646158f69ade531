/*
 * Starts the timesheet window. It sets the default locale to Russian and installs Qt's own
 * translations, builds the shared services (message boxes, clock, report preview, and two
 * spreadsheet openers over one folder), then creates the data module and the window. The window's
 * start uses the arguments to decide whether the event loop runs. A failed start exits with 1, and
 * an end requested before the loop exits with 0.
 */
#include "app/ProgramEnd.h"
#include "app/TimesheetWindow.h"
#include "data/Clock.h"
#include "data/DataModule.h"
#include "reports/ReportPresenter.h"
#include "services/Services.h"
#include "spreadsheet/DesktopSpreadsheet.h"
#include "ui/MessageBoxes.h"
#include "data/LocalTimeZone.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>
#include <QUrl>

#include <exception>

namespace {

// The translator is parented to the application, so it lives as long as the application does. When
// the qtbase catalogue for the new default locale is not found, it is left uninstalled and Qt's
// own texts stay untranslated.
void useRussian(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

}  // namespace

int main(int argc, char *argv[])
{
    readLocalTimeZoneOnce();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piecework"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    useRussian(app);

    // These are declared outside the try, so the message boxes still exist in the catch and
    // everything given to the window outlives the window and the data module.
    MessageBoxes messages;
    SystemClock clock;
    PreviewPresenter reports;
    // Workbooks are handed to the desktop's spreadsheet application from the user's own folder.
    const QString folder = DesktopSpreadsheet::privateFolder();
    const auto openOnDesktop = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    DesktopSpreadsheet spreadsheet(folder, openOnDesktop);
    DesktopSpreadsheet hoursSpreadsheet(folder, openOnDesktop);
    Services services{messages, clock, reports, spreadsheet, hoursSpreadsheet};
    // Anything but a database error (which the windows report themselves) escaping the start
    // is shown, and the program ends with a failure status instead of aborting.
    try {
        DataModule data;
        TimesheetWindow main(data, services);
        const QStringList arguments = QApplication::arguments().mid(1);
        if (!main.start(arguments))
            return 1;
        if (programEndRequested())
            return 0;
        QApplication::exec();
        return 0;
    } catch (const std::exception &error) {
        messages.error(
            QStringLiteral("Ошибка"),
            QStringLiteral("Программа остановлена из-за ошибки: %1").arg(QString::fromLocal8Bit(error.what())));
        return 1;
    }
}
