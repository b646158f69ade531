#pragma once

#include <QDate>
#include <QDialog>

class DataModule;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
struct Services;

// "Закрыть месяц…": closes a month after a confirmation that shows what it holds, and lets the
// administrator open a closed month again with a reason. Lists the closed months.
class CloseMonthDialog : public QDialog
{
    Q_OBJECT
public:
    CloseMonthDialog(DataModule &data, Services &services, QWidget *parent = nullptr);

    // Starts on `month`; the reopening is offered only when `mayReopen`.
    void prepare(const QDate &month, bool mayReopen);
    QDate chosenMonth() const;

    void closeChosenMonth();
    void reopenChosenMonth();

private:
    void listClosedMonths();

    DataModule &m_data;
    Services &m_services;
    QComboBox *m_month = nullptr;
    QSpinBox *m_year = nullptr;
    QListWidget *m_closed = nullptr;
    QLineEdit *m_reason = nullptr;
    QPushButton *m_reopen = nullptr;
};
