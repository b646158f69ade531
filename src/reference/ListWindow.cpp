/*
 * Builds the shared frame of the reference lists: a prefix filter box over a read-only grid of the
 * dataset, and a button row that subclasses fill through addButton, addToButtonRow and
 * addButtonStretch. Signals in both directions keep the grid and the dataset on one current row. A
 * subclass opens the window either through openForEditing or through runChoice. runChoice runs the
 * dialog modally and afterwards restores the filter box's visibility, the default button and the
 * unfiltered rows. Key presses in the filter box pass through eventFilter, which moves the
 * dataset's current row on Up and Down.
 */
#include "reference/ListWindow.h"

#include "data/Dataset.h"
#include "ui/DatasetGrid.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ListWindow::ListWindow(Dataset &dataset, QVector<GridColumn> columns, QWidget *parent)
    : QDialog(parent)
    , m_dataset(dataset)
    , m_model(new DatasetModel(std::move(columns), this))
    , m_grid(newDatasetGrid("DBGrid1", m_model, this))
    , m_filter(new QLineEdit(this))
    , m_filterLabel(new QLabel(QStringLiteral("&Поиск:"), this))
    , m_buttons(new QHBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    m_filter->setObjectName(QStringLiteral("Edit1"));
    // The dialog sees the box's key presses before the box does, through eventFilter.
    m_filter->installEventFilter(this);
    // The label's shortcut letter moves focus to the box.
    m_filterLabel->setBuddy(m_filter);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filterLabel);
    filterRow->addWidget(m_filter, 1);
    layout->addLayout(filterRow);

    m_model->setDataset(&dataset);
    // A designed width narrower than its bold title grows to show the title whole.
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int title = m_grid->horizontalHeader()->sectionSizeHint(column);
        if (!m_grid->isColumnHidden(column) && m_grid->columnWidth(column) < title)
            m_grid->setColumnWidth(column, title);
    }
    // The grid and the dataset share one current row, whichever of them moves it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_dataset.setCurrentIndex(current.row()); });
    const auto followDataset = [this] {
        // The grid's row is selected only when the grid sits elsewhere, so a move that began in
        // the grid is not made a second time. A dataset with no current row (-1) leaves the grid
        // as it is.
        if (m_dataset.currentIndex() >= 0 && m_grid->currentIndex().row() != m_dataset.currentIndex())
            m_grid->selectRow(m_dataset.currentIndex());
    };
    connect(&dataset, &Dataset::currentChanged, this, followDataset);
    // A model reset clears the grid's current index, so the dataset's row is selected again after
    // each reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, followDataset);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_buttons);
}

QPushButton *ListWindow::addButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not take Enter away from the button made default
    // with setDefault.
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}

void ListWindow::addToButtonRow(QWidget *control)
{
    m_buttons->addWidget(control);
}

void ListWindow::addButtonStretch()
{
    m_buttons->addStretch();
}

void ListWindow::filterByPrefix(const QString &field, const QString &text)
{
    if (text.isEmpty()) {
        m_dataset.clearFilter();
        return;
    }
    // The field's index is looked up once, when the filter is set. An unknown field gives -1, and
    // the filter then hides every row.
    const int column = m_dataset.fieldIndex(field);
    m_dataset.setFilter([column, text](const Dataset &, const Dataset::Row &row) {
        return column >= 0 && row.at(column).toString().startsWith(text, Qt::CaseInsensitive);
    });
}

void ListWindow::showEmptyFilterBox()
{
    m_filter->show();
    m_filter->clear();
}

void ListWindow::openForEditing(QPushButton *change, QPushButton *add, QPushButton *remove)
{
    setMode(Mode::List);
    m_dataset.open();
    change->setText(QStringLiteral("Изменить"));
    add->show();
    remove->show();
}

void ListWindow::runChoice(QPushButton *choose, QPushButton *add, QPushButton *remove,
                           const std::function<void()> &opened)
{
    setMode(Mode::Choice);
    m_dataset.open();
    if (opened)
        opened();
    choose->setText(QStringLiteral("Выбрать"));
    add->hide();
    remove->hide();
    // Making one button the default takes it from the other, so the list mode's default is
    // given back afterwards.
    QPushButton *listDefault = nullptr;
    for (QPushButton *button : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->isDefault())
            listDefault = button;
    }
    // Read before showEmptyFilterBox shows the box, so the state restored afterwards is the one
    // the opener set.
    const bool filterHidden = m_filter->isHidden();
    choose->setDefault(true);
    showEmptyFilterBox();
    // exec blocks until the dialog is accepted or rejected; every step after it restores state
    // once the choice ends.
    exec();
    choose->setDefault(false);
    if (listDefault)
        listDefault->setDefault(true);
    m_filter->setHidden(filterHidden);
    // Whatever was typed while choosing filtered the dataset, so the filter is dropped before the
    // dataset is used again.
    m_dataset.clearFilter();
}

void ListWindow::deleteCurrent(Messages &messages, const QString &question, const QString &idField,
                               const std::function<ReferenceUses(int)> &remove,
                               const std::function<QString(const ReferenceUses &)> &refusal)
{
    // Without a current row there is nothing to ask about or delete.
    if (m_dataset.currentIndex() < 0)
        return;
    if (!messages.question(QStringLiteral("Удаление"), question))
        return;
    // The id is read from the current row before the deletion; a non-numeric value becomes 0
    // through toInt.
    const ReferenceUses uses = remove(m_dataset.value(idField).toInt());
    if (uses.any()) {
        messages.error(QStringLiteral("Ошибка"), refusal(uses));
        return;
    }
    // The list is read again only after a deletion went through; a refused item leaves the list as
    // it was.
    m_dataset.reopen();
}

void ListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The label goes with its box, which the openers show and hide.
    m_filterLabel->setVisible(!m_filter->isHidden());
    if (m_filter->isVisible())
        m_filter->setFocus();
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        // Up and Down walk the list; unless kept, the box's own caret keys and Delete are
        // switched off, so the box only takes typed characters and Backspace.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
            // Returning true consumes the key, so the box never sees Up or Down; the grid follows
            // through currentChanged.
            m_dataset.setCurrentIndex(m_dataset.currentIndex() - 1);
            return true;
        case Qt::Key_Down:
            m_dataset.setCurrentIndex(m_dataset.currentIndex() + 1);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Delete:
            // These keys are consumed unless keepFilterEditingKeys was called; otherwise they
            // reach the box through the base filter.
            return !m_filterEditingKeys;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
