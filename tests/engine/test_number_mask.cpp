/*
 * Tests NumberMask, the picture format for numbers. parse turns a mask into a result that tests
 * false for masks it does not accept, and format rounds half up on the digits the mask shows. The
 * cases fix several rules: rounding ignores binary representation error, a negative value never
 * prints as -0, optional '#' decimals are trimmed, and large values never use an exponent.
 * shortestNumberText covers numbers printed without a mask, with a Russian default locale held for
 * the whole test object.
 */
#include "reports/engine/number_mask.h"
#include "support/ScopedDefaultLocale.h"

#include <QLocale>
#include <QTest>

using report::NumberMask;

class NumberMaskTest : public QObject
{
    Q_OBJECT

    // Figures must not follow the desktop's locale: a Russian one would turn the point into a
    // comma.
    const ScopedDefaultLocale m_russian{QLocale(QLocale::Russian, QLocale::Russia)};

private slots:
    void formatsWithMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("two decimals pad") << "#0.00" << 10.5 << "10.50";
        QTest::newRow("three decimals") << "#0.000" << 1234.5678 << "1234.568";
        // Halves round up: 2.5 gives 3.
        QTest::newRow("no decimals rounds half up") << "#0" << 2.5 << "3";
        QTest::newRow("no decimals keeps a zero") << "#0" << 0.4 << "0";
        // 2.675 is stored as a double just below 2.675, yet it must print 2.68. Rounding follows
        // the decimal digits, not the binary value.
        QTest::newRow("half up on shown digits, not binary") << "#0.00" << 2.675 << "2.68";
        // 9.995 rounds to 10.00, and the carry lengthens the integer part.
        QTest::newRow("carry into integer part") << "#0.00" << 9.995 << "10.00";
        QTest::newRow("negative rounds away from zero") << "#0.00" << -1.005 << "-1.01";
        // -0.001 rounds to zero and must lose its sign.
        QTest::newRow("tiny negative is not -0.00") << "#0.00" << -0.001 << "0.00";
        QTest::newRow("zero") << "#0.000" << 0.0 << "0.000";
        QTest::newRow("optional decimals trimmed") << "#0.##" << 1.5 << "1.5";
        QTest::newRow("optional decimals all trimmed") << "#0.##" << 2.0 << "2";
        // Each 0 before the point forces a digit, so 7 is padded to 007.
        QTest::newRow("leading zeros") << "000" << 7.0 << "007";
        QTest::newRow("large value, no exponent") << "#0.00" << 1e15 << "1000000000000000.00";
        // One worker's money summed in two groupings: the binary noise falls on either side of
        // the half cent, and both must print the same figure.
        QTest::newRow("noise above the half cent") << "#0.00" << 29269.745000000003 << "29269.75";
        // Both sides of the noise must round to the same cent, 29269.75, whichever grouping
        // produced the sum.
        QTest::newRow("noise below the half cent") << "#0.00" << 29269.74499999999 << "29269.75";
        QTest::newRow("noise below, three decimals") << "#0.000" << 1.2344999999999997 << "1.235";
        // Twelve significant digits still round the last shown decimal half up: .125 becomes .13.
        QTest::newRow("ten digits before the point") << "#0.00" << 9876543210.125 << "9876543210.13";
    }

    void formatsWithMask()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // parse gives an empty result for a mask it rejects, so this check fails before format is
        // called.
        const auto parsed = NumberMask::parse(mask);
        QVERIFY(parsed);
        QCOMPARE(parsed->format(value), expected);
    }

    void rejectsWhatIsNotAPicture_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::newRow("empty") << "";
        // A grouping comma, a second point and plain text are all refused.
        QTest::newRow("thousands separator") << "#,##0.00";
        QTest::newRow("two points") << "0.0.0";
        QTest::newRow("text") << "руб";
    }

    void rejectsWhatIsNotAPicture()
    {
        QFETCH(QString, mask);
        QVERIFY(!NumberMask::parse(mask));
    }

    void printsShortestFormWithoutMask_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << 10.5 << "10.5";
        QTest::newRow("whole") << 3.0 << "3";
        // 0.1 + 0.2 differs from 0.3 in its last binary digits; the shortest form drops that
        // noise.
        QTest::newRow("binary noise dropped") << 0.1 + 0.2 << "0.3";
        // Negative zero prints without a sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative") << -12.25 << "-12.25";
        QTest::newRow("big, no exponent") << 1e20 << "100000000000000000000";
    }

    void printsShortestFormWithoutMask()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(report::shortestNumberText(value), expected);
    }
};

QTEST_GUILESS_MAIN(NumberMaskTest)
#include "test_number_mask.moc"
