#pragma once

#include "reference/NamedItemsWindow.h"

class DataModule;
class OperationTypeEditor;
struct Services;

// The operation types list "Виды операций": adds, renames and deletes types through its
// editor, and the operation price editor picks its type here.
class OperationTypesWindow : public NamedItemsWindow
{
    Q_OBJECT
public:
    OperationTypesWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    void addItem() override;
    void deleteItem() override;

    OperationTypeEditor *editor() const { return m_editor; }

protected:
    void changeCurrent() override;

private:
    DataModule &m_data;
    Services &m_services;
    OperationTypeEditor *m_editor;
};
