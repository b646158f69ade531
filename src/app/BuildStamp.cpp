/*
 * Turns the compiler's build date and time texts into a BuildStamp, reading the date by fixed
 * character positions in the "Mmm dd yyyy" form; "Dec  6 2021" with "16:29:51" gives 20211206 and
 * 59391.
 */
#include "app/BuildStamp.h"

namespace {

int digit(char c)
{
    return c - '0';
}

int monthOf(const char *date)
{
    if (date[2] == '?')
        return 1;
    // The third letter names most months; "n" and "r" need one more letter (Jan or Jun, Mar or
    // Apr), and every other letter, "c" of Dec among them, gives 12.
    switch (date[2]) {
    case 'n':
        return date[1] == 'a' ? 1 : 6;
    case 'b':
        return 2;
    case 'r':
        return date[0] == 'M' ? 3 : 4;
    case 'y':
        return 5;
    case 'l':
        return 7;
    case 'g':
        return 8;
    case 'p':
        return 9;
    case 't':
        return 10;
    case 'v':
        return 11;
    default:
        return 12;
    }
}

int dayOf(const char *date)
{
    if (date[4] == '?')
        return 1;
    return digit(date[5]) + (date[4] == ' ' ? 0 : 10 * digit(date[4]));
}

int yearOf(const char *date)
{
    if (date[7] == '?')
        return 1900;
    return 1000 * digit(date[7]) + 100 * digit(date[8]) + 10 * digit(date[9]) + digit(date[10]);
}

}  // namespace

BuildStamp parseBuildStamp(const char *dateText, const char *timeText)
{
    BuildStamp stamp;
    // The day's tens digit may be a space, so "Dec  6" reads 6; hours, minutes and seconds come
    // from positions 0–1, 3–4 and 6–7.
    stamp.date = yearOf(dateText) * 10000 + monthOf(dateText) * 100 + dayOf(dateText);
    stamp.time = 36000 * digit(timeText[0]) + 3600 * digit(timeText[1]) + 600 * digit(timeText[3]) +
                 60 * digit(timeText[4]) + 10 * digit(timeText[6]) + digit(timeText[7]);
    return stamp;
}
