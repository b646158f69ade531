#pragma once

#include "ui/Messages.h"

// Modal message boxes over the active window, with the icon of their kind.
class MessageBoxes final : public Messages
{
public:
    void error(const QString &title, const QString &text) override;
    void information(const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text) override;
};
