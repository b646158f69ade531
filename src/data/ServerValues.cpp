/*
 * Converts values between Qt types and the PostgreSQL text format. parameterText and BoundValues
 * turn QVariants into the NUL-terminated texts and null pointers that libpq takes as parameters.
 * cellKindOf picks a CellKind from a result column's type oid, and cellValue or nullCell then
 * builds each cell's QVariant from the server's text.
 */
#include "data/ServerValues.h"

#include "data/DatabaseError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

// The server's type identifiers (pg_type.oid), fixed since its first releases.
enum : unsigned int {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// `count` digits at `text` as a number; -1 when one of them is not a digit.
int digits(const char *text, int count)
{
    // Example: "09" with count 2 gives 9. A sign or space anywhere makes the whole result -1.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyy-mm-dd" at the start of `text`, as the server writes a date in the ISO style the
// session asks for; anything else (infinity, years beyond four digits) is an invalid date.
QDate dateAt(const char *text, int length)
{
    // The separators are checked first, so a short or differently formatted text never reaches
    // digits.
    if (length < 10 || text[4] != '-' || text[7] != '-')
        return {};
    // A -1 from digits makes the QDate invalid rather than throwing.
    return QDate(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
}

// "hh:mm:ss" and an optional fraction at `text`, to the millisecond (the fraction beyond it
// is cut, not rounded, as it always was); a zone after it is left out.
QTime timeAt(const char *text, int length)
{
    if (length < 8 || text[2] != ':' || text[5] != ':')
        return {};
    int milliseconds = 0;
    // length > 9 demands at least one character after the dot.
    if (length > 9 && text[8] == '.') {
        // Example: ".1234" gives 100 + 20 + 3 = 123 ms. scale reaches 0 at the fourth digit and
        // stops the loop.
        int scale = 100;
        for (int i = 9; i < length && scale > 0 && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            milliseconds += (text[i] - '0') * scale;
    }
    return QTime(digits(text, 2), digits(text + 3, 2), digits(text + 6, 2), milliseconds);
}

template <typename Number>
Number numberAt(const char *text, int length)
{
    // The value stays 0 when from_chars parses nothing.
    Number value{};
    std::from_chars(text, text + length, value);
    return value;
}

double realAt(const char *text, int length)
{
    double value = 0;
    // from_chars covers every finite value the server writes; only the words fall through.
    if (std::from_chars(text, text + length, value).ec == std::errc())
        return value;
    // The words the server writes for the values that are no number.
    const QByteArray word(text, length);
    if (word == "NaN")
        return std::nan("");
    // Only NaN, Infinity and -Infinity reach here, so the leading sign picks the infinity.
    return word.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
}

}  // namespace

QByteArray parameterText(const QVariant &value, bool &isNull)
{
    // A null QVariant of any type is sent as a null parameter.
    isNull = value.isNull();
    if (isNull)
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        // Every signed and small unsigned integer is widened to long long. Only unsigned long long
        // needs its own conversion to keep values above the signed range.
        return QByteArray::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QByteArrayLiteral("NaN");
        if (std::isinf(number))
            return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        // The shortest text that reads back as the same double, written with '.' whatever the
        // locale.
        return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // An invalid date is sent as null rather than as an empty text.
        isNull = !date.isValid();
        return date.toString(Qt::ISODate).toLatin1();
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        isNull = !moment.isValid();
        // Sent without a zone and with milliseconds, matching what timeAt reads back.
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        isNull = !time.isValid();
        return time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    }
    default:
        break;
    }
    // Every other type goes as its QString form in UTF-8.
    QByteArray text = value.toString().toUtf8();
    // libpq reads each parameter up to its first zero byte, so a text holding one would arrive cut
    // short.
    if (text.contains('\0'))
        throw DatabaseError(QStringLiteral("Текст содержит символ с кодом 0, которого не может быть в базе данных"));
    return text;
}

// texts owns the bytes and pointers points into it, with nullptr for each null. The pointers stay
// valid only while this object lives and texts is left unchanged.
BoundValues::BoundValues(const QVector<QVariant> &values)
    : texts(size_t(values.size()))
    , pointers(size_t(values.size()), nullptr)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        bool isNull = false;
        texts[size_t(i)] = parameterText(values.at(i), isNull);
        if (!isNull)
            pointers[size_t(i)] = texts[size_t(i)].constData();
    }
}

// Any oid not listed, including text, varchar and every other type, is read as Text.
CellKind cellKindOf(unsigned int typeOid)
{
    switch (typeOid) {
    case Int2Oid:
    case Int4Oid:
        return CellKind::Integer;
    case Int8Oid:
    case OidOid:
        return CellKind::BigInteger;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return CellKind::Real;
    case BoolOid:
        return CellKind::Boolean;
    case DateOid:
        return CellKind::Date;
    case TimestampOid:
    case TimestampTzOid:
        return CellKind::Timestamp;
    case TimeOid:
        return CellKind::Time;
    default:
        return CellKind::Text;
    }
}

// A typed null lets callers see a column's type even in rows where it holds no value.
QVariant nullCell(CellKind kind)
{
    switch (kind) {
    case CellKind::Integer:
        return QVariant(QMetaType::fromType<int>());
    case CellKind::BigInteger:
        return QVariant(QMetaType::fromType<qlonglong>());
    case CellKind::Real:
        return QVariant(QMetaType::fromType<double>());
    case CellKind::Boolean:
        return QVariant(QMetaType::fromType<bool>());
    case CellKind::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case CellKind::Timestamp:
        return QVariant(QMetaType::fromType<QDateTime>());
    case CellKind::Time:
        return QVariant(QMetaType::fromType<QTime>());
    case CellKind::Text:
        return QVariant(QMetaType::fromType<QString>());
    }
    return {};
}

QVariant cellValue(CellKind kind, const char *text, int length)
{
    switch (kind) {
    case CellKind::Integer:
        return numberAt<int>(text, length);
    case CellKind::BigInteger:
        return numberAt<qlonglong>(text, length);
    case CellKind::Real:
        return realAt(text, length);
    case CellKind::Boolean:
        // The server writes a boolean as "t" or "f".
        return length > 0 && text[0] == 't';
    case CellKind::Date:
        return dateAt(text, length);
    case CellKind::Timestamp:
        // Characters 0 to 9 are the date and 10 is the separator, so the time starts at 11. A zone
        // after the time is dropped by timeAt.
        return length > 11 ? QDateTime(dateAt(text, length), timeAt(text + 11, length - 11)) : QDateTime();
    case CellKind::Time:
        return timeAt(text, length);
    case CellKind::Text:
        // An empty text is read as it always was: a null QString inside a valid value.
        return length == 0 ? QString() : QString::fromUtf8(text, length);
    }
    return {};
}
