#pragma once

#include <QDialog>

#include <optional>

class DataModule;
class QLineEdit;
struct Services;

// The product editor "Данные об изделии": adds a product or changes one, with its group taken
// from the marka.
class ProductEditor : public QDialog
{
    Q_OBJECT
public:
    ProductEditor(DataModule &data, Services &services, QWidget *parent = nullptr);

    void prepareAdd();
    void prepareChange(int id, const QString &marka, const QString &massa);

    void submit();  // "Записать"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    DataModule &m_data;
    Services &m_services;
    std::optional<int> m_changed;  // the product changed; none when adding
    QLineEdit *m_marka;            // Edit1
    QLineEdit *m_massa;            // Edit2
};
