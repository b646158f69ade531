#pragma once

class QDateEdit;
class QWidget;

// A date field with the calendar drop-down, shown as "dd.MM.yyyy".
QDateEdit *newDatePicker(const char *objectName, QWidget *parent);
