#include "reference/OperationTypesWindow.h"

#include "data/DataModule.h"
#include "data/Messages.h"
#include "reference/OperationTypeEditor.h"
#include "reference/OperationTypesStore.h"
#include "reference/ReferenceUses.h"
#include "ui/ErrorDisplay.h"
#include "ui/Services.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

OperationTypesWindow::OperationTypesWindow(DataModule &data, Services &services, QWidget *parent)
    : ListWindow(data.Vid_oper(), {{.field = "VID", .title = "Операции", .width = 309}}, parent)
    , m_data(data)
    , m_services(services)
    , m_editor(new OperationTypeEditor(data, services, this))
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Виды операций"));
    resize(400, 520);
    m_add = addButton("Button1", QStringLiteral("Добавить"));
    m_add->setDefault(true);
    m_change = addButton("Button2", QStringLiteral("Изменить"));
    m_delete = addButton("Button3", QStringLiteral("Удалить"));
    addButtonStretch();
    QPushButton *quit = addButton("Button4", QStringLiteral("Выход"));
    filterBox()->hide();
    connect(m_add, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &OperationTypesWindow::Button1Click));
    connect(m_change, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &OperationTypesWindow::Button2Click));
    connect(m_delete, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &OperationTypesWindow::Button3Click));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &QTableView::doubleClicked, this,
            reporting(m_services.messages, this, &OperationTypesWindow::Button2Click));
    connect(filterBox(), &QLineEdit::textChanged, this, &OperationTypesWindow::Edit1Change);
}

void OperationTypesWindow::openList()
{
    openForEditing(m_change, m_add, m_delete);
}

void OperationTypesWindow::closeList()
{
    m_data.Vid_oper().close();
}

std::optional<OperationTypesWindow::Choice> OperationTypesWindow::choose()
{
    m_chosen.reset();
    runChoice(m_change, m_add, m_delete);
    m_data.Vid_oper().close();
    return m_chosen;
}

void OperationTypesWindow::Button1Click()
{
    m_editor->prepareAdd();
    m_editor->exec();
}

void OperationTypesWindow::Button2Click()
{
    Dataset &types = m_data.Vid_oper();
    if (Tag != 0) {
        if (types.currentIndex() >= 0)
            m_chosen = Choice{types.value(QStringLiteral("VID")).toString().trimmed(),
                              types.value(QStringLiteral("ID")).toInt()};
        accept();
        return;
    }
    if (types.currentIndex() < 0)
        return;
    m_editor->prepareChange(types.value(QStringLiteral("ID")).toInt(), types.value(QStringLiteral("VID")).toString());
    m_editor->exec();
}

void OperationTypesWindow::Button3Click()
{
    Dataset &types = m_data.Vid_oper();
    if (types.currentIndex() < 0)
        return;
    if (!m_services.messages.question(QStringLiteral("Удаление"), QStringLiteral("Удалить вид операции?")))
        return;
    const ReferenceUses uses = deleteOperationType(m_data, types.value(QStringLiteral("ID")).toInt());
    if (uses.any()) {
        m_services.messages.error(
            QStringLiteral("Ошибка"),
            QStringLiteral("Вид операции не удалён: его используют операции (%1) и записи смен (%2).")
                .arg(uses.operations)
                .arg(uses.records));
        return;
    }
    types.reopen();
}

void OperationTypesWindow::Edit1Change()
{
    filterByPrefix(QStringLiteral("vid"), filterBox()->text());
}
