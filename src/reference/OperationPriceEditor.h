#pragma once

#include <QDialog>

#include <optional>

class DataModule;
class OperationTypesWindow;
class ProductsWindow;
class QComboBox;
class QLineEdit;
class QPushButton;
struct Services;

// The operation price editor "Цена операции": adds an operation with its starting price, or
// moves one to another product, type or kind. Product and type come from their lists.
class OperationPriceEditor : public QDialog
{
    Q_OBJECT
public:
    OperationPriceEditor(DataModule &data, Services &services, ProductsWindow &products, OperationTypesWindow &types,
                         QWidget *parent = nullptr);

    void prepareAdd();
    // The current row of the shared Oper list.
    void prepareChange();

    void submit();  // "Записать"
    void pickProduct();
    void pickOperationType();

    int productId() const { return m_productId; }
    int operationTypeId() const { return m_operationTypeId; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    DataModule &m_data;
    Services &m_services;
    ProductsWindow &m_products;
    OperationTypesWindow &m_types;
    std::optional<int> m_changed;  // the operation changed; none when adding
    int m_productId = 0;
    int m_operationTypeId = 0;
    QLineEdit *m_marka;  // Edit1
    QLineEdit *m_type;   // Edit2
    QComboBox *m_kind;   // ComboBox1
    QLineEdit *m_price;  // Edit3
    QPushButton *m_pickProduct;
};
