#pragma once

#include "reports/ReportQueries.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QPushButton;
class RadioGroup;
class DataModule;
struct Services;

// "Отчеты": picks the product kind and the period and starts the four period reports.
class ReportLauncher : public QDialog
{
    Q_OBJECT
public:
    ReportLauncher(DataModule &data, Services &services, QWidget *parent = nullptr);

    // The opener's preset: the previous calendar month of `today`, as [first day, first day of the next).
    void presetPeriod(const QDate &today);

    ProductKind kind() const;
    QDate periodStart() const;
    QDate periodEnd() const;

    RadioGroup *kindChoice() const { return m_kind; }
    QDateEdit *startPicker() const { return m_from; }
    QDateEdit *endPicker() const { return m_to; }

    // Runs one report: reads its rows anew, lays it out and shows the preview.
    void runReport(PeriodReport report);
    // The product summary of the period and kind into a new spreadsheet.
    void exportSummary();
    QPushButton *excelButton() const { return m_excel; }
    // "Закрыть месяц…": the main window opens the month closing from here.
    QPushButton *closeMonthButton() const { return m_closeMonth; }

private:
    QPushButton *addReportButton(const char *name, const QString &caption, PeriodReport report);

    DataModule &m_data;
    Services &m_services;
    RadioGroup *m_kind = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_closeMonth = nullptr;
};

// The previous calendar month of `today`: its first day and the first day of `today`'s month.
std::pair<QDate, QDate> previousMonth(const QDate &today);
