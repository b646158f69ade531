/*
 * Adds the buttons and wiring for lists of named items on top of ListWindow, and leaves adding,
 * changing and deleting to subclasses through pure virtual handlers. openList and closeList
 * bracket a list-mode showing. choose runs choice mode and returns what changeOrChoose stored in
 * m_chosen when the user picked a row.
 */
#include "reference/NamedItemsWindow.h"

#include "data/Dataset.h"
#include "ui/ErrorDisplay.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

NamedItemsWindow::NamedItemsWindow(Dataset &dataset, QVector<GridColumn> columns, const QString &nameField,
                                   const QString &idField, Messages &messages, QWidget *parent)
    : ListWindow(dataset, std::move(columns), parent)
    , m_nameField(nameField)
    , m_idField(idField)
{
    m_add = addButton("Button1", QStringLiteral("Добавить"));
    // Add is the default button in list mode; runChoice makes the choose button the default during
    // a choice and gives the default back to Add afterwards.
    m_add->setDefault(true);
    m_change = addButton("Button2", QStringLiteral("Изменить"));
    m_delete = addButton("Button3", QStringLiteral("Удалить"));
    addButtonStretch();
    QPushButton *quit = addButton("Button4", QStringLiteral("Выход"));
    // List mode has no filter box; runChoice shows it for a choice and hides it again afterwards.
    filterBox()->hide();
    // The handlers are virtual: the slots call them through the object.
    const auto run = [this, &messages](void (NamedItemsWindow::*handler)()) {
        return
            [this, &messages, handler] { reportingDatabaseErrors(messages, [this, handler] { (this->*handler)(); }); };
    };
    connect(m_add, &QPushButton::clicked, this, run(&NamedItemsWindow::addItem));
    connect(m_change, &QPushButton::clicked, this, run(&NamedItemsWindow::changeOrChoose));
    connect(m_delete, &QPushButton::clicked, this, run(&NamedItemsWindow::deleteItem));
    connect(grid(), &QTableView::doubleClicked, this, run(&NamedItemsWindow::changeOrChoose));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(filterBox(), &QLineEdit::textChanged, this, &NamedItemsWindow::applyFilter);
}

void NamedItemsWindow::openList()
{
    openForEditing(m_change, m_add, m_delete);
}

void NamedItemsWindow::closeList()
{
    dataset().close();
}

std::optional<NamedItemsWindow::Choice> NamedItemsWindow::choose()
{
    // Cleared first, so a choice from an earlier call is not returned when this call ends without
    // a pick.
    m_chosen.reset();
    runChoice(m_change, m_add, m_delete);
    dataset().close();
    return m_chosen;
}

void NamedItemsWindow::changeOrChoose()
{
    Dataset &items = dataset();
    if (mode() == Mode::Choice) {
        if (items.currentIndex() >= 0)
            m_chosen = Choice{items.value(m_nameField).toString().trimmed(), items.value(m_idField).toInt()};
        // Accepting with no current row closes the dialog with nothing chosen.
        accept();
        return;
    }
    if (items.currentIndex() >= 0)
        changeCurrent();
}

void NamedItemsWindow::applyFilter()
{
    filterByPrefix(m_nameField, filterBox()->text());
}
