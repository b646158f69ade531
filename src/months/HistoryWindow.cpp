/*
 * Builds a read-only four-column grid and fills it with one production record's history. The
 * constructor only lays out the table and a close button. showRecord must be called for each
 * record shown, and it replaces every row, so one window can show several records in turn.
 */
#include "months/HistoryWindow.h"

#include "months/HistoryChanges.h"
#include "months/HistoryStore.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

HistoryWindow::HistoryWindow(DataModule &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("historyWindow"));
    // Starts with no rows; showRecord sets the row count from the history it reads.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("historyGrid"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Когда"), QStringLiteral("Кто"), QStringLiteral("Действие"), QStringLiteral("Что изменено")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    auto *quit = new QPushButton(QStringLiteral("Закрыть"), this);
    // Without auto-default, the button does not become the dialog's default when it gets focus, so
    // Enter alone does not close the dialog.
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(quit, 0, Qt::AlignRight);
    resize(900, 400);
}

void HistoryWindow::showRecord(int id)
{
    setWindowTitle(QStringLiteral("История записи %1").arg(id));
    const QVector<HistoryEntry> history = recordHistory(m_data, QString::fromLatin1(ProductionRecordsTable), id);
    // Setting the row count first lets each row be filled by index. An empty history leaves the
    // grid empty but still retitled.
    m_table->setRowCount(int(history.size()));
    for (int row = 0; row < history.size(); ++row) {
        const HistoryEntry &entry = history[row];
        const QStringList cells{entry.at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), authorText(entry),
                                actionText(entry.action), changesText(entry, QStringLiteral("\n"))};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
}
