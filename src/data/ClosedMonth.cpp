/*
 * Turns a month into the user's closed-month message, naming it in Russian words, and maps the
 * server's refusal text to that message by finding the MM.YYYY month the text names.
 */
#include "data/ClosedMonth.h"

#include <QLocale>
#include <QRegularExpression>

QString monthInWords(const QDate &dayOfMonth)
{
    // The standalone month name is lowercased so that it reads correctly in the middle of a
    // sentence.
    return QStringLiteral("%1 %2")
        .arg(QLocale(QLocale::Russian).standaloneMonthName(dayOfMonth.month(), QLocale::LongFormat).toLower())
        .arg(dayOfMonth.year());
}

QString closedMonthMessage(const QDate &dayOfMonth)
{
    return QStringLiteral("Месяц %1 закрыт: его записи нельзя добавлять, изменять, подтверждать и удалять, "
                          "а табель — перестраивать. Ничего не записано. Открыть месяц может администратор "
                          "(«Отчеты» → «Закрыть месяц…»).")
        .arg(monthInWords(dayOfMonth));
}

QString closedMonthMessageFor(const QString &serverText)
{
    static const QRegularExpression named(QStringLiteral("Месяц (\\d{2})\\.(\\d{4})"));
    const QRegularExpressionMatch match = named.match(serverText);
    // A captured "13.2026" makes QDate(2026, 13, 1) invalid, so the server's text is returned
    // unchanged.
    const QDate month = match.hasMatch() ? QDate(match.captured(2).toInt(), match.captured(1).toInt(), 1) : QDate();
    return month.isValid() ? closedMonthMessage(month) : serverText;
}
