#pragma once

#include "reference/ReferenceUses.h"
#include "ui/DatasetModel.h"

#include <QDialog>

class Dataset;
class Messages;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// A reference list: a read-only grid over a shared dataset, a filter box above it and a row of
// buttons below.
class ListWindow : public QDialog
{
    Q_OBJECT
public:
    // List mode shows the items for editing; choice mode picks one for an editor.
    enum class Mode { List, Choice };
    Mode mode() const { return m_mode; }

    Dataset &dataset() const { return m_dataset; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *filterBox() const { return m_filter; }

protected:
    ListWindow(Dataset &dataset, QVector<GridColumn> columns, QWidget *parent);

    void setMode(Mode mode) { m_mode = mode; }

    QPushButton *addButton(const char *name, const QString &caption);
    void addButtonStretch();
    void addToButtonRow(QWidget *control);
    // Shows only the rows whose field begins with the text, letter case aside; the text is
    // matched as typed, never read as a pattern.
    void filterByPrefix(const QString &field, const QString &text);
    // Choice mode's filter box starts empty, so the whole list shows.
    void showEmptyFilterBox();
    // List mode of a list with an editor: "Изменить" on the change button, the add and delete
    // buttons shown, the dataset opened.
    void openForEditing(QPushButton *change, QPushButton *add, QPushButton *remove);
    // Choice mode of a list with an editor: opens the dataset, runs `opened` (to place the
    // current row), shows the list modally with "Выбрать" as the default button and an empty
    // filter box. Afterwards the whole list shows, and the filter box and the default button are
    // as they were before.
    void runChoice(QPushButton *choose, QPushButton *add, QPushButton *remove,
                   const std::function<void()> &opened = {});
    // Asks `question` under "Удаление"; on Yes deletes the current row's item through `remove`,
    // which tells who uses it, and reads the list again. An item in use stays, and the user is
    // told why in `refusal`'s words.
    void deleteCurrent(Messages &messages, const QString &question, const QString &idField,
                       const std::function<ReferenceUses(int)> &remove,
                       const std::function<QString(const ReferenceUses &)> &refusal);
    // Leaves the filter box its caret keys and Delete; by default it takes only typed
    // characters and Backspace.
    void keepFilterEditingKeys() { m_filterEditingKeys = true; }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Mode m_mode = Mode::List;
    Dataset &m_dataset;
    DatasetModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_filter;
    QLabel *m_filterLabel;
    QHBoxLayout *m_buttons;
    bool m_filterEditingKeys = false;
};
