#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class DataModule;

// A closed month as the server keeps it: its first day, when and by whom it was closed.
struct ClosedMonthRow
{
    QDate month;
    QDateTime closedAt;
    QString role;
    QString workstation;
    QString databaseUser;
};

// What a month holds, shown before it is closed.
struct MonthTotals
{
    qint64 records = 0;
    double money = 0;  // the total of (quantity - defects) × price, each record rounded to kopecks
};

enum class CloseOutcome { Closed, AlreadyClosed };
enum class ReopenOutcome { Reopened, NotClosed, ReasonMissing };

// Closes the month of `day`: from then on the server refuses every write of its production
// records and hours rows, from any session. Waits for saves, deletes and rebuilds of the
// month that are under way, so none of them lands after the close.
CloseOutcome closeMonth(DataModule &data, const QDate &day);

// Opens the closed month of `day` again; the reason is required and kept in the month's log.
ReopenOutcome reopenMonth(DataModule &data, const QDate &day, const QString &reason);

// Every closed month, the latest first.
QVector<ClosedMonthRow> closedMonths(DataModule &data);

bool isMonthClosed(DataModule &data, const QDate &day);

MonthTotals monthTotals(DataModule &data, const QDate &day);

inline const char *const AlreadyClosedMessage = "Месяц %1 уже закрыт.";
inline const char *const NotClosedMessage = "Месяц %1 не закрыт: открывать нечего.";
inline const char *const ReasonMissingMessage = "Укажите причину, по которой месяц открывается.";
