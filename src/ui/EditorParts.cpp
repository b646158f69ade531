/*
 * Small factories for the editor dialogs: labelled line edits on a grid, the "..." picker button,
 * the save and cancel row, and a character limit kept by rewriting the text after each change.
 * Each widget is given the dialog, the caller's parent or the layout's widget as its parent.
 */
#include "ui/EditorParts.h"

#include "data/CharacterCut.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

QLineEdit *addField(QGridLayout *fields, const char *name, const QString &label, int row, int column)
{
    // The label and the box become children of the layout's widget. The buddy lets the label's
    // mnemonic move the focus to the box.
    QWidget *parent = fields->parentWidget();
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    auto *caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    fields->addWidget(caption, row, column);
    fields->addWidget(edit, row, column + 1);
    return edit;
}

QPushButton *newPickerButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(32);
    return button;
}

QPushButton *addSaveAndCancel(QDialog *dialog, QBoxLayout *layout, const QString &saveCaption)
{
    auto *save = new QPushButton(saveCaption, dialog);
    // Only cancel is wired here, so the caller must connect the returned save button itself.
    save->setObjectName(QStringLiteral("Button1"));
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    cancel->setObjectName(QStringLiteral("Button2"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return save;
}

void limitCharacters(QLineEdit *box, int characters)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box, characters](const QString &text) {
        // The text is set again only when cutting changed it. The textChanged signal raised by
        // that setText finds nothing to cut and returns. The cursor is clamped to the new length,
        // so cursor 12 in a text cut to 10 goes to 10.
        const QString kept = cutBetweenCharacters(text, characters);
        if (kept.size() == text.size())
            return;
        const int cursor = box->cursorPosition();
        box->setText(kept);
        box->setCursorPosition(std::min<int>(cursor, int(kept.size())));
    });
}
