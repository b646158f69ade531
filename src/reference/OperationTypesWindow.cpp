/*
 * Sets up the operation types list over the shared types dataset: it shows the VID column, uses ID
 * as the key, and sends add and change to one OperationTypeEditor owned by the window. Delete goes
 * through deleteCurrent with a confirmation, and its refusal message is built from the counts of
 * what still uses the type.
 */
#include "reference/OperationTypesWindow.h"

#include "data/DataModule.h"
#include "reference/OperationTypeEditor.h"
#include "reference/OperationTypesStore.h"
#include "ui/Services.h"

OperationTypesWindow::OperationTypesWindow(DataModule &data, Services &services, QWidget *parent)
    : NamedItemsWindow(data.operationTypes(), {{.field = "VID", .title = "Операции", .width = 309}},
                       QStringLiteral("VID"), QStringLiteral("ID"), services.messages, parent)
    , m_data(data)
    , m_services(services)
    , m_editor(new OperationTypeEditor(data, services, this))
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Виды операций"));
    resize(400, 520);
}

void OperationTypesWindow::addItem()
{
    m_editor->prepareAdd();
    m_editor->exec();
}

void OperationTypesWindow::changeCurrent()
{
    Dataset &types = m_data.operationTypes();
    // The editor gets the current row's id and name and trims the name itself.
    m_editor->prepareChange(types.value(QStringLiteral("ID")).toInt(), types.value(QStringLiteral("VID")).toString());
    m_editor->exec();
}

void OperationTypesWindow::deleteItem()
{
    deleteCurrent(
        m_services.messages, QStringLiteral("Удалить вид операции?"), QStringLiteral("ID"),
        [this](int id) { return deleteOperationType(m_data, id); },
        [](const ReferenceUses &uses) {
            // Example: a type used by 3 operations and 12 shift records is refused with a message
            // showing 3 and 12.
            return QStringLiteral("Вид операции не удалён: его используют операции (%1) и записи смен (%2).")
                .arg(uses.operations)
                .arg(uses.records);
        });
}
