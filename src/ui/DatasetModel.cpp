/*
 * Presents a Dataset as a flat table whose columns come from the GridColumn list. data() reads
 * each record's field for a column and runs it through that column's format and style callbacks.
 * headerData() gives the titles with the shared bold, centred look. setDataset swaps the source
 * inside a model reset and listens to the dataset's rowsReset, so views reload whenever its rows
 * change.
 */
#include "ui/DatasetModel.h"

#include "data/Dataset.h"
#include "numbers/NumberFormat.h"

#include <QFont>

QString shortestFigure(const QVariant &value)
{
    return shortestNumber(value.toDouble());
}

DatasetModel::DatasetModel(QVector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{}

void DatasetModel::setDataset(Dataset *dataset)
{
    // Setting the same dataset again does nothing, which spares the attached views a reset.
    if (dataset == m_dataset)
        return;
    beginResetModel();
    // This drops every connection from the old dataset to this model, so its later resets no
    // longer reach this model.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        // The dataset's reset becomes an empty begin/end model reset. Views then drop their rows
        // and ask for rowCount and data again.
        connect(m_dataset, &Dataset::rowsReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid() || index.row() >= m_dataset->recordCount())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    const QVariant value = m_dataset->value(index.row(), column.field);
    switch (role) {
    case Qt::DisplayRole:
        // A null value shows as empty text and never reaches the format callback.
        if (value.isNull())
            return QString();
        return column.format ? column.format(value) : value.toString();
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    default:
        // Every other role, such as FontRole or BackgroundRole, goes to the column's style
        // callback with the raw value.
        return column.style ? column.style(value, role) : QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns.at(section);
    if (role == Qt::DisplayRole)
        return column.title;
    // The common title look wins for alignment and font. titleStyle is asked only for the roles
    // that look leaves null.
    const QVariant look = columnTitleLook(role);
    if (look.isValid() || !column.titleStyle)
        return look;
    return column.titleStyle(role);
}

QVariant columnTitleLook(int role)
{
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}
