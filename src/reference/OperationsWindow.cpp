/*
 * Shows the shared operations list in two modes. In list mode the buttons add, change and delete
 * operations, and a double-click opens the price editor or, when the Цены box is shown and ticked,
 * the norms window for the row. In choice mode choose runs the list and gives back the picked row
 * as an Operation, or nothing. Filter text narrows the list by a prefix of marka. The Excel button
 * exports the price list from the XLS_Rep report query.
 */
#include "reference/OperationsWindow.h"

#include "data/DataModule.h"
#include "data/Domain.h"
#include "data/ReportQuery.h"
#include "reference/NormsWindow.h"
#include "reference/OperationPriceEditor.h"
#include "reference/OperationsStore.h"
#include "reference/PriceList.h"
#include "services/Services.h"
#include "ui/BusyCursor.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

OperationsWindow::OperationsWindow(DataModule &data, Services &services, ProductsWindow &products,
                                   OperationTypesWindow &types, QWidget *parent)
    : ListWindow(data.operations(),
                 {{.field = "MARKA", .title = "Марка", .width = 200},
                  {.field = "VID", .title = "Опреция", .width = 243},
                  {.field = "cena",
                   .title = "Цена (min)",
                   .width = 74,
                   .alignment = Qt::AlignRight | Qt::AlignVCenter,
                   .format = shortestFigure},
                  {.field = "nmn", .title = "Вид", .width = 139},
                  {.field = "norma", .title = "Нормы (шт.)", .width = 76},
                  {.field = "id", .hidden = true},
                  {.field = "i_id", .hidden = true},
                  {.field = "oper_vid", .hidden = true}},
                 parent)
    , m_data(data)
    , m_services(services)
    , m_editor(new OperationPriceEditor(data, services, products, types, this))
    , m_norms(new NormsWindow(data, services, this))
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Операции"));
    resize(820, 520);
    m_add = addButton("Button1", QStringLiteral("Добавить"));
    // Добавить is the default button, so Enter in the window presses it.
    m_add->setDefault(true);
    m_change = addButton("Button2", QStringLiteral("Изменить"));
    m_delete = addButton("Button3", QStringLiteral("Удалить"));
    QPushButton *excel = addButton("Button5", QStringLiteral("Excel"));
    // What a double-click does in list mode; shown to the administrator only.
    m_prices = new QCheckBox(QStringLiteral("Цены"), this);
    m_prices->setObjectName(QStringLiteral("CheckBox1"));
    m_prices->setStyleSheet(QStringLiteral("font-weight: bold;"));
    addToButtonRow(m_prices);
    // The box stays hidden until showPricesBox shows it.
    m_prices->hide();
    addButtonStretch();
    QPushButton *quit = addButton("Button4", QStringLiteral("Выход"));
    connect(m_add, &QPushButton::clicked, this, reporting(m_services.messages, this, &OperationsWindow::addItem));
    connect(m_change, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &OperationsWindow::changeOrChoose));
    connect(m_delete, &QPushButton::clicked, this, reporting(m_services.messages, this, &OperationsWindow::deleteItem));
    connect(excel, &QPushButton::clicked, this, reporting(m_services.messages, this, &OperationsWindow::exportPrices));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &QTableView::doubleClicked, this, reporting(m_services.messages, this, &OperationsWindow::openRow));
    connect(filterBox(), &QLineEdit::textChanged, this, &OperationsWindow::applyFilter);
}

void OperationsWindow::openList()
{
    openForEditing(m_change, m_add, m_delete);
}

void OperationsWindow::closeList()
{
    m_data.operations().close();
}

std::optional<OperationsWindow::Operation> OperationsWindow::choose(std::optional<int> startOperation)
{
    // Reset first, so a cancelled choice gives nothing rather than the previous pick.
    m_chosen.reset();
    Dataset &operations = m_data.operations();
    // The lambda puts the given operation current, when there is one.
    runChoice(m_change, m_add, m_delete, [&] {
        if (startOperation)
            operations.locate(QStringLiteral("id"), *startOperation);
    });
    // Switching the filter off keeps the chosen row current.
    if (m_chosen)
        operations.locate(QStringLiteral("id"), m_chosen->operation);
    return m_chosen;
}

void OperationsWindow::addItem()
{
    m_editor->prepareAdd();
    m_editor->exec();
}

void OperationsWindow::changeOrChoose()
{
    Dataset &operations = m_data.operations();
    if (mode() == Mode::List) {
        // prepareChange reads the current row, so without one the editor is not opened.
        if (operations.currentIndex() < 0)
            return;
        m_editor->prepareChange();
        m_editor->exec();
        return;
    }
    // An empty list or no current row still accepts, with m_chosen left empty, so choose gives
    // nothing.
    if (!operations.isEmpty() && operations.currentIndex() >= 0) {
        Operation chosen;
        chosen.product = operations.value(QStringLiteral("i_id")).toInt();
        chosen.operation = operations.value(QStringLiteral("id")).toInt();
        chosen.kind = operations.value(QStringLiteral("NAIMEN")).toInt();
        // The base price is taken from the list's cena column, not read anew.
        chosen.basePrice = operations.value(QStringLiteral("cena")).toDouble();
        // The marka is read by product id rather than from the list's MARKA column.
        const QString marka = productMarka(m_data, chosen.product);
        chosen.description =
            operationDescription(marka, operations.value(QStringLiteral("VID")).toString(), chosen.kind);
        m_chosen = chosen;
    }
    // Choice mode closes here whether or not a row was taken.
    accept();
}

void OperationsWindow::deleteItem()
{
    deleteCurrent(
        m_services.messages, QStringLiteral("Удалить операцию?"), QStringLiteral("id"),
        [this](int id) { return deleteOperation(m_data, id); },
        [](const ReferenceUses &uses) {
            // Only the shift records count is shown, since that is the only count made for an
            // operation.
            return QStringLiteral("Операция не удалена: её используют записи смен (%1).").arg(uses.records);
        });
}

void OperationsWindow::exportPrices()
{
    reportingSpreadsheetErrors(m_services.messages, [this] {
        // The busy object lives until the lambda ends, so it covers both the query and the export.
        BusyCursor busy;
        const ReportQuery query(m_data, QStringLiteral("XLS_Rep"));
        exportPriceList(*query, m_services.spreadsheet);
    });
}

void OperationsWindow::openRow()
{
    Dataset &operations = m_data.operations();
    // Example: in list mode with the box shown and ticked, a double-click opens the norms. If the
    // box is hidden or unticked, or the list is in choice mode, the double-click acts as the
    // Изменить button does.
    if (m_prices->isHidden() || !m_prices->isChecked() || mode() == Mode::Choice) {
        changeOrChoose();
        return;
    }
    if (operations.currentIndex() < 0)
        return;
    // The same norms window is reused each time; openFor reloads it with this row's operation.
    m_norms->openFor(operations.value(QStringLiteral("id")).toInt());
    m_norms->exec();
}

void OperationsWindow::showPricesBox(bool shown)
{
    m_prices->setVisible(shown);
    // Unticking on hide means the box comes back unticked when it is shown again.
    if (!shown)
        m_prices->setChecked(false);
}

void OperationsWindow::applyFilter()
{
    const QString text = filterBox()->text();
    // Text of only blanks clears the filter. Otherwise the untrimmed text is the prefix, so
    // leading blanks count.
    filterByPrefix(QStringLiteral("marka"), text.trimmed().isEmpty() ? QString() : text);
}
