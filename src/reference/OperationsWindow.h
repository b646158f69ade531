#pragma once

#include "reference/ListWindow.h"

#include <optional>

class QCheckBox;
class DataModule;
class NormsWindow;
class OperationPriceEditor;
class OperationTypesWindow;
class ProductsWindow;
struct Services;

// The operations list "Операции": one row per operation with its lowest norm price. It adds and
// changes operations through the price editor, deletes unused ones, and the entry dialog picks
// its operation here.
class OperationsWindow : public ListWindow
{
    Q_OBJECT
public:
    struct Operation
    {
        int product = 0;
        int operation = 0;
        int kind = 0;
        double basePrice = 0;  // the lowest norm price
        QString description;
    };

    // The price editor picks products and operation types from the lists given.
    OperationsWindow(DataModule &data, Services &services, ProductsWindow &products, OperationTypesWindow &types,
                     QWidget *parent = nullptr);

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: starts on the operation given (or the first row), shows the list modally
    // and gives back the operation chosen, if any. The list stays open on the chosen row.
    std::optional<Operation> choose(std::optional<int> startOperation);

    void addItem();
    void changeOrChoose();
    void deleteItem();
    void exportPrices();  // "Excel": the price list
    void openRow();
    void applyFilter();

    OperationPriceEditor *priceEditor() const { return m_editor; }
    NormsWindow *normsWindow() const { return m_norms; }
    // "Цены": checked, a double-click in list mode opens the row's norms; hidden (as for every
    // role but the administrator's), a double-click always acts as Button2.
    QCheckBox *pricesBox() const { return m_prices; }
    void showPricesBox(bool shown);

private:
    DataModule &m_data;
    Services &m_services;
    OperationPriceEditor *m_editor;
    NormsWindow *m_norms;
    QCheckBox *m_prices;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_delete;
    std::optional<Operation> m_chosen;
};
