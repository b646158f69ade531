#pragma once

#include "reference/ListWindow.h"

#include <optional>

class QCheckBox;
class DataModule;
struct Services;

// The operations list "Операции": one row per operation with its lowest norm price. It deletes
// operations, and the entry dialog picks its operation here.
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

    OperationsWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: starts on the operation given (or the first row), shows the list modally
    // and gives back the operation chosen, if any. The list stays open on the chosen row.
    std::optional<Operation> choose(std::optional<int> startOperation);

    void Button2Click();
    void Button3Click();
    void Edit1Change();

private:
    DataModule &m_data;
    Services &m_services;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_delete;
    std::optional<Operation> m_chosen;
};
