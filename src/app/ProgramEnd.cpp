/*
 * Ends the program at most once. The first request sets a flag and queues the shutdown for the
 * event loop, and later requests do nothing.
 */
#include "app/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

bool requested = false;

void closeModalWindows()
{
    // Innermost first, so each nested modal loop returns to the one below it.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        // Hiding a window that stays modal keeps the loop from finding it again forever.
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::quit();
}

}  // namespace

void requestProgramEnd()
{
    if (requested)
        return;
    requested = true;
    // A zero delay runs the shutdown only after the current handler returns to the event loop.
    QTimer::singleShot(0, qApp, &closeModalWindows);
}

bool programEndRequested()
{
    return requested;
}
