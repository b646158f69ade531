/*
 * Products list built on NamedItemsWindow over the products dataset, showing marka and box count,
 * with MARKA as the filtered field and ID as the key. Adding and changing run the modal
 * ProductEditor. Afterwards the dataset is put back on the row index that was current before,
 * since a save reopens the dataset. Deleting goes through deleteCurrent with deleteProduct. An
 * event filter turns Enter into changeOrChoose.
 */
#include "reference/ProductsWindow.h"

#include "data/DataModule.h"
#include "reference/ProductEditor.h"
#include "reference/ProductsStore.h"
#include "reference/ReferenceUses.h"
#include "services/Services.h"
#include "ui/ErrorDisplay.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

ProductsWindow::ProductsWindow(DataModule &data, Services &services, QWidget *parent)
    : NamedItemsWindow(data.products(),
                       {{.field = "MARKA", .title = "Марка изделия", .width = 315},
                        {.field = "massa", .title = "Коробки", .width = 67, .format = shortestFigure}},
                       QStringLiteral("MARKA"), QStringLiteral("ID"), services.messages, parent)
    , m_data(data)
    , m_services(services)
    , m_editor(new ProductEditor(data, services, this))
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Изделия"));
    resize(440, 520);
    keepFilterEditingKeys();
    // As designed, the window starts with only its grid and "Выход"; the openers show the rest.
    for (QPushButton *hidden : {m_add, m_change, m_delete})
        hidden->hide();
    // The filter sees key presses on the grid, so Enter on a row can be caught before the grid
    // handles it.
    grid()->installEventFilter(this);
}

void ProductsWindow::addItem()
{
    Dataset &products = m_data.products();
    const int row = products.currentIndex();
    m_editor->prepareAdd();
    m_editor->exec();
    // The cursor is restored by position, not by id, so after an insert the same index may hold a
    // different product.
    products.setCurrentIndex(row);
}

void ProductsWindow::changeCurrent()
{
    Dataset &products = m_data.products();
    const int row = products.currentIndex();
    // The editor gets the stored id, marka and box count text of the current row.
    m_editor->prepareChange(products.value(QStringLiteral("ID")).toInt(),
                            products.value(QStringLiteral("MARKA")).toString(),
                            shortestFigure(products.value(QStringLiteral("massa"))));
    m_editor->exec();
    products.setCurrentIndex(row);
}

void ProductsWindow::deleteItem()
{
    // deleteCurrent asks the question and reads the row's ID; the lambdas do the delete and word
    // the refusal.
    deleteCurrent(
        m_services.messages, QStringLiteral("Удалить изделие?"), QStringLiteral("ID"),
        [this](int id) { return deleteProduct(m_data, id); },
        [](const ReferenceUses &uses) {
            // Both counts are shown, so the user sees what still refers to the product.
            return QStringLiteral("Изделие не удалено: его используют операции (%1) и записи смен (%2).")
                .arg(uses.operations)
                .arg(uses.records);
        });
}

bool ProductsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a row, or in the filter box when choosing, does what a double-click does, as
    // Button2 is never shown.
    const bool choosing = watched == filterBox() && mode() == Mode::Choice;
    if ((watched == grid() || choosing) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so the dialog's default button is not also
            // triggered by the same Enter.
            reportingDatabaseErrors(m_services.messages, [this] { changeOrChoose(); });
            return true;
        }
    }
    return NamedItemsWindow::eventFilter(watched, event);
}
