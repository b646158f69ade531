/*
 * Both helpers queue their work with a zero-delay timer. That work runs on the first event-loop
 * pass after the caller starts a modal window's own loop, for example through `exec()`. By then
 * the window is the active modal widget, so the test can act on it or close it.
 */
#include "support/ModalDialogs.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

void onModal(std::function<void(QWidget *)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        step(modal);
        // Closes in a loop because closing one modal window can leave another one active beneath
        // it.
        while (QTest::currentTestFailed() && QApplication::activeModalWidget())
            QApplication::activeModalWidget()->close();
    });
}

void closeModalIfOpened(bool &opened)
{
    // `opened` is captured by reference, so the caller's variable must outlive the timer firing.
    QTimer::singleShot(0, qApp, [&opened] {
        opened = QApplication::activeModalWidget() != nullptr;
        if (opened)
            QApplication::activeModalWidget()->close();
    });
}
