#pragma once

#include "reference/ListWindow.h"

#include <optional>

class DataModule;
class ProductEditor;
struct Services;

// The products list "Изделия": adds, changes and deletes products through its editor, and the
// operation price editor picks its product here. Changing and choosing are done by
// double-click or Enter on a row, since Button2 stays hidden.
class ProductsWindow : public ListWindow
{
    Q_OBJECT
public:
    struct Choice
    {
        QString marka;
        int id = 0;
    };

    ProductsWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: shows the list modally and gives back the product chosen, if any.
    std::optional<Choice> choose();

    void Button1Click();  // add
    void Button2Click();  // change, or choose
    void Button3Click();  // delete
    void Edit1Change();

    ProductEditor *editor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataModule &m_data;
    Services &m_services;
    ProductEditor *m_editor;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_delete;
    std::optional<Choice> m_chosen;
};
