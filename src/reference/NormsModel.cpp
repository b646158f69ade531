/*
 * Edits one operation's norm rows as a table whose cells are written to the database as soon as
 * they change. load fills m_rows from normRows and adds a blank row at the end. setData parses a
 * cell's text, writes it into the row and has store save it. The first save of the blank row gives
 * it an id, making it a stored row, and appends a new blank row. removeRow deletes a stored row
 * from the database, or just clears the blank one.
 */
#include "reference/NormsModel.h"

#include "numbers/NumberFormat.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorDisplay.h"

namespace {

// The row's field of each column, in column order.
QVariant NormRow::*const Fields[] = {&NormRow::norma, &NormRow::price, &NormRow::prize};

}  // namespace

NormsModel::NormsModel(DataModule &data, Messages &messages, QObject *parent)
    : QAbstractTableModel(parent)
    , m_data(data)
    , m_messages(messages)
{}

void NormsModel::load(int operation)
{
    beginResetModel();
    m_operation = operation;
    m_rows = normRows(m_data, operation);
    // This trailing row with no id is where a new norm is typed; headerData marks the last row
    // with '*'.
    m_rows.push_back({});
    endResetModel();
}

void NormsModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const NormRow &removed = m_rows.at(row);
    if (!removed.id) {
        // A row not yet saved is only emptied, and the blank row stays last.
        m_rows[row] = {};
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
    // When deleteNormRow returns false, the row stays on screen.
    if (!deleteNormRow(m_data, m_operation, *removed.id))
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int NormsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NormsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NormsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant &value = m_rows.at(index.row()).*Fields[index.column()];
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (value.isNull())
        return QString();
    if (index.column() != Price)
        return value.toString();
    // Two decimals always, a third only when it is not 0.
    static const NumberMask NormPrice = *NumberMask::parse(QStringLiteral("#0.00#"));
    // Display shows the mask and editing shows the full value: 12.5 shows "12.50" and edits as
    // "12.5", and 1.2345 shows "1.235" but edits as "1.2345".
    return role == Qt::DisplayRole ? NormPrice.format(value.toDouble()) : shortestNumber(value.toDouble());
}

std::optional<QVariant> NormsModel::readCell(int column, const QString &text)
{
    // Blank text means a cleared cell, kept as a null value; nullopt means the text did not parse
    // and the failure was reported.
    if (text.trimmed().isEmpty())
        return QVariant();
    if (column == Price) {
        const std::optional<double> price = decimalOrReport(m_messages, text);
        return price ? std::optional<QVariant>(*price) : std::nullopt;
    }
    const std::optional<int> number = integerOrReport(m_messages, text);
    return number ? std::optional<QVariant>(*number) : std::nullopt;
}

bool NormsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const std::optional<QVariant> read = readCell(index.column(), value.toString());
    if (!read)
        return false;
    // A stored row keeps its price: the lowest price is what every new record is paid.
    if (index.column() == Price && read->isNull() && m_rows.at(index.row()).id)
        return false;
    QVariant &target = m_rows[index.row()].*Fields[index.column()];
    // An unchanged value counts as accepted with no trip to the database.
    if (target == *read)
        return true;
    const QVariant before = target;
    target = *read;
    if (!reportingDatabaseErrors(m_messages, [this, &index] { store(index.row()); })) {
        // A failed save puts the old value back, so the cell keeps its value from before the edit.
        target = before;
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void NormsModel::store(int row)
{
    NormRow &edited = m_rows[row];
    // A new row is saved only once it has a price; until then its other cells are kept in memory
    // only.
    if (!edited.id && edited.price.isNull())
        return;
    const bool added = !edited.id;
    // Like an operation's first row, a new row without a norm or bonus has 0 for them.
    for (QVariant *count : {&edited.norma, &edited.prize}) {
        if (added && count->isNull())
            *count = 0;
    }
    // saveNormRow returns the row's id; a new row gets its first id here, and from then on it is a
    // stored row.
    edited.id = saveNormRow(m_data, m_operation, edited);
    if (added) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
        m_rows.push_back({});
        endInsertRows();
        // The saved row loses its '*' and the new last row gains it.
        emit headerDataChanged(Qt::Vertical, row, row);
    }
}

Qt::ItemFlags NormsModel::flags(const QModelIndex &index) const
{
    // Every cell is editable, including those of the blank row.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant NormsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row indicator marks the blank row that takes a new norm.
        if (role == Qt::DisplayRole && section == m_rows.size() - 1)
            return QStringLiteral("*");
        return role == Qt::DisplayRole ? QVariant(QString())
                                       : QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char *const Titles[] = {"Норматив", "Цена", "Премия, %"};
    if (role != Qt::DisplayRole)
        return columnTitleLook(role);
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(Titles[section]) : QString();
}
