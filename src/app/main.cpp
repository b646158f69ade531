#include "DataModule.h"
#include "HeadlessReport.h"
#include "ProgramEnd.h"
#include "TimesheetWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTextStream>
#include <QTranslator>

namespace {

void useRussian(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char *argv[])
{
    // Reports from the command line need no screen.
    const bool headless = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (headless) {
        QTextStream errors(stderr);
        return runHeadlessReport(QApplication::arguments().mid(2), errors);
    }
    QApplication::setApplicationName(QStringLiteral("piecework"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    useRussian(app);

    TDataModule6 data;
    TForm1 main(data);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!main.FormCreate(arguments) || programEndRequested())
        return 0;
    QApplication::exec();
    return 0;
}
