/*
 * Dialog for a product's marka and box count. The caller runs prepareAdd or prepareChange before
 * exec; these set m_changed, which decides between insert and update. "Записать" runs submit,
 * which checks that both fields are filled. save then parses the box count, stores the product,
 * reopens the products dataset and accepts the dialog. Any failed check leaves the dialog open
 * with the typed text kept.
 */
#include "reference/ProductEditor.h"

#include "data/DataModule.h"
#include "reference/ProductsStore.h"
#include "ui/DecimalKeys.h"
#include "ui/EditorParts.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/Services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProductEditor::ProductEditor(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("TForm7"));
    auto *group = new QGroupBox(QStringLiteral("Данные об изделии"), this);
    auto *fields = new QGridLayout(group);
    m_marka = addField(fields, "Edit1", QStringLiteral("&Марка"), 0);
    // The marka is limited to 50 characters.
    limitCharacters(m_marka, 50);
    m_marka->setMinimumWidth(280);
    m_massa = addField(fields, "Edit2", QStringLiteral("&Коробки"), 1);
    // Only decimal keys are accepted, but the text is still parsed in save.
    acceptDecimalKeysOnly(m_massa);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    QPushButton *save = addSaveAndCancel(this, layout, QStringLiteral("Записать"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(save, &QPushButton::clicked, this, reporting(m_services.messages, this, &ProductEditor::submit));
}

void ProductEditor::prepareAdd()
{
    m_marka->clear();
    m_massa->clear();
    setWindowTitle(QStringLiteral("Заведение нового изделия"));
    // With no id kept, the next save inserts a new product.
    m_changed.reset();
}

void ProductEditor::prepareChange(int id, const QString &marka, const QString &massa)
{
    setWindowTitle(QStringLiteral("Изменение данных изделия"));
    m_changed = id;
    // Stored values are shown with surrounding blanks removed.
    m_marka->setText(marka.trimmed());
    m_massa->setText(massa.trimmed());
}

void ProductEditor::submit()
{
    // Text made only of blanks counts as empty.
    if (m_marka->text().trimmed().isEmpty() || m_massa->text().trimmed().isEmpty()) {
        m_services.messages.error(QStringLiteral("Ошибка"), QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    save();
}

void ProductEditor::save()
{
    // An unreadable number is refused before anything is written; the editor keeps the text.
    const std::optional<double> massa = decimalOrReport(m_services.messages, m_massa->text().trimmed());
    if (!massa)
        return;
    const Product product{m_changed, m_marka->text().trimmed(), *massa};
    // False means the marka is already taken; the dialog stays open for another marka.
    if (!saveProduct(m_data, product)) {
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(DuplicateProductMessage));
        return;
    }
    // The dataset is reopened so the list shows the saved row.
    m_data.products().reopen();
    accept();
}

void ProductEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base class runs first; the marka then gets the focus every time the dialog is shown.
    m_marka->setFocus();
}
