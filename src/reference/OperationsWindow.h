#pragma once

#include "ListWindow.h"

#include <optional>

class QCheckBox;
class TDataModule6;

// Kind text of an operation: 0 a finished product, anything else a blank.
QString productKindText(int kind);
// Description of an operation in the entry dialog: "marka; type; kind".
QString operationDescription(const QString &marka, const QString &type, int kind);

// The operations list "Операции": one row per operation with its lowest norm price. It deletes
// operations, and the entry dialog picks its operation here.
class TForm4 : public ListWindow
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

    explicit TForm4(TDataModule6 &data, QWidget *parent = nullptr);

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
    TDataModule6 &m_data;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_delete;
    std::optional<Operation> m_chosen;
};
