/*
 * Builds the norms dialog: a grid over a NormsModel and two buttons, each wrapped by reporting so
 * that its errors go to the shared messages. openFor loads the operation's rows and puts the
 * cursor on the first norm cell. The model stores edits as they are made, so closing only
 * refreshes the shared operations list. Escape goes through the same save as the save button.
 */
#include "reference/NormsWindow.h"

#include "data/DataModule.h"
#include "reference/NormsModel.h"
#include "ui/ErrorDisplay.h"
#include "ui/Services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

NormsWindow::NormsWindow(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
    , m_model(new NormsModel(data, services.messages, this))
    , m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("TForm22"));
    setWindowTitle(QStringLiteral("Норматив"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger, typing included, opens the cell editor, so a value can be entered without a
    // double-click.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setColumnWidth(NormsModel::Norma, 133);
    m_grid->setColumnWidth(NormsModel::Price, 105);
    m_grid->setColumnWidth(NormsModel::Prize, 82);

    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Button1"));
    save->setDefault(true);
    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("Button2"));
    remove->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(400, 300);

    connect(save, &QPushButton::clicked, this, reporting(m_services.messages, this, &NormsWindow::saveAndClose));
    connect(remove, &QPushButton::clicked, this, reporting(m_services.messages, this, &NormsWindow::deleteRow));
}

void NormsWindow::openFor(int operation)
{
    m_model->load(operation);
    // For an operation with no stored rows, row 0 is the blank row.
    m_grid->setCurrentIndex(m_model->index(0, NormsModel::Norma));
}

void NormsWindow::saveAndClose()
{
    // The operations list shows each operation's norm count and lowest price: read them anew.
    Dataset &operations = m_data.operations();
    // The current position is taken before the reopen and put back after it, so the list keeps its
    // place. This goes by index, not by id.
    const int row = operations.currentIndex();
    operations.reopen();
    operations.setCurrentIndex(row);
    accept();
}

void NormsWindow::deleteRow()
{
    // The model itself refuses to delete the operation's last stored row.
    m_model->removeRow(m_grid->currentIndex().row());
}

void NormsWindow::reject()
{
    // Escape saves like Enter; a save that failed still lets the window close.
    if (!reportingDatabaseErrors(m_services.messages, [this] { saveAndClose(); }))
        QDialog::reject();
}
