#pragma once

#include <QAbstractTableModel>
#include <QVector>

#include <functional>

class Dataset;

// One column of a grid over a dataset.
struct GridColumn
{
    QString field = {};
    QString title = {};
    int width = 0;  // pixels; 0 keeps the grid's default
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Display text of a value; empty means the value's own text.
    std::function<QString(const QVariant &)> format = {};
    // Extra look of a cell (foreground, font, background) by role; empty means none.
    std::function<QVariant(const QVariant &value, int role)> style = {};
    bool hidden = false;
    // Extra look of the column's title by role; empty means none.
    std::function<QVariant(int role)> titleStyle = {};
};

// A figure of a grid cell in its shortest form, with the user's decimal separator.
QString shortestFigure(const QVariant &value);

// How every grid shows its column titles: bold and centred. The look for one role, or null.
QVariant columnTitleLook(int role);

// Shows any dataset in a grid, read only; follows the dataset's reloads and filters.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    DatasetModel(QVector<GridColumn> columns, QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    const QVector<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<GridColumn> m_columns;
    Dataset *m_dataset = nullptr;
};
