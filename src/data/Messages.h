#pragma once

#include <QString>

class QWidget;

// Every message box of the program goes through here, so tests can read and answer them.
class Messages
{
public:
    virtual ~Messages() = default;
    virtual void error(const QString &title, const QString &text) = 0;
    virtual void information(const QString &title, const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &title, const QString &text) = 0;

    // The one in use: real message boxes unless a test installed its own.
    static Messages &current();
    // Installs a replacement (nullptr restores the message boxes); the caller keeps ownership.
    static void install(Messages *messages);
};
