#pragma once

#include "hours/HoursSheetRules.h"

#include <QDialog>

#include <array>

class DataModule;
class DatasetModel;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
struct Services;

// "Табель по времени": the month's hours of each worker by day, a tab per shift; rebuilds the
// month from the production records, prints it and writes it to a spreadsheet.
class HoursSheetWindow : public QDialog
{
    Q_OBJECT
public:
    HoursSheetWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // The opener's preselection: the month and year of `day`, loaded.
    void showMonthOf(const QDate &day);
    // Closes the three shift lists, as the opener does when the window closes.
    void closeLists();

    int month() const;
    int year() const;

    void showChosenMonth();      // a month or year chosen: the lists and the column looks
    void refreshLists();         // "Обновить"
    void rebuild();              // "Перестроить"
    void print();                // "Печать"
    void exportToSpreadsheet();  // "Excel"

    QTableView *grid(int shift) const { return m_grids.at(shift - 1); }
    DayLook dayLook(int day) const { return m_looks.at(day - 1); }
    GridColours colours() const { return m_colours; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildShiftPage(int shift);
    void openLists();

    DataModule &m_data;
    Services &m_services;
    QTabWidget *m_pages = nullptr;
    std::array<QTableView *, 3> m_grids{};
    std::array<DatasetModel *, 3> m_models{};
    QPushButton *m_excel = nullptr;
    QProgressBar *m_progress = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_year = nullptr;
    std::array<DayLook, 31> m_looks{};
    GridColours m_colours;
};
