#include "reference/ProductsWindow.h"

#include "data/DataModule.h"
#include "data/DecimalNumbers.h"
#include "data/Messages.h"
#include "reference/ProductEditor.h"
#include "reference/ProductsStore.h"
#include "reference/ReferenceUses.h"
#include "ui/ErrorDisplay.h"
#include "ui/Services.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

QString massaText(const QVariant &value)
{
    return decimalText(value.toDouble());
}

}  // namespace

ProductsWindow::ProductsWindow(DataModule &data, Services &services, QWidget *parent)
    : ListWindow(data.Izdel(),
                 {{.field = "MARKA", .title = "Марка изделия", .width = 315},
                  {.field = "massa", .title = "Коробки", .width = 67, .format = massaText}},
                 parent)
    , m_data(data)
    , m_services(services)
    , m_editor(new ProductEditor(data, services, this))
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Изделия"));
    resize(440, 520);
    keepFilterEditingKeys();
    m_add = addButton("Button1", QStringLiteral("Добавить"));
    m_add->setDefault(true);
    m_change = addButton("Button2", QStringLiteral("Изменить"));
    m_delete = addButton("Button3", QStringLiteral("Удалить"));
    addButtonStretch();
    QPushButton *quit = addButton("Button4", QStringLiteral("Выход"));
    // As designed, the window starts with only its grid and "Выход"; the openers show the rest.
    for (QWidget *hidden : {static_cast<QWidget *>(m_add), static_cast<QWidget *>(m_change),
                            static_cast<QWidget *>(m_delete), static_cast<QWidget *>(filterBox())})
        hidden->hide();
    connect(m_add, &QPushButton::clicked, this, reporting(m_services.messages, this, &ProductsWindow::Button1Click));
    connect(m_change, &QPushButton::clicked, this, reporting(m_services.messages, this, &ProductsWindow::Button2Click));
    connect(m_delete, &QPushButton::clicked, this, reporting(m_services.messages, this, &ProductsWindow::Button3Click));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &QTableView::doubleClicked, this,
            reporting(m_services.messages, this, &ProductsWindow::Button2Click));
    connect(filterBox(), &QLineEdit::textChanged, this, &ProductsWindow::Edit1Change);
    grid()->installEventFilter(this);
}

void ProductsWindow::openList()
{
    openForEditing(m_change, m_add, m_delete);
}

void ProductsWindow::closeList()
{
    m_data.Izdel().close();
}

std::optional<ProductsWindow::Choice> ProductsWindow::choose()
{
    m_chosen.reset();
    runChoice(m_change, m_add, m_delete);
    m_data.Izdel().close();
    return m_chosen;
}

void ProductsWindow::Button1Click()
{
    Dataset &products = m_data.Izdel();
    const int row = products.currentIndex();
    m_editor->prepareAdd();
    m_editor->exec();
    products.setCurrentIndex(row);
}

void ProductsWindow::Button2Click()
{
    Dataset &products = m_data.Izdel();
    const int row = products.currentIndex();
    if (Tag != 0) {
        if (row >= 0)
            m_chosen = Choice{products.value(QStringLiteral("MARKA")).toString().trimmed(),
                              products.value(QStringLiteral("ID")).toInt()};
        accept();
        return;
    }
    if (row < 0)
        return;
    m_editor->prepareChange(products.value(QStringLiteral("ID")).toInt(),
                            products.value(QStringLiteral("MARKA")).toString(),
                            massaText(products.value(QStringLiteral("massa"))));
    m_editor->exec();
    products.setCurrentIndex(row);
}

void ProductsWindow::Button3Click()
{
    Dataset &products = m_data.Izdel();
    if (products.currentIndex() < 0)
        return;
    if (!m_services.messages.question(QStringLiteral("Удаление"), QStringLiteral("Удалить изделие?")))
        return;
    const ReferenceUses uses = deleteProduct(m_data, products.value(QStringLiteral("ID")).toInt());
    if (uses.any()) {
        m_services.messages.error(QStringLiteral("Ошибка"),
                                  QStringLiteral("Изделие не удалено: его используют операции (%1) и записи смен (%2).")
                                      .arg(uses.operations)
                                      .arg(uses.records));
        return;
    }
    products.reopen();
}

void ProductsWindow::Edit1Change()
{
    filterByPrefix(QStringLiteral("marka"), filterBox()->text());
}

bool ProductsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a row, or in the filter box when choosing, does what a double-click does, as
    // Button2 is never shown.
    const bool choosing = watched == filterBox() && Tag != 0;
    if ((watched == grid() || choosing) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            reportingDatabaseErrors(m_services.messages, [this] { Button2Click(); });
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}
