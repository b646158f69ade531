/*
 * Builds a read-only QTableView over a DatasetModel that selects one whole row at a time, and
 * applies the model's per-column widths and hidden flags once, at creation.
 */
#include "ui/DatasetGrid.h"

#include "ui/DatasetModel.h"

#include <QHeaderView>
#include <QTableView>

QTableView *newDatasetGrid(const char *objectName, DatasetModel *model, QWidget *parent, int defaultWidth)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing in a read-only grid of rows to walk cell by cell: Tab goes on to the next control.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setVisible(false);
    if (defaultWidth > 0)
        grid->horizontalHeader()->setDefaultSectionSize(defaultWidth);
    // The inactive highlight colours are copied from the active ones, so the selected row keeps
    // its marking while the focus is elsewhere.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    grid->setPalette(palette);
    const auto &columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // A width of 0 leaves the header's default section size in place, which is either
        // `defaultWidth` or the style's.
        if (columns.at(i).width > 0)
            grid->setColumnWidth(i, columns.at(i).width);
        grid->setColumnHidden(i, columns.at(i).hidden);
    }
    return grid;
}
