/*
 * Routes the program's errors, notices and Yes/No questions to Qt message boxes parented on the
 * active window. current() hands out the object set by install() while one is set, and the file's
 * own boxes otherwise.
 */
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MessageBoxes : public Messages
{
public:
    void error(const QString &title, const QString &text) override
    {
        QMessageBox::critical(QApplication::activeWindow(), title, text);
    }
    void information(const QString &title, const QString &text) override
    {
        QMessageBox::information(QApplication::activeWindow(), title, text);
    }
    bool question(const QString &title, const QString &text) override
    {
        return QMessageBox::question(QApplication::activeWindow(), title, text,
                                     QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    }
};

MessageBoxes boxes;
// Null means the message boxes above are in use; the object it points to is not owned here.
Messages *installed = nullptr;

} // namespace

Messages &Messages::current()
{
    return installed ? *installed : boxes;
}

void Messages::install(Messages *messages)
{
    installed = messages;
}
