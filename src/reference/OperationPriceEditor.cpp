/*
 * Builds and runs the operation price dialog in two modes that the caller picks. prepareAdd clears
 * the fields for a new operation; prepareChange fills them from the current row of the shared
 * operations list and keeps that row's id in m_changed. Product and type are read-only fields, set
 * only by the picker buttons, which also keep the chosen ids. submit checks the required fields,
 * then save writes through addOperation or changeOperation, reopens the list on the saved id and
 * closes. A duplicate key leaves the dialog open with an error.
 */
#include "reference/OperationPriceEditor.h"

#include "data/DataModule.h"
#include "data/Domain.h"
#include "reference/OperationTypesWindow.h"
#include "reference/OperationsStore.h"
#include "reference/ProductsWindow.h"
#include "ui/DecimalKeys.h"
#include "ui/EditorParts.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/Services.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const RequiredMessage = "Все поля должны быть заполнены!";

}  // namespace

OperationPriceEditor::OperationPriceEditor(DataModule &data, Services &services, ProductsWindow &products,
                                           OperationTypesWindow &types, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
    , m_products(products)
    , m_types(types)
{
    setObjectName(QStringLiteral("TForm10"));
    auto *group = new QGroupBox(QStringLiteral("Цена операции"), this);
    auto *fields = new QGridLayout(group);
    m_marka = addField(fields, "Edit1", QStringLiteral("Марка изделия"), 0);
    m_pickProduct = newPickerButton("Button3", group);
    fields->addWidget(m_pickProduct, 0, 2);
    m_type = addField(fields, "Edit2", QStringLiteral("Операция"), 1);
    QPushButton *pickType = newPickerButton("Button4", group);
    fields->addWidget(pickType, 1, 2);
    // These fields take no focus and no typing, so their text and the stored ids change together
    // only through the pickers.
    for (QLineEdit *picked : {m_marka, m_type}) {
        picked->setReadOnly(true);
        picked->setFocusPolicy(Qt::NoFocus);
        picked->setMinimumWidth(280);
    }
    m_kind = new QComboBox(group);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // The combo's index is the kind value written to the operation: 0 or 1.
    m_kind->addItems({productKindText(0), productKindText(1)});
    auto *kindLabel = new QLabel(QStringLiteral("&Вид"), group);
    kindLabel->setBuddy(m_kind);
    fields->addWidget(kindLabel, 2, 0);
    fields->addWidget(m_kind, 2, 1);
    m_price = addField(fields, "Edit3", QStringLiteral("&min Цена"), 3);
    acceptDecimalKeysOnly(m_price);
    // The design's labels are bold.
    for (QLabel *label : group->findChildren<QLabel *>()) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    QPushButton *save = addSaveAndCancel(this, layout, QStringLiteral("Записать"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab runs over the two pickers, the kind, the price and save; the read-only fields are never
    // in the chain.
    setTabOrder(m_pickProduct, pickType);
    setTabOrder(pickType, m_kind);
    setTabOrder(m_kind, m_price);
    setTabOrder(m_price, save);

    connect(m_pickProduct, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &OperationPriceEditor::pickProduct));
    connect(pickType, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &OperationPriceEditor::pickOperationType));
    connect(save, &QPushButton::clicked, this, reporting(m_services.messages, this, &OperationPriceEditor::submit));
}

void OperationPriceEditor::prepareAdd()
{
    m_marka->clear();
    m_type->clear();
    m_price->clear();
    // Kind goes back to the first entry, 0.
    m_kind->setCurrentIndex(0);
    // The price box is enabled again, since a change before this may have disabled it.
    m_price->setEnabled(true);
    setWindowTitle(QStringLiteral("Заведение новой цены за операцию"));
    // With m_changed empty, both submit and save take the adding path.
    m_changed.reset();
}

void OperationPriceEditor::prepareChange()
{
    Dataset &operations = m_data.operations();
    setWindowTitle(QStringLiteral("Изменение данных о цене за операцию"));
    // The id comes from the list's current row, which must be set before the dialog opens; save
    // updates the operation with this id.
    m_changed = operations.value(QStringLiteral("id")).toInt();
    m_marka->setText(operations.value(QStringLiteral("MARKA")).toString().trimmed());
    m_type->setText(operations.value(QStringLiteral("VID")).toString().trimmed());
    // Any kind other than 0 shows as the second entry.
    m_kind->setCurrentIndex(operations.value(QStringLiteral("NAIMEN")).toInt() == 0 ? 0 : 1);
    // The price is the norms' business; the box is neither used nor editable here.
    m_price->setEnabled(false);
    // The ids are kept alongside the shown text, so a save made without picking again keeps the
    // same product and type.
    m_productId = operations.value(QStringLiteral("i_id")).toInt();
    m_operationTypeId = operations.value(QStringLiteral("oper_vid")).toInt();
}

void OperationPriceEditor::pickProduct()
{
    // A cancelled choice leaves both the text and the id as they were.
    if (const std::optional<ProductsWindow::Choice> chosen = m_products.choose()) {
        m_marka->setText(chosen->name);
        m_productId = chosen->id;
    }
}

void OperationPriceEditor::pickOperationType()
{
    if (const std::optional<OperationTypesWindow::Choice> chosen = m_types.choose()) {
        m_type->setText(chosen->name);
        m_operationTypeId = chosen->id;
    }
}

void OperationPriceEditor::submit()
{
    const bool adding = !m_changed;
    // A blank field is one that is empty after trimming. The price is required only when adding;
    // on a change its box is disabled and ignored.
    if (m_marka->text().trimmed().isEmpty() || m_type->text().trimmed().isEmpty() ||
        (adding && m_price->text().trimmed().isEmpty())) {
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(RequiredMessage));
        return;
    }
    save();
}

void OperationPriceEditor::save()
{
    // The kind comes from the combo's index, and the ids come from the last pick or from
    // prepareChange.
    const OperationKey key{m_operationTypeId, m_kind->currentIndex(), m_productId};
    std::optional<int> current = m_changed;
    if (!m_changed) {
        // An unreadable price is refused before anything is written; the editor keeps the text.
        const std::optional<double> price = decimalOrReport(m_services.messages, m_price->text().trimmed());
        if (!price)
            return;
        // The starting price goes both to the operation and to its first norm row.
        current = addOperation(m_data, key, *price);
    } else if (!changeOperation(m_data, *m_changed, key)) {
        current.reset();
    }
    if (!current) {
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(DuplicateOperationMessage));
        return;
    }
    Dataset &operations = m_data.operations();
    // The reopen reads the list anew so it holds the saved row, and locate makes that row current
    // by id, whether it was added or changed.
    operations.reopen();
    operations.locate(QStringLiteral("id"), *current);
    accept();
}

void OperationPriceEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the product picker each time, after the base class has shown the dialog.
    m_pickProduct->setFocus();
}
