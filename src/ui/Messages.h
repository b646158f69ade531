#pragma once

#include <QString>

// Every message box of the program goes through here, so tests can read and answer them.
// The message boxes themselves are MessageBoxes in the widget layer.
class Messages
{
public:
    virtual ~Messages() = default;
    virtual void error(const QString &title, const QString &text) = 0;
    virtual void information(const QString &title, const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &title, const QString &text) = 0;
};
