#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace report {

// What an expression yields. Kept apart from QVariant so that the rules of
// the report language (null adds as 0 and joins as '', text joins, numbers
// add) live in one place.
class Value
{
public:
    enum class Kind { Null, Number, Text, Boolean };

    Value() = default;
    static Value number(double number);
    static Value text(QString text);
    static Value boolean(bool condition);
    static Value fromVariant(const QVariant &variant);

    bool isNull() const { return m_kind == Kind::Null; }

    // The value as a number when it is one or is text that reads as one.
    std::optional<double> numeric() const;
    double toNumber() const;
    // Plain printed form: numbers in their shortest form with a '.' point.
    QString toText() const;
    bool isTrue() const;

    Value plus(const Value &other) const;
    bool equals(const Value &other) const;
    bool greaterThan(const Value &other) const;

private:
    Kind m_kind = Kind::Null;
    double m_number = 0;
    QString m_text;
};

}  // namespace report
