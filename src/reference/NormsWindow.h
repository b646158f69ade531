#pragma once

#include <QDialog>

class DataModule;
class NormsModel;
class QTableView;
struct Services;

// The norms window "Норматив": the norm rows of one operation (norm, price, bonus) edited in a
// grid. "Сохранить" is both the default and the cancel button: Enter and Escape save and close.
class NormsWindow : public QDialog
{
    Q_OBJECT
public:
    NormsWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // Shows the norm rows of the operation; the caller then shows the window modally.
    void openFor(int operation);

    void saveAndClose();  // "Сохранить"
    void deleteRow();     // "Удалить"

    NormsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }

    void reject() override;

private:
    DataModule &m_data;
    Services &m_services;
    NormsModel *m_model;
    QTableView *m_grid;
};
