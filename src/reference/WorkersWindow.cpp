/*
 * Read-only list of workers over the workers dataset, with name and position columns. openList and
 * choose each open the dataset, and choose closes it again after its modal exec. In list mode
 * Button2 is hidden. chooseCurrent, reached from the button or a double-click, stores the current
 * row's name and id in m_chosen and accepts, and choose returns that value.
 */
#include "reference/WorkersWindow.h"

#include "data/DataModule.h"
#include "ui/ErrorDisplay.h"
#include "ui/Services.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

WorkersWindow::WorkersWindow(DataModule &data, Services &services, QWidget *parent)
    : ListWindow(data.workers(),
                 {{.field = "fio", .title = "ФИО", .width = 373},
                  {.field = "s_staffpos_hl", .title = "Должность", .width = 277}},
                 parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Список рабочих"));
    resize(700, 500);
    m_choose = addButton("Button2", QStringLiteral("Изменить"));
    addButtonStretch();
    QPushButton *quit = addButton("Button4", QStringLiteral("Выход"));
    connect(m_choose, &QPushButton::clicked, this, &WorkersWindow::chooseCurrent);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click works in both modes; in list mode it also sets m_chosen and closes the
    // window.
    connect(grid(), &QTableView::doubleClicked, this, &WorkersWindow::chooseCurrent);
    connect(filterBox(), &QLineEdit::textChanged, this, &WorkersWindow::applyFilter);
}

void WorkersWindow::openList()
{
    setMode(Mode::List);
    m_data.workers().open();
    m_choose->hide();
}

void WorkersWindow::closeList()
{
    m_data.workers().close();
}

std::optional<WorkersWindow::Worker> WorkersWindow::choose()
{
    setMode(Mode::Choice);
    // Cleared first, so cancelling or closing the window returns nothing.
    m_chosen.reset();
    m_data.workers().open();
    m_choose->setText(QStringLiteral("Выбрать"));
    m_choose->setDefault(true);
    m_choose->show();
    showEmptyFilterBox();
    exec();
    // The dataset is closed however exec ended.
    m_data.workers().close();
    return m_chosen;
}

void WorkersWindow::chooseCurrent()
{
    Dataset &workers = m_data.workers();
    // With no rows or no current row the dialog still accepts, and choose then returns nothing.
    if (!workers.isEmpty() && workers.currentIndex() >= 0) {
        // The id is parsed from its text; an unreadable one is reported and the dialog stays open.
        const std::optional<int> id =
            integerOrReport(m_services.messages, workers.value(QStringLiteral("id")).toString());
        if (!id)
            return;
        m_chosen = Worker{workers.value(QStringLiteral("fio")).toString().trimmed(), *id};
    }
    accept();
}

void WorkersWindow::applyFilter()
{
    // Only the start of the name is matched.
    filterByPrefix(QStringLiteral("fio"), filterBox()->text());
}
