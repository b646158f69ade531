#pragma once

#include <QDateEdit>

// A date field with the calendar drop-down, shown as "dd.MM.yyyy". Tab and Shift+Tab leave the
// field as they leave any other; Left and Right step between day, month and year, and digits
// typed go into the section shown selected.
class DatePicker : public QDateEdit
{
    Q_OBJECT
public:
    DatePicker(const char *objectName, QWidget *parent);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
};

QDateEdit *newDatePicker(const char *objectName, QWidget *parent);
