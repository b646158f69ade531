#pragma once

#include <QDate>
#include <QString>

// The SQLSTATE of the server's refusal of a write into a closed month (production records or
// hours rows); its text names the month as MM.YYYY.
inline constexpr const char *ClosedMonthState = "P0C01";

// A month in words: "март 2026".
QString monthInWords(const QDate &dayOfMonth);

// What the user reads when a write meets a closed month: which month, that nothing was
// written and who can reopen it.
QString closedMonthMessage(const QDate &dayOfMonth);

// The program's message for the server's refusal text; the text as it is when it names no month.
QString closedMonthMessageFor(const QString &serverText);
