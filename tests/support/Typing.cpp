/*
 * Sends each character as a key press that carries only its text and no key code, so any script
 * reaches the target.
 */
#include "support/Typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void type(QWidget *target, const QString &text)
{
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(target, &press);
    }
}
