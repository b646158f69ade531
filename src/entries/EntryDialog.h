#pragma once

#include "entries/EntryStore.h"

#include <QDialog>

#include <optional>

class Dataset;
class QGridLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;
struct Services;
class OperationsWindow;
class WorkersWindow;

// The shift entry dialog: creates or changes one production record with its price, and keeps
// the worker's hours of that day in step.
class EntryDialog : public QDialog
{
    Q_OBJECT
public:
    // What the main window shows when it opens the dialog.
    struct Opening
    {
        int shift = 1;        // 1 to 3, 4 for overtime
        bool dayOff = false;  // "Выходной"
    };

    EntryDialog(DataModule &data, Services &services, WorkersWindow &workers, OperationsWindow &operations,
                QWidget *parent = nullptr);

    // Add: the main window's date and empty fields; `list` is the shown shift list, reloaded
    // after the save.
    void prepareAdd(Dataset &list, const QDate &date, Opening opening);
    // Change: the current record of the shown shift list; false, and no dialog, when the list
    // holds no record.
    bool prepareChange(Dataset &list, Opening opening);

    void submit();  // "Запись"
    void pickWorker();
    void pickOperation();
    void recomputePrices();  // and the sum they give

    int workerId() const { return m_workerId; }
    int productId() const { return m_productId; }
    int operationId() const { return m_operationId; }
    double unitPrice() const { return m_price; }  // raised for a day off, shift 3 and overtime

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColourRule(const QString &description, const QVariant &colour = {});
    void save();
    void becomeAdd();

    DataModule &m_data;
    Services &m_services;
    WorkersWindow &m_workers;
    OperationsWindow &m_operations;
    Opening m_opening;
    Dataset *m_list = nullptr;
    std::optional<ReadRecord> m_record;  // the record being changed; none when adding
    int m_workerId = 0;
    int m_productId = 0;
    int m_operationId = 0;
    double m_price = 0;  // final unit price
    double m_basePrice = 0;

    QGridLayout *m_fields;
    QLineEdit *m_worker;         // Edit1
    QLineEdit *m_operation;      // Edit2
    QLineEdit *m_quantity;       // Edit3
    QLineEdit *m_hours;          // Edit6
    QLineEdit *m_colour;         // Edit5
    QLineEdit *m_defects;        // Edit4
    QLineEdit *m_basePriceText;  // Edit8
    QLineEdit *m_finalPrice;     // Edit7
    QLineEdit *m_sum;            // Edit9
    QLabel *m_colourLabel = nullptr;
    QDateEdit *m_date;
    QPushButton *m_pickWorker;
    QPushButton *m_pickOperation;
};
