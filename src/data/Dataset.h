#pragma once

#include "data/Statement.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>

// A query whose whole result is kept on the client: record count, current record,
// positioning by number and a client-side filter over the rows already fetched.
class Dataset : public QObject, public Statement
{
    Q_OBJECT
public:
    using Row = QVector<QVariant>;
    using RowFilter = std::function<bool(const Dataset &, const Row &)>;

    Dataset(const QString &name, DataModule &module, QObject *parent = nullptr);

    // Runs the statement with the current parameters; a failure leaves the dataset closed.
    void open();
    // Opens datasets of one module in one round trip, as open() does each, with one check of
    // the worker cards: the day's shift lists. A failure leaves them all closed.
    static void openTogether(const QList<Dataset *> &datasets);
    void close();
    // The rows that pass the filter, moved out, and the dataset closed: a report takes a year's
    // rows without a second copy of them.
    QVector<Row> takeRows();
    // Close and open again with the same parameters.
    void reopen();
    bool isOpen() const { return m_open; }

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;  // without regard to case; -1 when absent

    // A field's value; null without such a record. A field the result does not have is a
    // mistake in the program, not a null: DatabaseError names it.

    // Rows that pass the filter, in the order the server returned them.
    int recordCount() const { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    const Row &row(int index) const { return m_rows.at(m_visible.at(index)); }
    QVariant value(int index, const QString &field) const;

    // The current record: -1 when there is none.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QVariant value(const QString &field) const;
    // Makes the first shown record whose field equals the value current; false when none does.
    bool locate(const QString &field, const QVariant &value);
    // The first column of the first record; null when there is none.
    QVariant firstValue() const;

    void setFilter(RowFilter filter);
    void clearFilter() { setFilter({}); }

signals:
    void rowsReset();
    void currentChanged(int index);

private:
    static void readTogether(const QList<Dataset *> &datasets);
    // Takes the rows of the statement's last run.
    void take(PreparedStatement &statement);
    void applyFilter();
    int requiredField(const QString &field) const;

    bool m_open = false;
    QStringList m_fields;
    QVector<Row> m_rows;
    QVector<int> m_visible;
    int m_current = -1;
    RowFilter m_filter;
};
