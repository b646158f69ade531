/*
 * Implements report values as a kind tag with a number, used for numbers and booleans, and a text.
 * The factories build each kind, and fromVariant maps QVariant values onto them. Arithmetic and
 * comparisons move between kinds through numeric() and toText().
 */
#include "reports/engine/value.h"

#include "numbers/NumberFormat.h"

#include <QDate>
#include <QDateTime>

namespace report {

namespace {

bool isNumericType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Text that reads as a number takes part in arithmetic as one, so that
// exact decimals handed over as strings still compare and add.
bool readNumber(const QString &text, double *number)
{
    // Leading and trailing spaces are ignored, so " 12.5 " reads as 12.5.
    bool ok = false;
    *number = text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

Value Value::number(double number)
{
    Value value;
    value.m_kind = Kind::Number;
    value.m_number = number;
    return value;
}

Value Value::text(QString text)
{
    Value value;
    value.m_kind = Kind::Text;
    value.m_text = std::move(text);
    return value;
}

Value Value::boolean(bool condition)
{
    Value value;
    value.m_kind = Kind::Boolean;
    // Booleans keep 1 or 0 in the number, so numeric() and isTrue() treat them like numbers.
    value.m_number = condition ? 1 : 0;
    return value;
}

Value Value::fromVariant(const QVariant &variant)
{
    if (!variant.isValid() || variant.isNull())
        return {};
    const int typeId = variant.metaType().id();
    if (isNumericType(typeId))
        return number(variant.toDouble());
    if (typeId == QMetaType::Bool)
        return boolean(variant.toBool());
    if (typeId == QMetaType::QDate)
        return text(variant.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    if (typeId == QMetaType::QDateTime)
        return text(variant.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    return text(variant.toString());
}

std::optional<double> Value::numeric() const
{
    switch (m_kind) {
    case Kind::Number:
    case Kind::Boolean:
        return m_number;
    case Kind::Text: {
        double number = 0;
        return readNumber(m_text, &number) ? std::optional<double>(number) : std::nullopt;
    }
    case Kind::Null:
        break;
    }
    return std::nullopt;
}

double Value::toNumber() const
{
    return numeric().value_or(0);
}

QString Value::toText() const
{
    switch (m_kind) {
    case Kind::Number:
        return shortestNumber(m_number, printedFigures());
    case Kind::Text:
        return m_text;
    case Kind::Boolean:
        return m_number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Null:
        break;
    }
    return {};
}

bool Value::isTrue() const
{
    // Text is true when it is non-empty, so even the text "0" is true; null is false.
    return m_kind == Kind::Text ? !m_text.isEmpty() : m_number != 0;
}

Value Value::plus(const Value &other) const
{
    // Text on either side joins, with null as ''. Two nulls stay null; otherwise null adds as 0.
    if (m_kind == Kind::Text || other.m_kind == Kind::Text)
        return text(toText() + other.toText());
    if (isNull() && other.isNull())
        return {};
    return number(toNumber() + other.toNumber());
}

bool Value::equals(const Value &other) const
{
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    if (m_kind == Kind::Text && other.m_kind == Kind::Text)
        return m_text == other.m_text;
    // A text and a number compare by how the text reads, so "1.0" equals 1. Two texts "1.0" and
    // "1" differ, because they are compared as strings above.
    const std::optional<double> left = numeric();
    const std::optional<double> right = other.numeric();
    return left && right && *left == *right;
}

bool Value::greaterThan(const Value &other) const
{
    // Two texts order by their characters. Any other pair compares as numbers, with null or
    // non-numeric text counting as 0.
    if (m_kind == Kind::Text && other.m_kind == Kind::Text)
        return m_text.compare(other.m_text) > 0;
    return toNumber() > other.toNumber();
}

}  // namespace report
