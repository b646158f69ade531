#include "app/TimesheetGrid.h"

#include "data/Clock.h"
#include "data/DecimalText.h"
#include "data/Domain.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>

QColor confirmationColor(const QString &mark)
{
    return isConfirmed(mark) ? QColor(0, 128, 0) : QColor(255, 0, 0);
}

namespace {

QVariant confirmationStyle(const QVariant &value, int role)
{
    if (role == Qt::ForegroundRole)
        return confirmationColor(value.toString());
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

// Quantities and amounts come as exact decimal texts and are shown in full, without groups of
// thousands, as the lists and the printed reports show figures.
QString exactNumber(const QVariant &value)
{
    return localizedDecimal(value.toString(), QLocale(), false);
}

// The narrow column shows the time; the whole moment is in the tooltip.
QVariant entryMoment(const QVariant &value, int role)
{
    if (role == Qt::ToolTipRole)
        return QLocale().toString(value.toDateTime(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return {};
}

}  // namespace

QVector<GridColumn> timesheetColumns(const Clock &clock)
{
    // Today's records show the time of their entry; older ones the date as well.
    const auto entryTime = [&clock](const QVariant &value) {
        const QDateTime moment = value.toDateTime();
        const bool today = moment.date() == clock.today();
        return QLocale().toString(moment, today ? QStringLiteral("HH:mm") : QStringLiteral("dd.MM.yy HH:mm"));
    };
    const Qt::Alignment centred = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {.field = "fio", .title = "Фамилия И.О.", .width = 250},
        {.field = "marka", .title = "Марка изделия", .width = 260},
        {.field = "vid", .title = "Операция", .width = 155},
        {.field = "nmn", .title = "Вид", .width = 157},
        {.field = "color", .title = "Цвет", .alignment = centred},
        {.field = "time", .title = "Часы", .alignment = right},
        {.field = "kol_vo", .title = "Кол-во", .width = 57, .alignment = right, .format = &exactNumber},
        {.field = "brak", .title = "Брак", .width = 49, .alignment = right},
        {.field = "summa", .title = "Итого (р.)", .width = 78, .alignment = right, .format = &exactNumber},
        {.field = "prize", .title = "Премия (%)", .alignment = right, .format = &shortestFigure, .hidden = true},
        {.field = "ok", .title = "OK", .width = 37, .alignment = centred, .style = &confirmationStyle},
        {.field = "vvod",
         .title = "Заведен",
         .width = 100,
         .alignment = centred,
         .format = entryTime,
         .style = &entryMoment},
    };
}
