#pragma once

#include <QDialog>

class DataModule;
class QTableWidget;

// "История": one production record's changes, newest first: when, who, the action and what
// changed (field: before → after). Read-only.
class HistoryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HistoryWindow(DataModule &data, QWidget *parent = nullptr);

    // Reads the record's history; throws DatabaseError.
    void showRecord(int id);
    QTableWidget *table() const { return m_table; }

private:
    DataModule &m_data;
    QTableWidget *m_table = nullptr;
};
