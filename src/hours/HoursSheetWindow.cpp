/*
 * A dialog with one grid tab per shift, showing each worker's hours by day for a chosen month and
 * year. Each grid reads one of the data module's hours lists. Choosing a month recomputes m_looks,
 * which the columns' style lambdas read on every data request, then gives every list the month and
 * year and reopens them together. Rebuild, print and export all use the same month() and year().
 * The rebuild closes the lists and reopens them whether it succeeds or fails.
 */
#include "hours/HoursSheetWindow.h"

#include "data/Clock.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/ReportQuery.h"
#include "entries/HoursUpkeep.h"
#include "hours/HoursExport.h"
#include "hours/HoursStore.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPresenter.h"
#include "services/Services.h"
#include "ui/BusyCursor.h"
#include "ui/DatasetGrid.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/ScreenFit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char *const Caption = "Табель по времени";
// This is the first year offered, and the month used for m_looks before any month is chosen.
constexpr int FirstYear = 2007;
constexpr int NameWidth = 220;
// These widths also size the window: 220 + 31 × 26 + 52 + 60 = 1138 pixels wide.
constexpr int DayWidth = 26;
constexpr int TotalWidth = 52;

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so focusing this button does not make it the dialog's default for Enter.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QFont boldFont()
{
    QFont bold;
    bold.setBold(true);
    return bold;
}

}  // namespace

HoursSheetWindow::HoursSheetWindow(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("TForm19"));
    setWindowTitle(QString::fromUtf8(Caption));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    for (int shift = 1; shift <= DataModule::HoursListCount; ++shift)
        m_pages->addTab(buildShiftPage(shift), QStringLiteral("Смена №%1").arg(shift));
    // The colours are read from the first grid once. This must come after all the pages are built,
    // because buildShiftPage fills m_grids.
    m_colours = {m_grids[0]->palette().color(QPalette::WindowText), m_grids[0]->palette().color(QPalette::Base)};
    // m_looks is filled before any grid asks for a style, since the style lambdas index it by day.
    m_looks = monthDayLooks(1, FirstYear);

    QPushButton *print = button("Button6", QStringLiteral("Печать"), this);
    connect(print, &QPushButton::clicked, this, reporting(m_services.messages, this, &HoursSheetWindow::print));

    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("ComboBox1"));
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(monthName(month));
    // The current year is always there: the list runs to next year.
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("ComboBox2"));
    for (int year = FirstYear; year <= m_services.clock.today().year() + 1; ++year)
        m_year->addItem(QString::number(year));
    // activated fires only on a user's choice, so showMonthOf setting the indexes in code does not
    // reload the lists twice.
    for (QComboBox *list : {m_month, m_year}) {
        connect(list, &QComboBox::activated, this,
                reporting(m_services.messages, this, &HoursSheetWindow::showChosenMonth));
    }
    auto *monthLabel = new QLabel(QStringLiteral("&Месяц"), this);
    monthLabel->setBuddy(m_month);
    auto *yearLabel = new QLabel(QStringLiteral("&Год"), this);
    yearLabel->setBuddy(m_year);

    QPushButton *refresh = button("Button5", QStringLiteral("Обновить"), this);
    connect(refresh, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &HoursSheetWindow::refreshLists));
    QPushButton *quit = button("Button4", QStringLiteral("Выход"), this);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *controls = new QHBoxLayout;
    controls->addWidget(print);
    controls->addStretch();
    controls->addWidget(monthLabel);
    controls->addWidget(m_month);
    controls->addWidget(yearLabel);
    controls->addWidget(m_year);
    controls->addWidget(refresh);
    controls->addStretch();
    controls->addWidget(quit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(controls);
    resizeWithinScreen(this, QSize(NameWidth + 31 * DayWidth + TotalWidth + 60, 600));
}

QWidget *HoursSheetWindow::buildShiftPage(int shift)
{
    auto *page = new QWidget;
    QVector<GridColumn> columns;
    columns.push_back({.field = QStringLiteral("fio"), .title = QStringLiteral("Фамилия И. О."), .width = NameWidth});
    for (int day = 1; day <= 31; ++day) {
        GridColumn column{
            .field = dayColumn(day), .title = QString::number(day), .width = DayWidth, .alignment = Qt::AlignCenter};
        // The look is worked out on each data request, with the cell value as the hours, so a
        // change of m_looks shows without rebuilding the columns.
        column.style = [this, day](const QVariant &value, int role) -> QVariant {
            const CellLook look = dayCellLook(m_looks.at(day - 1), value.toInt(), m_colours);
            switch (role) {
            case Qt::ForegroundRole:
                return look.foreground;
            case Qt::BackgroundRole:
                // There is a background only for more than 8 hours on a day inside the month.
                return look.background ? QVariant(*look.background) : QVariant();
            case Qt::FontRole:
                return look.bold ? QVariant(boldFont()) : QVariant();
            default:
                return {};
            }
        };
        // The title colour also follows m_looks, and showChosenMonth signals a header change for
        // columns 1 to 31 so the titles repaint.
        column.titleStyle = [this, day](int role) {
            return role == Qt::ForegroundRole ? QVariant(dayTitleColour(m_looks.at(day - 1), m_colours)) : QVariant();
        };
        columns.push_back(column);
    }
    GridColumn total{.field = QStringLiteral("summ"),
                     .title = QStringLiteral("Итого"),
                     .width = TotalWidth,
                     .alignment = Qt::AlignCenter};
    total.style = [](const QVariant &, int role) -> QVariant {
        if (role == Qt::FontRole)
            return boldFont();
        return role == Qt::BackgroundRole ? QVariant(TotalBlue) : QVariant();
    };
    columns.push_back(total);

    auto *model = new DatasetModel(columns, this);
    model->setDataset(&m_data.hoursList(shift));
    // Grids and models are stored at shift − 1, so shift 1 is index 0, the grid the colours come
    // from.
    QTableView *grid = newDatasetGrid(QStringLiteral("DBGrid%1").arg(shift).toLatin1().constData(), model, page);
    grid->verticalHeader()->setDefaultSectionSize(20);
    m_grids[shift - 1] = grid;
    m_models[shift - 1] = model;

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    // Only the first shift's page carries the Excel and rebuild buttons and the progress bar.
    if (shift != 1)
        return page;
    m_excel = button("Button2", QStringLiteral("Excel"), page);
    connect(m_excel, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &HoursSheetWindow::exportToSpreadsheet));
    QPushButton *rebuild = button("Button1", QStringLiteral("Перестроить"), page);
    connect(rebuild, &QPushButton::clicked, this, reporting(m_services.messages, this, &HoursSheetWindow::rebuild));
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("PB"));
    // The minimum is 1, so the rebuild's start value of 1 shows an empty bar and the month's day
    // count shows a full one.
    m_progress->setMinimum(1);
    m_progress->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_excel);
    buttons->addWidget(rebuild);
    buttons->addWidget(m_progress, 1);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

int HoursSheetWindow::month() const
{
    // The combo indexes run from 0 to 11, so index 0 is month 1.
    return m_month->currentIndex() + 1;
}

int HoursSheetWindow::year() const
{
    return m_year->currentText().toInt();
}

void HoursSheetWindow::showMonthOf(const QDate &day)
{
    m_month->setCurrentIndex(day.month() - 1);
    const QString year = QString::number(day.year());
    if (m_year->findText(year) < 0) {
        // A year outside the list joins it in its place.
        int at = 0;
        // Finds the first year above the new one, keeping the list ascending. A year later than
        // all the others goes last.
        while (at < m_year->count() && m_year->itemText(at).toInt() < day.year())
            ++at;
        m_year->insertItem(at, year);
    }
    m_year->setCurrentIndex(m_year->findText(year));
    m_pages->setCurrentIndex(0);
    showChosenMonth();
}

void HoursSheetWindow::openLists()
{
    for (Dataset *list : m_data.hoursLists()) {
        list->setParam(QStringLiteral("mnth"), month());
        list->setParam(QStringLiteral("yea"), year());
    }
    refreshLists();
}

void HoursSheetWindow::closeLists()
{
    for (Dataset *list : m_data.hoursLists())
        list->close();
}

void HoursSheetWindow::showChosenMonth()
{
    setWindowTitle(QString::fromUtf8(Caption));
    m_looks = monthDayLooks(month(), year());
    for (DatasetModel *model : m_models)
        emit model->headerDataChanged(Qt::Horizontal, 1, 31);
    openLists();
}

void HoursSheetWindow::refreshLists()
{
    Dataset::openTogether(m_data.hoursLists());
}

void HoursSheetWindow::rebuild()
{
    const QString period = QStringLiteral("%1 %2").arg(monthName(month())).arg(year());
    // The question is asked only when the month already has workers; an empty month is rebuilt
    // without asking.
    if (monthWorkerCount(m_data, month(), year()) > 0 &&
        !m_services.messages.question(
            QStringLiteral("Перестроить"),
            QStringLiteral("Табель за %1 будет построен заново по записям смен. Продолжить?").arg(period)))
        return;
    const int days = QDate(year(), month(), 1).daysInMonth();
    closeLists();
    m_progress->setMaximum(days);
    m_progress->setValue(1);
    m_progress->show();
    // Draws the bar now, before the blocking rebuild stops the event loop from running.
    m_progress->repaint();
    // The error is kept so that the busy cursor is gone, the bar is hidden and the lists are
    // reopened before it is rethrown to the reporting wrapper.
    std::exception_ptr failure;
    {
        BusyCursor busy;
        try {
            rebuildMonth(m_data, month(), year());
            // There are no steps in between: the bar goes from the first day to full when the
            // rebuild returns.
            m_progress->setValue(days);
        } catch (const DatabaseError &) {
            // The month is as it was: the lists show it again either way.
            failure = std::current_exception();
        }
    }
    m_progress->hide();
    openLists();
    if (failure)
        std::rethrow_exception(failure);
    // The title names the period and the worker count read after the rebuild; showChosenMonth
    // resets it.
    setWindowTitle(QStringLiteral("%1 — перестроен за %2, рабочих: %3")
                       .arg(QString::fromUtf8(Caption), period)
                       .arg(monthWorkerCount(m_data, month(), year())));
}

void HoursSheetWindow::print()
{
    // The query is created inside the callback, so it lives only while the report is prepared.
    previewReport(m_services.messages, m_services.reports, [&] {
        const ReportQuery query(m_data, QStringLiteral("H_Tabel"));
        return prepareHoursSheet(*query, month(), year());
    });
}

void HoursSheetWindow::exportToSpreadsheet()
{
    reportingSpreadsheetErrors(m_services.messages, [this] {
        BusyCursor busy;
        const ReportQuery query(m_data, QStringLiteral("H_Tabel"));
        // Progress rewrites the Excel button's caption as rows are written.
        exportHours(*query, m_services.hoursSpreadsheet, month(), year(), [this](int written, int total) {
            m_excel->setText(exportCaption(written, total));
            // The caption repaints; a click meanwhile would start a second export into this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
}

void HoursSheetWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The caption left by the last export is reset each time the window is shown.
    m_excel->setText(QStringLiteral("Excel"));
}
