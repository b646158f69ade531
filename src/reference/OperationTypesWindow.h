#pragma once

#include "reference/ListWindow.h"

#include <optional>

class DataModule;
class OperationTypeEditor;
struct Services;

// The operation types list "Виды операций": adds, renames and deletes types through its
// editor, and the operation price editor picks its type here.
class OperationTypesWindow : public ListWindow
{
    Q_OBJECT
public:
    struct Choice
    {
        QString name;
        int id = 0;
    };

    OperationTypesWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: shows the list modally and gives back the type chosen, if any.
    std::optional<Choice> choose();

    void Button1Click();  // add
    void Button2Click();  // change, or choose
    void Button3Click();  // delete
    void Edit1Change();

    OperationTypeEditor *editor() const { return m_editor; }

private:
    DataModule &m_data;
    Services &m_services;
    OperationTypeEditor *m_editor;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_delete;
    std::optional<Choice> m_chosen;
};
