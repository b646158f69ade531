/*
 * Pure rules behind the shift entry dialog: the raised unit price, rounding to four decimals, the
 * shown number and the exact sum text, and the field checks made before a save. finalUnitPrice
 * feeds roundedToFourDecimals, which displayNumber and entrySum both use, so the sum is computed
 * from the price as it is shown. firstBlankField and defectsExceedQuantity work on typed texts
 * only and need no database.
 */
#include "entries/EntryRules.h"

#include "data/DecimalText.h"
#include "numbers/NumberFormat.h"

#include <cmath>
#include <utility>

double finalUnitPrice(double basePrice, bool dayOff, int shift)
{
    double price = basePrice;
    // The raises multiply. A base of 10 on a day off and overtime gives 10 × 2 × 1.5 = 30, while
    // shifts 1 and 2 keep the base price.
    if (dayOff)
        price *= 2.0;
    if (shift == 3)
        price *= 1.2;
    else if (shift == 4)
        price *= 1.5;
    return price;
}

double roundedToFourDecimals(double value)
{
    // Extended precision, and nearbyint rounds halves to even in the default rounding mode.
    const long double scaled = static_cast<long double>(value) * 10000.0L;
    return static_cast<double>(std::nearbyint(scaled) / 10000.0L);
}

QString displayNumber(double value, const QLocale &locale)
{
    return shortestNumber(roundedToFourDecimals(value), locale);
}

QString entrySum(const QString &quantity, double price, const QLocale &locale)
{
    // A blank quantity counts as 0. The price goes in as fixed four-decimal text, so the product
    // is of the shown price, for example "3" times "2.5000".
    const QString product = multiplyDecimals(quantity.trimmed().isEmpty() ? QStringLiteral("0") : quantity,
                                             QString::number(roundedToFourDecimals(price), 'f', 4));
    // An empty product text is written as 0.
    return localizedDecimal(product.isEmpty() ? QStringLiteral("0") : product, locale, false);
}

bool isPaintOperation(const QString &description)
{
    return description.toUpper().contains(QStringLiteral("КРАСКА"));
}

QString firstBlankField(const EntryTexts &texts)
{
    const std::pair<const QString *, const char *> order[] = {
        {&texts.worker, "ФИО"},   {&texts.operation, "Операция"}, {&texts.quantity, "Кол-во"},
        {&texts.defects, "Брак"}, {&texts.colour, "Цвет"},        {&texts.hours, "Время"},
    };
    const bool paint = isPaintOperation(texts.operation);
    for (const auto &[text, label] : order) {
        // The colour is skipped unless the operation is paint, so a non-paint entry with no colour
        // passes.
        if (text == &texts.colour && !paint)
            continue;
        if (text->trimmed().isEmpty())
            return QString::fromUtf8(label);
    }
    return {};
}

namespace {

// Digits without leading zeros; empty when the text is not a whole number.
QString canonicalDigits(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return {};
    }
    qsizetype first = 0;
    // The loop stops one short of the end, so an all-zero text such as "000" keeps one "0".
    while (first < trimmed.size() - 1 && trimmed.at(first) == u'0')
        ++first;
    return trimmed.mid(first);
}

}  // namespace

bool defectsExceedQuantity(const QString &defects, const QString &quantity)
{
    const QString d = canonicalDigits(defects);
    const QString q = canonicalDigits(quantity);
    if (d.isEmpty() || q.isEmpty())
        return false;
    // Canonical digits compare by length first, then as text. Defects "0012" against quantity "9"
    // become "12" against "9", which is longer, so the defects exceed.
    return d.size() != q.size() ? d.size() > q.size() : d > q;
}
