#pragma once

#include <QDialog>

#include <optional>

class DataModule;
class QLineEdit;
struct Services;

// The operation type editor "Вид операции": adds a type or renames one.
class OperationTypeEditor : public QDialog
{
    Q_OBJECT
public:
    OperationTypeEditor(DataModule &data, Services &services, QWidget *parent = nullptr);

    void prepareAdd();
    void prepareChange(int id, const QString &name);

    void submit();  // "Записать"

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataModule &m_data;
    Services &m_services;
    std::optional<int> m_changed;  // the type renamed; none when adding
    QLineEdit *m_name;             // Edit1
};
