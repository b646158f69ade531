/*
 * Wrappers that turn the known exceptions into error boxes, and parsers that report bad input.
 * Each one runs the action or reads the text, and on failure shows one error through Messages and
 * gives false or nothing. Only DatabaseError and SpreadsheetError are caught; any other exception
 * reaches the caller.
 */
#include "ui/ErrorDisplay.h"

#include "data/DatabaseError.h"
#include "data/DecimalNumbers.h"
#include "spreadsheet/SpreadsheetError.h"
#include "ui/Messages.h"

bool reportingDatabaseErrors(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const DatabaseError &error) {
        messages.error(QStringLiteral("Ошибка базы данных"), error.text());
        return false;
    }
}

bool reportingSpreadsheetErrors(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const SpreadsheetError &error) {
        // The title comes from the exception, so the spreadsheet writer decides it.
        messages.error(error.title(), error.text());
        return false;
    }
}

std::optional<int> integerOrReport(Messages &messages, const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored. Empty text, a fraction or a value outside int fails toInt
    // and is reported with the text as typed.
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    messages.error(QStringLiteral("Ошибка"), QStringLiteral("«%1» не является целым числом").arg(text));
    return std::nullopt;
}

std::optional<double> decimalOrReport(Messages &messages, const QString &text)
{
    const std::optional<double> value = readDecimal(text);
    // A readable number with more than DoubleDigits significant digits is refused before it is
    // returned, so the database never stores a rounded copy.
    if (value && significantDigits(text) > DoubleDigits) {
        messages.error(QStringLiteral("Ошибка"),
                       QStringLiteral("В числе «%1» больше %2 значащих цифр: база сохранила бы его округлённым. "
                                      "Ничего не записано, введите не больше %2 значащих цифр.")
                           .arg(text.trimmed())
                           .arg(DoubleDigits));
        return std::nullopt;
    }
    if (value)
        return value;
    messages.error(QStringLiteral("Ошибка"), QStringLiteral("«%1» не является числом").arg(text));
    return std::nullopt;
}
