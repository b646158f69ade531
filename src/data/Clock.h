#pragma once

#include <QDate>

// Today's date as the program sees it; tests pin it instead of waiting for a day.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};
