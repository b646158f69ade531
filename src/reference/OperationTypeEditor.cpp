/*
 * Builds and runs the operation type dialog with a single name field. prepareAdd or prepareChange
 * sets the mode by clearing or filling m_changed. submit trims the name, refuses a blank one, and
 * stores it through saveOperationType, which refuses a name that another type already uses. After
 * a save the shared types list is reopened and the dialog closes; on a refusal the dialog stays
 * open with the text kept.
 */
#include "reference/OperationTypeEditor.h"

#include "data/DataModule.h"
#include "reference/OperationTypesStore.h"
#include "ui/EditorParts.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/Services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OperationTypeEditor::OperationTypeEditor(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("TForm9"));
    auto *group = new QGroupBox(QStringLiteral("Вид операции"), this);
    auto *fields = new QGridLayout(group);
    m_name = addField(fields, "Edit1", QStringLiteral("&Операция"), 0);
    // The box takes at most 50 characters.
    limitCharacters(m_name, 50);
    m_name->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    QPushButton *save = addSaveAndCancel(this, layout, QStringLiteral("Записать"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(save, &QPushButton::clicked, this, reporting(m_services.messages, this, &OperationTypeEditor::submit));
}

void OperationTypeEditor::prepareAdd()
{
    m_name->clear();
    setWindowTitle(QStringLiteral("Заведение нового вида операций"));
    m_changed.reset();
}

void OperationTypeEditor::prepareChange(int id, const QString &name)
{
    setWindowTitle(QStringLiteral("Изменение данных вида операции"));
    m_changed = id;
    // A stored name may carry blanks around it. The box shows it trimmed, and submit trims again
    // before saving.
    m_name->setText(name.trimmed());
}

void OperationTypeEditor::submit()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_services.messages.error(QStringLiteral("Ошибка"), QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    // The same trimmed name is both checked and stored, and an empty m_changed means an insert.
    if (!saveOperationType(m_data, m_changed, name)) {
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(DuplicateOperationTypeMessage));
        return;
    }
    // The list is reopened so it shows the new or renamed type.
    m_data.operationTypes().reopen();
    accept();
}

void OperationTypeEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_name->setFocus();
}
