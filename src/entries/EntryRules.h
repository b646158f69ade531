#pragma once

#include <QLocale>
#include <QString>

// Price of one piece as written into a record: the operation's base price, doubled on a day
// off, then raised by 1.2 on shift 3 or by 1.5 on overtime (shift 4).
double finalUnitPrice(double basePrice, bool dayOff, int shift);

// A price or sum rounded to 4 decimals, ties to even: the value shown and stored.
double roundedToFourDecimals(double value);
// The rounded value in its shortest form (at most 15 significant digits) in the given number
// format, without group separators: a Russian locale writes "1,5".
QString displayNumber(double value, const QLocale &locale = QLocale());

// The dialog's sum: the quantity (an exact decimal text of any length) times the price as it is
// shown, computed exactly; in the default number format, without group separators.
QString entrySum(const QString &quantity, double price, const QLocale &locale = QLocale());

// Paint operations carry a colour: their description holds "КРАСКА" in any letter case.
bool isPaintOperation(const QString &description);

// The entry dialog's fields, as typed.
struct EntryTexts
{
    QString worker;
    QString operation;
    QString quantity;
    QString defects;
    QString colour;
    QString hours;
};

// Label of the first required field that is blank, in the order the dialog checks them;
// empty when all are filled. The colour counts only for paint operations.
QString firstBlankField(const EntryTexts &texts);

inline constexpr const char *DefectsExceedQuantityMessage = "Брак не может быть больше количества.";
// Whether the defective pieces typed outnumber the pieces typed; both are whole numbers of any
// length, leading zeros allowed. Texts that are not numbers compare as nothing exceeding.
bool defectsExceedQuantity(const QString &defects, const QString &quantity);
