#pragma once

#include "reference/ListWindow.h"

#include <optional>

class DataModule;
struct Services;

// The workers list "Список рабочих": the plant's employees with today's position. It writes
// nothing; the entry dialog picks its worker here.
class WorkersWindow : public ListWindow
{
    Q_OBJECT
public:
    struct Worker
    {
        QString fio;
        int id = 0;
    };

    WorkersWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: shows the list modally and gives back the worker chosen, if any.
    std::optional<Worker> choose();

    void chooseCurrent();
    void applyFilter();

private:
    DataModule &m_data;
    Services &m_services;
    QPushButton *m_choose;
    std::optional<Worker> m_chosen;
};
