#pragma once

#include "ListWindow.h"

#include <optional>

class TDataModule6;

// The workers list "Список рабочих": the plant's employees with today's position. It writes
// nothing; the entry dialog picks its worker here.
class TForm5 : public ListWindow
{
    Q_OBJECT
public:
    struct Worker
    {
        QString fio;
        int id = 0;
    };

    explicit TForm5(TDataModule6 &data, QWidget *parent = nullptr);

    // List mode: prepares the window for showing; the caller shows it and then calls closeList.
    void openList();
    void closeList();
    // Choice mode: shows the list modally and gives back the worker chosen, if any.
    std::optional<Worker> choose();

    void Button2Click();
    void Edit1Change();

private:
    TDataModule6 &m_data;
    QPushButton *m_choose;
    std::optional<Worker> m_chosen;
};
