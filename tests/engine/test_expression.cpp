/*
 * Tests the report expression language. Each expression is parsed against a fixed four-row table,
 * then evaluated for one row and a page number, and the result is compared as text. Parsing checks
 * field names against the table's columns, so an unknown field fails at parse time, not at
 * evaluation. SUM keeps its state inside the Expression object: accumulate adds a row, evaluate
 * reads the total and resetAggregates clears it. Bad text must throw ExpressionError carrying the
 * expression, the offset of the fault and a message that quotes the whole expression.
 */
#include "reports/engine/expression.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_error.h"

#include <QTest>

using namespace report;

namespace {

// Row 3 has a negative colour, and rows 0, 2 and 3 have a null note, so each colour branch and
// each null rule gets its own row. kolvo sums to 16 and summa to 14.25, which the SUM test relies
// on.
const ReportData rows({"fio", "color", "naimen", "kolvo", "summa", "note"}, {
                                                                                {"Иванов", 1, 0, 10, 12.5, QVariant()},
                                                                                {"Петров", 7, 1, 4, 0.75, "x"},
                                                                                {"Сидоров", 0, 2, 0, 0.0, QVariant()},
                                                                                {"Козлов", -3, 0, 2, 1.0, QVariant()},
                                                                            });

// Parses on every call, so each evaluation starts with fresh aggregate state. With row -1 every
// field reads as null.
QString evaluated(const QString &text, int row, int pageNumber = 1)
{
    return Expression::parse(text, rows).evaluate({&rows, row, pageNumber}).toText();
}

}  // namespace

class ExpressionTest : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");

        // Nested IF: colour 1 gives the primer text, a colour above 1 gives a RAL label built with
        // STR, and anything else, 0 or negative, gives a single space.
        const QString colour = "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')";
        QTest::newRow("colour 1 is primer") << colour << 0 << " (грунт)";
        QTest::newRow("colour above 1 is RAL") << colour << 1 << " (RAL: 7)";
        QTest::newRow("colour 0 is blank") << colour << 2 << " ";
        QTest::newRow("negative colour is blank") << colour << 3 << " ";

        // Only naimen 0 means finished goods; any other value, 2 included, takes the else branch.
        const QString kind = "IF(naimen=0,'Готовая продукция','Заготовки')";
        QTest::newRow("kind 0") << kind << 0 << "Готовая продукция";
        QTest::newRow("kind 1") << kind << 1 << "Заготовки";
        QTest::newRow("kind 2 also blanks") << kind << 2 << "Заготовки";
        // Function names match in any letter case.
        QTest::newRow("IF in mixed case") << "If(naimen>0,'b','f')" << 1 << "b";

        // A table-qualified name resolves to the bare column, and column names also match in any
        // case.
        QTest::newRow("qualified field") << "t_Report.fio" << 0 << "Иванов";
        QTest::newRow("field in other case") << "FIO" << 1 << "Петров";
        // Row 0: 10 + 12.5 + 0.25 = 22.75. Numbers add as numbers and print in their shortest
        // form.
        QTest::newRow("numbers add") << "kolvo+summa+0.25" << 0 << "22.75";
        // Once one side is text, + joins instead of adding, so kolvo 4 is appended as "4".
        QTest::newRow("text joins number") << "fio+' '+kolvo" << 1 << "Петров 4";
        // A null field is empty text when joined and 0 when added, so both rows print the other
        // operand unchanged.
        QTest::newRow("null field joins as nothing") << "fio+note" << 0 << "Иванов";
        QTest::newRow("null field adds as 0") << "kolvo+note" << 0 << "10";
        QTest::newRow("STR shortest form") << "STR(summa)" << 1 << "0.75";
        // Inside a quoted string, two quotes stand for one.
        QTest::newRow("quote inside text") << "'it''s'" << 0 << "it's";
        // The parenthesised sum is worked out first, giving 3, and only then joined to 'x'.
        QTest::newRow("parentheses") << "(1+2)+'x'" << 0 << "3x";
        QTest::newRow("comparison of text") << "IF(fio='Петров','да','нет')" << 1 << "да";
        QTest::newRow("spaces around") << "  IF ( kolvo > 5 , 'много' , 'мало' )  " << 0 << "много";
    }

    void evaluates()
    {
        QFETCH(QString, expression);
        QFETCH(int, row);
        QFETCH(QString, expected);
        QCOMPARE(evaluated(expression, row), expected);
    }

    void pageNumberComesFromContext()
    {
        // PAGENUMBER comes from the evaluation context, not from the row, so it works in any case
        // and even with row -1.
        QCOMPARE(evaluated("'Стр. '+STR(PAGENUMBER)", 0, 3), QString("Стр. 3"));
        QCOMPARE(evaluated("pagenumber", -1, 12), QString("12"));
    }

    void fieldsOutsideRowsReadAsNull()
    {
        // With no current row a field is null and prints as empty text. A comparison on a null
        // field is false, so the IF takes its else branch.
        QCOMPARE(evaluated("fio", -1), QString());
        QCOMPARE(evaluated("IF(color>0,'a','b')", -1), QString("b"));
    }

    void sumAddsEachAccumulatedRowAndResets()
    {
        // The same Expression must be kept across calls because SUM keeps its running total inside
        // it. Before any accumulate it reads 0.
        Expression total = Expression::parse("SUM(kolvo)+SUM(summa)", rows);
        QVERIFY(total.hasAggregates());
        QCOMPARE(total.evaluate({&rows, 0, 1}).toText(), QString("0"));
        // Accumulating all four rows gives kolvo 16 plus summa 14.25 = 30.25.
        for (int row = 0; row < rows.rowCount(); ++row)
            total.accumulate({&rows, row, 1});
        QCOMPARE(total.evaluate({&rows, 0, 1}).toText(), QString("30.25"));
        total.resetAggregates();
        QCOMPARE(total.evaluate({&rows, 0, 1}).toText(), QString("0"));
    }

    void reportsBadExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("position");

        // Position is the zero-based character offset of the fault: "colr" starts at 6 in
        // "kolvo+colr". For an unknown function or a wrong IF argument count it is the start of
        // the call.
        QTest::newRow("unknown field") << "kolvo+colr"
                                       << "неизвестное поле «colr»" << 6;
        QTest::newRow("unknown function") << "ROUND(summa)"
                                          << "неизвестная функция «ROUND»" << 0;
        QTest::newRow("IF needs three") << "IF(color>0,'a')"
                                        << "IF ждёт аргументов: 3, передано: 2" << 0;
        QTest::newRow("unclosed text") << "'abc"
                                       << "не закрыта кавычка" << 0;
        // When the text ends too soon, the position is the end of the text: 6 for "kolvo+" and 4
        // for "(1+2".
        QTest::newRow("dangling plus") << "kolvo+"
                                       << "выражение оборвано" << 6;
        QTest::newRow("missing parenthesis") << "(1+2"
                                             << "ожидалось «)»" << 4;
        // The nested SUM is reported at offset 4, where the inner call begins.
        QTest::newRow("nested sum") << "SUM(SUM(kolvo))"
                                    << "SUM внутри SUM" << 4;
        QTest::newRow("trailing text") << "kolvo summa"
                                       << "лишний текст «summa»" << 6;
        // Blank text reports offset 3, just past the three spaces.
        QTest::newRow("empty") << "   "
                               << "пустое выражение" << 3;
        QTest::newRow("stray symbol") << "kolvo+*"
                                      << "неожиданный символ «*»" << 6;
    }

    void reportsBadExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, problem);
        QFETCH(int, position);
        // Parsing alone must throw. Reaching QFAIL means the bad text was accepted.
        try {
            Expression::parse(expression, rows);
            QFAIL("no error for a bad expression");
        } catch (const ExpressionError &error) {
            QCOMPARE(error.expression(), expression);
            QCOMPARE(error.position(), position);
            QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
            // Besides naming the problem, the message must quote the whole expression between
            // guillemets.
            QVERIFY2(error.message().contains("«" + expression + "»"), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(ExpressionTest)
#include "test_expression.moc"
