#pragma once

class QBoxLayout;
class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// Pieces the editor dialogs are built from.

// A line box on a row of a field grid, with its label as the label's buddy, in columns
// `column` (the label) and `column` + 1 (the box).
QLineEdit *addField(QGridLayout *fields, const char *name, const QString &label, int row, int column = 0);

// Keeps the box's text to `characters` characters, as its column counts them; what is typed or
// pasted beyond is cut between two characters, never inside one.
void limitCharacters(QLineEdit *box, int characters);

// A "..." button that opens a picker list. Like every button of an editor, Enter presses it
// while it has the focus; elsewhere Enter presses the save button.
QPushButton *newPickerButton(const char *name, QWidget *parent);

// The save button Button1 (the default) and "Отмена" Button2 (closes without saving), right
// aligned at the end of `layout`; gives back the save button.
QPushButton *addSaveAndCancel(QDialog *dialog, QBoxLayout *layout, const QString &saveCaption);
