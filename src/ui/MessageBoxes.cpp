/*
 * Implements Messages with QMessageBox's static dialogs. Each dialog is modal over whichever
 * window is active, and question offers only Yes and No.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxes::error(const QString &title, const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), title, text);
}

void MessageBoxes::information(const QString &title, const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), title, text);
}

bool MessageBoxes::question(const QString &title, const QString &text)
{
    // Anything but Yes gives false, so closing the box without choosing counts as No.
    return QMessageBox::question(QApplication::activeWindow(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}
