/*
 * Runs the legacy import behind a modal progress dialog. The source's planned counts are shown
 * first, and declining leaves every table as it is. During the copy, each progress report updates
 * the label and bar and returns whether to go on. A finished import reports the loaded counts. A
 * cancel shows the cancellation's text. Any other error hides and resets the dialog before it
 * reaches the caller.
 */
#include "app/ImportWindow.h"

#include "data/OdbcConnection.h"
#include "data/DataModule.h"
#include "import/LegacyImport.h"
#include "services/Services.h"
#include "ui/Messages.h"

#include <QLocale>

namespace {

const char *const Title = "Импорт";

QString countsText(const QVector<ImportTableCount> &counts, bool done)
{
    QStringList lines;
    const QLocale russian(QLocale::Russian);
    for (const ImportTableCount &count : counts) {
        lines << (done ? QStringLiteral("%1: загружено %2").arg(count.table, russian.toString(count.imported))
                       : QStringLiteral("%1: удаляется %2, загружается %3")
                             .arg(count.table, russian.toString(count.replaced), russian.toString(count.imported)));
    }
    return lines.join(u'\n');
}

}  // namespace

ImportWindow::ImportWindow(DataModule &data, Services &services, QWidget *parent)
    : QProgressDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(QString::fromUtf8(Title));
    setCancelButtonText(QStringLiteral("Отмена"));
    setWindowModality(Qt::WindowModal);
    // Without auto close and reset, the dialog keeps its place at the maximum until run hides it,
    // so nothing flickers between tables.
    setAutoClose(false);
    setAutoReset(false);
    // A minimum duration of zero shows the dialog at once instead of after Qt's usual delay.
    setMinimumDuration(0);
}

void ImportWindow::run()
{
    const std::unique_ptr<OdbcConnection> legacy =
        LegacyImport::connectLegacy(QStringLiteral("legacy"), QString::fromLatin1(LegacyImport::DefaultDsn),
                                    QString::fromLatin1(LegacyImport::DefaultPassword));
    LegacyImport import(*legacy, m_data);
    const QVector<ImportTableCount> planned = import.counts();
    if (!m_services.messages.question(QString::fromUtf8(Title),
                                      QStringLiteral("Заменить записи таблиц записями источника «%1»?\n\n%2")
                                          .arg(QLatin1String(LegacyImport::DefaultDsn), countsText(planned, false))))
        return;
    const QLocale russian(QLocale::Russian);
    show();
    try {
        const QVector<ImportTableCount> done = import.run([this, &russian](const ImportProgress &progress) {
            setLabelText(QStringLiteral("%1: %2 из %3 записей")
                             .arg(progress.table, russian.toString(progress.done), russian.toString(progress.total)));
            // The dialog counts in int, so a total above 2147483647 is capped there, and done is
            // capped at the maximum below.
            setMaximum(int(std::min<qint64>(progress.total, std::numeric_limits<int>::max())));
            // A modal progress dialog lets the events through when its value is set, Cancel among them.
            setValue(int(std::min<qint64>(progress.done, maximum())));
            // Returning false tells the import to stop once Cancel has been pressed.
            return !wasCanceled();
        });
        hide();
        m_services.messages.information(QString::fromUtf8(Title),
                                        QStringLiteral("Импорт завершён.\n\n") + countsText(done, true));
    } catch (const ImportCancelled &cancelled) {
        hide();
        reset();
        m_services.messages.information(QString::fromUtf8(Title), cancelled.text());
    } catch (...) {
        hide();
        reset();
        // Rethrown only after hiding, so the caller's error display is not left under a modal
        // progress dialog.
        throw;
    }
}
