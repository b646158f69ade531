/*
 * Parses a report expression into a tree of Nodes and evaluates it against an EvaluationContext.
 * Field names are turned into ReportData column indexes while parsing, so evaluation only reads
 * values. Parser works by recursive descent and throws ExpressionError, with the text and
 * position, at the first problem. Every SUM node is kept as an aggregate. accumulate adds its
 * argument's value for a row to the node's running total, evaluate returns that total, and the
 * total persists until resetAggregates zeroes it.
 */
#include "reports/engine/expression.h"

#include "reports/engine/report_data.h"
#include "reports/engine/report_error.h"

#include <vector>

namespace report {

// One struct for every kind, where the kind decides which members count. Constant uses constant,
// Field uses field, Sum uses total and its one argument, and the operators and functions use
// arguments.
struct Expression::Node
{
    enum class Kind { Constant, Field, PageNumber, Plus, Equal, Greater, If, Str, Sum };

    Kind kind = Kind::Constant;
    Value constant;
    int field = -1;
    std::vector<std::unique_ptr<Node>> arguments;
    double total = 0;  // running total of a Sum

    Value evaluate(const EvaluationContext &context) const
    {
        switch (kind) {
        case Kind::Constant:
            return constant;
        case Kind::Field:
            // Without data, a field evaluates to a null variant.
            return Value::fromVariant(context.data ? context.data->value(context.row, field) : QVariant());
        case Kind::PageNumber:
            return Value::number(context.pageNumber);
        case Kind::Plus:
            return arguments[0]->evaluate(context).plus(arguments[1]->evaluate(context));
        case Kind::Equal:
            return Value::boolean(arguments[0]->evaluate(context).equals(arguments[1]->evaluate(context)));
        case Kind::Greater:
            return Value::boolean(arguments[0]->evaluate(context).greaterThan(arguments[1]->evaluate(context)));
        case Kind::If:
            // Only the chosen branch is evaluated.
            return arguments[0]->evaluate(context).isTrue() ? arguments[1]->evaluate(context)
                                                            : arguments[2]->evaluate(context);
        case Kind::Str:
            return Value::text(arguments[0]->evaluate(context).toText());
        case Kind::Sum:
            // The argument is not evaluated here; only accumulate feeds it into total.
            return Value::number(total);
        }
        return {};
    }
};

namespace {

using Node = Expression::Node;

std::unique_ptr<Node> makeNode(Node::Kind kind, std::vector<std::unique_ptr<Node>> arguments = {})
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->arguments = std::move(arguments);
    return node;
}

struct FunctionInfo
{
    const char *name;
    Node::Kind kind;
    int argumentCount;
};

// Names match in any letter case, and the argument count is checked after the closing parenthesis.
constexpr FunctionInfo functions[] = {
    {"IF", Node::Kind::If, 3},
    {"STR", Node::Kind::Str, 1},
    {"SUM", Node::Kind::Sum, 1},
};

const FunctionInfo *findFunction(const QString &name)
{
    for (const FunctionInfo &function : functions) {
        if (name.compare(QLatin1String(function.name), Qt::CaseInsensitive) == 0)
            return &function;
    }
    return nullptr;
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    // The dot lets "a.b" be read as one name, which goes whole to fieldIndex.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Recursive descent over the text, one character of look-ahead:
//   comparison := sum [ ("=" | ">") sum ]
//   sum        := primary { "+" primary }
//   primary    := number | 'text' | "(" comparison ")" | name [ "(" arguments ")" ]
class Parser
{
public:
    Parser(const QString &text, const ReportData &data)
        : m_text(text)
        , m_data(data)
    {}

    std::unique_ptr<Node> parseAll()
    {
        skipSpaces();
        // Text of only spaces counts as empty.
        if (atEnd())
            fail(QStringLiteral("пустое выражение"));
        auto root = parseComparison();
        skipSpaces();
        if (!atEnd())
            fail(QStringLiteral("лишний текст «%1»").arg(m_text.mid(m_position)));
        return root;
    }

    QVector<Node *> aggregates() const { return m_aggregates; }

private:
    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseSum();
        skipSpaces();
        // At most one comparison is read, so "1=1=1" leaves "=1" behind and parseAll fails on
        // extra text, while "(1=1)=1" is accepted.
        const Node::Kind kind = peek() == QLatin1Char('=') ? Node::Kind::Equal : Node::Kind::Greater;
        if (peek() != QLatin1Char('=') && peek() != QLatin1Char('>'))
            return left;
        ++m_position;
        std::vector<std::unique_ptr<Node>> operands;
        operands.push_back(std::move(left));
        operands.push_back(parseSum());
        return makeNode(kind, std::move(operands));
    }

    std::unique_ptr<Node> parseSum()
    {
        auto left = parsePrimary();
        skipSpaces();
        // Left-associative: "a+b+c" becomes Plus(Plus(a,b),c).
        while (peek() == QLatin1Char('+')) {
            ++m_position;
            std::vector<std::unique_ptr<Node>> operands;
            operands.push_back(std::move(left));
            operands.push_back(parsePrimary());
            left = makeNode(Node::Kind::Plus, std::move(operands));
            skipSpaces();
        }
        return left;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        skipSpaces();
        const QChar c = peek();
        // At the end, peek gives a null QChar, so reading c before this check does no harm.
        if (atEnd())
            fail(QStringLiteral("выражение оборвано"));
        // A number must start with a digit, so "-1" or ".5" fails as an unexpected character.
        if (c.isDigit())
            return parseNumber();
        if (c == QLatin1Char('\''))
            return parseText();
        if (c == QLatin1Char('(')) {
            ++m_position;
            auto inner = parseComparison();
            expect(QLatin1Char(')'));
            return inner;
        }
        if (isIdentifierStart(c))
            return parseName();
        fail(QStringLiteral("неожиданный символ «%1»").arg(c));
    }

    std::unique_ptr<Node> parseNumber()
    {
        const int start = m_position;
        while (peek().isDigit())
            ++m_position;
        if (peek() == QLatin1Char('.')) {
            ++m_position;
            while (peek().isDigit())
                ++m_position;
        }
        auto node = makeNode(Node::Kind::Constant);
        node->constant = Value::number(m_text.mid(start, m_position - start).toDouble());
        return node;
    }

    std::unique_ptr<Node> parseText()
    {
        // start stays on the opening quote so an unclosed text is reported there. A doubled quote
        // stands for one, so 'it''s' gives it's.
        const int start = m_position++;
        QString text;
        for (;;) {
            if (atEnd()) {
                m_position = start;
                fail(QStringLiteral("не закрыта кавычка"));
            }
            const QChar c = m_text.at(m_position++);
            if (c != QLatin1Char('\'')) {
                text += c;
            } else if (peek() == QLatin1Char('\'')) {
                text += c;
                ++m_position;
            } else {
                break;
            }
        }
        auto node = makeNode(Node::Kind::Constant);
        node->constant = Value::text(text);
        return node;
    }

    std::unique_ptr<Node> parseName()
    {
        const int start = m_position;
        while (isIdentifierPart(peek()))
            ++m_position;
        const QString name = m_text.mid(start, m_position - start);
        skipSpaces();
        // A name followed by "(", even after spaces, is always a call. PAGENUMBER is matched in
        // any case before the field lookup.
        if (peek() == QLatin1Char('('))
            return parseCall(name, start);
        if (name.compare(QLatin1String("PAGENUMBER"), Qt::CaseInsensitive) == 0)
            return makeNode(Node::Kind::PageNumber);
        const int field = m_data.fieldIndex(name);
        if (field < 0) {
            // The position goes back to the start of the name so that the error points at it.
            m_position = start;
            fail(QStringLiteral("неизвестное поле «%1»").arg(name));
        }
        auto node = makeNode(Node::Kind::Field);
        node->field = field;
        return node;
    }

    std::unique_ptr<Node> parseCall(const QString &name, int start)
    {
        const FunctionInfo *function = findFunction(name);
        if (!function) {
            m_position = start;
            fail(QStringLiteral("неизвестная функция «%1»").arg(name));
        }
        const bool isSum = function->kind == Node::Kind::Sum;
        // m_insideSum is set while the arguments of a SUM are read, so any SUM inside them is
        // rejected.
        if (isSum && m_insideSum) {
            m_position = start;
            fail(QStringLiteral("SUM внутри SUM"));
        }
        // Other calls leave the flag as they found it, so SUM(IF(a>0, SUM(a), 0)) is rejected too.
        m_insideSum = m_insideSum || isSum;
        ++m_position;  // '('
        std::vector<std::unique_ptr<Node>> arguments;
        arguments.push_back(parseComparison());
        skipSpaces();
        while (peek() == QLatin1Char(',')) {
            ++m_position;
            arguments.push_back(parseComparison());
            skipSpaces();
        }
        expect(QLatin1Char(')'));
        // Checked only once the call is closed. STR(a, b) fails with expected 1, passed 2, and
        // "F()" fails earlier because an argument is always parsed.
        if (int(arguments.size()) != function->argumentCount) {
            m_position = start;
            fail(QStringLiteral("%1 ждёт аргументов: %2, передано: %3")
                     .arg(QLatin1String(function->name))
                     .arg(function->argumentCount)
                     .arg(arguments.size()));
        }
        // Cleared only after a successful SUM, so a later SUM at the same level, as in
        // SUM(a)+SUM(b), is allowed.
        if (isSum)
            m_insideSum = false;
        auto node = makeNode(function->kind, std::move(arguments));
        // Raw pointers into the tree; each SUM node is heap-allocated, so its address holds while
        // ownership moves.
        if (isSum)
            m_aggregates.append(node.get());
        return node;
    }

    void expect(QChar c)
    {
        skipSpaces();
        if (peek() != c)
            fail(atEnd() ? QStringLiteral("ожидалось «%1», а выражение кончилось").arg(c)
                         : QStringLiteral("ожидалось «%1»").arg(c));
        ++m_position;
    }

    void skipSpaces()
    {
        while (!atEnd() && m_text.at(m_position).isSpace())
            ++m_position;
    }

    bool atEnd() const { return m_position >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_position); }

    [[noreturn]] void fail(const QString &problem) const { throw ExpressionError(m_text, m_position, problem); }

    const QString &m_text;
    const ReportData &m_data;
    int m_position = 0;
    bool m_insideSum = false;
    QVector<Node *> m_aggregates;
};

}  // namespace

Expression Expression::parse(const QString &text, const ReportData &data)
{
    Parser parser(text, data);
    auto root = parser.parseAll();
    // The aggregate pointers stay valid after the move, because the nodes they point to do not
    // move with the unique_ptr.
    return Expression(std::move(root), parser.aggregates());
}

Expression::Expression(std::unique_ptr<Node> root, QVector<Node *> aggregates)
    : m_root(std::move(root))
    , m_aggregates(std::move(aggregates))
{}

Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;
Expression::~Expression() = default;

Value Expression::evaluate(const EvaluationContext &context) const
{
    return m_root->evaluate(context);
}

void Expression::accumulate(const EvaluationContext &context)
{
    // For example, SUM(price) over rows with prices 2 and 3 totals 5. Only SUM arguments are
    // evaluated here; a non-numeric value adds whatever toNumber gives.
    for (Node *sum : std::as_const(m_aggregates))
        sum->total += sum->arguments[0]->evaluate(context).toNumber();
}

void Expression::resetAggregates()
{
    // Zeroes every SUM of this expression at once.
    for (Node *sum : std::as_const(m_aggregates))
        sum->total = 0;
}

}  // namespace report
