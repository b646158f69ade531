#pragma once

#include "reports/engine/value.h"

#include <QString>
#include <QVector>

#include <memory>

namespace report {

class ReportData;

// What an expression is evaluated against: the current row of the data and
// the number of the page being filled.
struct EvaluationContext
{
    const ReportData *data = nullptr;
    int row = -1;  // -1: no row, fields read as null
    int pageNumber = 1;
};

// A compiled report expression. The language: field names, qualified or not;
// numbers; 'text' ('' inside for a quote); "+" adding numbers and joining
// text; "=" and ">"; IF(condition, then, else); STR(x); PAGENUMBER; SUM(x).
// Names of functions are read in any letter case.
//
// Each SUM keeps its own running total inside the expression, so every item
// that shows an aggregate counts on its own, and resetting one item's totals
// leaves the others running.
class Expression
{
public:
    // Throws ExpressionError naming the expression when it cannot be read
    // or names a field the data does not have.
    static Expression parse(const QString &text, const ReportData &data);

    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;
    ~Expression();

    Value evaluate(const EvaluationContext &context) const;

    bool hasAggregates() const { return !m_aggregates.isEmpty(); }
    // Adds the context's row to every SUM of the expression.
    void accumulate(const EvaluationContext &context);
    void resetAggregates();

    struct Node;

private:
    Expression(std::unique_ptr<Node> root, QVector<Node *> aggregates);

    std::unique_ptr<Node> m_root;
    QVector<Node *> m_aggregates;
};

}  // namespace report
