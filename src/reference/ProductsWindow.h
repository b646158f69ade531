#pragma once

#include "reference/NamedItemsWindow.h"

class DataModule;
class ProductEditor;
struct Services;

// The products list "Изделия": adds, changes and deletes products through its editor, and the
// operation price editor picks its product here. Changing and choosing are done by
// double-click or Enter on a row, since Button2 stays hidden.
class ProductsWindow : public NamedItemsWindow
{
    Q_OBJECT
public:
    ProductsWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    void addItem() override;
    void deleteItem() override;

    ProductEditor *editor() const { return m_editor; }

protected:
    void changeCurrent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataModule &m_data;
    Services &m_services;
    ProductEditor *m_editor;
};
