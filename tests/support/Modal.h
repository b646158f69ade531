#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs `step` on the modal window that is about to open; a failed step closes the modal
// windows, so the test ends instead of waiting.
inline void onModal(std::function<void(QWidget *)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        step(modal);
        while (QTest::currentTestFailed() && QApplication::activeModalWidget())
            QApplication::activeModalWidget()->close();
    });
}
