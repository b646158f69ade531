/*
 * Decides how each day column of the hours grid looks. monthDayLooks classifies days 1 to 31 for
 * one month, and dayTitleColour and dayCellLook turn a classification and a cell value into
 * colours and weight.
 */
#include "hours/HoursSheetRules.h"

#include <QDate>

std::array<DayLook, 31> monthDayLooks(int month, int year)
{
    std::array<DayLook, 31> looks;
    const QDate first(year, month, 1);
    for (int day = 1; day <= 31; ++day) {
        // Columns past the month's length become BeyondMonth, for example 29 to 31 in a 28-day
        // February.
        if (day > first.daysInMonth()) {
            looks[day - 1] = DayLook::BeyondMonth;
            continue;
        }
        const int weekday = first.addDays(day - 1).dayOfWeek();
        looks[day - 1] = weekday == Qt::Saturday || weekday == Qt::Sunday ? DayLook::Weekend : DayLook::Workday;
    }
    return looks;
}

QColor dayTitleColour(DayLook day, const GridColours &grid)
{
    switch (day) {
    case DayLook::Weekend:
        return WeekendRed;
    case DayLook::BeyondMonth:
        return ZeroSilver;
    case DayLook::Workday:
        break;
    }
    return grid.windowText;
}

CellLook dayCellLook(DayLook day, int hours, const GridColours &grid)
{
    if (day == DayLook::BeyondMonth)
        return {grid.background, std::nullopt, false};
    const QColor column = day == DayLook::Weekend ? WeekendRed : grid.windowText;
    if (hours == 0)
        return {day == DayLook::Weekend ? WeekendRed : ZeroSilver, std::nullopt, false};
    if (hours == 8)
        return {column, std::nullopt, true};
    if (hours > 8)
        return {column, LongDayGreen, true};
    return {column, std::nullopt, false};
}
