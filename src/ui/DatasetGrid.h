#pragma once

class DatasetModel;
class QTableView;
class QWidget;

// A read-only grid of whole rows over a dataset model, with the model's column widths and
// hidden columns; columns without a width get `defaultWidth` (0: the style's). The current
// row stays marked while the grid has no focus; Tab leaves the grid.
QTableView *newDatasetGrid(const char *objectName, DatasetModel *model, QWidget *parent, int defaultWidth = 0);
