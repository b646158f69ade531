#pragma once

#include "reference/NormsStore.h"

#include <QAbstractTableModel>

class DataModule;
class Messages;

// The norm rows of one operation as an editable grid: "Норматив", "Цена", "Премия, %". An
// edited row is stored at once; the blank last row takes a new one, stored once it has its
// price, since a norm row without a price would make no sense as the operation's price.
class NormsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Norma, Price, Prize, ColumnCount };

    NormsModel(DataModule &data, Messages &messages, QObject *parent = nullptr);

    void load(int operation);
    int operation() const { return m_operation; }
    // Deletes a row unless it is the operation's last stored one; the blank row is just
    // emptied.
    void removeRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The typed text as the column's value: null when blank, nothing when unreadable.
    std::optional<QVariant> readCell(int column, const QString &text);
    void store(int row);

    DataModule &m_data;
    Messages &m_messages;
    int m_operation = 0;
    QVector<NormRow> m_rows;  // the stored rows, then the blank one
};
