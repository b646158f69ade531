#pragma once

#include "reference/ListWindow.h"

#include <optional>

class Messages;

// A list of named reference items (products, operation types) with "Добавить", "Изменить" and
// "Удалить" for its editor in list mode, and "Выбрать" for the operation price editor, which
// picks an item's name and id here in choice mode.
class NamedItemsWindow : public ListWindow
{
    Q_OBJECT
public:
    struct Choice
    {
        QString name;
        int id = 0;
    };

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: shows the list modally and gives back the item chosen, if any.
    std::optional<Choice> choose();

    virtual void addItem() = 0;
    void changeOrChoose();
    virtual void deleteItem() = 0;
    void applyFilter();

protected:
    // `nameField` and `idField` name the dataset's fields of an item's name and key.
    NamedItemsWindow(Dataset &dataset, QVector<GridColumn> columns, const QString &nameField, const QString &idField,
                     Messages &messages, QWidget *parent);

    // List mode's change of the current item, which exists.
    virtual void changeCurrent() = 0;

    QString m_nameField;
    QString m_idField;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_delete;

private:
    std::optional<Choice> m_chosen;
};
