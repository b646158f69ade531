#pragma once

#include <QProgressDialog>

class DataModule;
struct Services;

// The legacy import as the main window runs it: the data source "Tabel", a confirmation with the
// rows each table will lose and gain, then the copy under a progress dialog that can cancel it.
class ImportWindow : public QProgressDialog
{
    Q_OBJECT
public:
    ImportWindow(DataModule &data, Services &services, QWidget *parent = nullptr);

    // Asks, imports and reports the outcome; database errors propagate to the caller's display.
    void run();

private:
    DataModule &m_data;
    Services &m_services;
};
