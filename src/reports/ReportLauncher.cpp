/*
 * Builds the "Отчеты" dialog: a product kind choice, a period given by two date pickers, four
 * report buttons, a spreadsheet export button, a month closing button and an exit button. The kind
 * and the dates are read from the widgets only when a button is clicked. Each report button calls
 * runReport, which reads the rows into a fresh "t_Report" query and hands the prepared report to
 * the preview. Database errors from a report and spreadsheet errors from the export are passed to
 * the messages service. The export uses an "XLS_Rep" query and writes its progress into the Excel
 * button's caption.
 */
#include "reports/ReportLauncher.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/ReportQuery.h"
#include "reports/ProductSummaryExport.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPresenter.h"
#include "services/Services.h"
#include "ui/BusyCursor.h"
#include "ui/DatePicker.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The first day of `today`'s month, stepped back one month, gives the start. For month 3 the
// period is month 2's first day up to month 3's first day, and January steps back to December of
// the year before.
std::pair<QDate, QDate> previousMonth(const QDate &today)
{
    const QDate firstOfMonth(today.year(), today.month(), 1);
    return {firstOfMonth.addMonths(-1), firstOfMonth};
}

ReportLauncher::ReportLauncher(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("TForm18"));
    setWindowTitle(QStringLiteral("Отчеты"));

    QFont bold = font();
    bold.setBold(true);
    // Set as well as read: a font taken unchanged from font() sets nothing, and the items would
    // inherit the bold caption font of their box.
    QFont regular = font();
    regular.setBold(false);

    m_kind =
        new RadioGroup(QStringLiteral("Вид продукции"),
                       {QStringLiteral("Все"), QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")}, this);
    m_kind->setObjectName(QStringLiteral("RadioGroup1"));
    m_kind->setFont(bold);
    // Only the box caption stays bold; the three choices get the regular font.
    for (int i = 0; i < 3; ++i)
        m_kind->item(i)->setFont(regular);
    // "Все" is selected at the start.
    m_kind->setItemIndex(0);

    auto *period = new QGroupBox(QStringLiteral("Период отбора"), this);
    period->setObjectName(QStringLiteral("GroupBox1"));
    period->setFont(bold);
    // The label's buddy is the picker, so the "&" mnemonic in the caption moves the focus to that
    // picker.
    const auto addPicker = [period, regular](const char *name, const QString &caption, QFormLayout *form) {
        QDateEdit *picker = newDatePicker(name, period);
        picker->setFont(regular);
        auto *label = new QLabel(caption, period);
        label->setFont(regular);
        label->setBuddy(picker);
        form->addRow(label, picker);
        return picker;
    };
    auto *dates = new QFormLayout(period);
    m_from = addPicker("DTPicker1", QStringLiteral("&с"), dates);
    m_to = addPicker("DTPicker2", QStringLiteral("п&о"), dates);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_kind);
    layout->addWidget(period);
    // Each call appends its button to the vertical layout, so the call order here is the order on
    // screen, below the kind and period boxes.
    QPushButton *workers = addReportButton("Button4", QStringLiteral("Отчет по рабочим"), PeriodReport::Workers);
    QPushButton *products = addReportButton("Button2", QStringLiteral("Отчет по продукции"), PeriodReport::Products);
    QPushButton *workersDetail =
        addReportButton("Button1", QStringLiteral("Детальный отчет по рабочим"), PeriodReport::WorkersDetail);
    QPushButton *productsDetail =
        addReportButton("Button3", QStringLiteral("Детальный отчет по продукции"), PeriodReport::ProductsDetail);

    // The spreadsheet export shows its progress in the caption.
    m_excel = new QPushButton(QStringLiteral("Excel (0 из 0)"), this);
    m_excel->setObjectName(QStringLiteral("Button6"));
    // Not auto-default, so pressing Enter in a date picker does not trigger the export.
    m_excel->setAutoDefault(false);
    connect(m_excel, &QPushButton::clicked, this, reporting(m_services.messages, this, &ReportLauncher::exportSummary));
    layout->addWidget(m_excel);

    m_closeMonth = new QPushButton(QStringLiteral("Закрыть месяц…"), this);
    m_closeMonth->setObjectName(QStringLiteral("closeMonthButton"));
    m_closeMonth->setAutoDefault(false);
    layout->addWidget(m_closeMonth);

    auto *quit = new QPushButton(QStringLiteral("Выход"), this);
    quit->setObjectName(QStringLiteral("Button5"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(quit);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_from, m_to);
    setTabOrder(m_to, workers);
    setTabOrder(workers, products);
    setTabOrder(products, workersDetail);
    setTabOrder(workersDetail, productsDetail);
    setTabOrder(productsDetail, quit);
    // The tab order differs from the screen order: Exit comes before Excel and "Закрыть месяц…".
    setTabOrder(quit, m_excel);
    setTabOrder(m_excel, m_closeMonth);
}

QPushButton *ReportLauncher::addReportButton(const char *name, const QString &caption, PeriodReport report)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, report] { reportingDatabaseErrors(m_services.messages, [this, report] { runReport(report); }); });
    // Needs the QVBoxLayout that the constructor installs, so this may only be called after that
    // layout exists.
    static_cast<QVBoxLayout *>(layout())->addWidget(button);
    return button;
}

void ReportLauncher::presetPeriod(const QDate &today)
{
    const auto [from, to] = previousMonth(today);
    m_from->setDate(from);
    m_to->setDate(to);
}

ProductKind ReportLauncher::kind() const
{
    // A negative index, meaning no item is selected, is clamped to 0, the first item "Все".
    return ProductKind(std::max(0, m_kind->itemIndex()));
}

QDate ReportLauncher::periodStart() const
{
    return m_from->date();
}

QDate ReportLauncher::periodEnd() const
{
    return m_to->date();
}

void ReportLauncher::runReport(PeriodReport report)
{
    // The query lives only inside the lambda. Its rows are moved into the prepared report, which
    // is what the preview receives.
    previewReport(m_services.messages, m_services.reports, [&] {
        const ReportQuery query(m_data, QStringLiteral("t_Report"));
        return preparePeriodReport(*query, report, periodStart(), periodEnd(), kind());
    });
}

void ReportLauncher::exportSummary()
{
    reportingSpreadsheetErrors(m_services.messages, [this] {
        // The busy cursor lasts for the whole export and is restored even when the export throws.
        BusyCursor busy;
        const ReportQuery query(m_data, QStringLiteral("XLS_Rep"));
        // After each written row, the progress callback rewrites the caption through
        // exportCaption.
        exportProductSummary(*query, m_services.spreadsheet, periodStart(), periodEnd(), kind(),
                             [this](int written, int total) { m_excel->setText(exportCaption(written, total)); });
    });
}
