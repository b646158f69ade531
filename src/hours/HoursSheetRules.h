#pragma once

#include <QColor>

#include <array>
#include <optional>

// How a day column of the hours sheet looks for the chosen month.
enum class DayLook { Workday, Weekend, BeyondMonth };

// Day columns 1 to 31 of a month: Saturdays and Sundays are weekends, days the month does not
// have are beyond it.
std::array<DayLook, 31> monthDayLooks(int month, int year);

// The colours a grid has of its own.
struct GridColours
{
    QColor windowText;
    QColor background;
};

inline const QColor WeekendRed{0xFF, 0x00, 0x00};
inline const QColor ZeroSilver{0xC0, 0xC0, 0xC0};
inline const QColor LongDayGreen{0xC0, 0xDC, 0xC0};
inline const QColor TotalBlue{0xE1, 0xE4, 0xFF};

struct CellLook
{
    QColor foreground;
    std::optional<QColor> background;
    bool bold = false;
};

// A day column's title colour: red on weekends, silver beyond the month.
QColor dayTitleColour(DayLook day, const GridColours &grid);

// A day cell with `hours`: 0 silver (a weekend stays red), 8 bold, more than 8 bold on green.
// Beyond the month nothing shows, whatever the value.
CellLook dayCellLook(DayLook day, int hours, const GridColours &grid);
