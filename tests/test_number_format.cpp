// Figures as people read them: the shortest form and numeric pictures, in a given locale.
#include "numbers/NumberFormat.h"

#include <QTest>

namespace {

QLocale russian()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

}  // namespace

class NumberFormatTest : public QObject
{
    Q_OBJECT

private slots:
    // The default locale is switched to German, which writes a decimal comma and groups thousands
    // with a point, so a formatter that read the default instead of the row's locale would turn
    // the C-locale row "10.5" into "10,5".
    void initTestCase()
    {
        // Every case names its locale: the default one must not leak into a figure.
        m_default = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Puts back the default locale kept in m_default, so later tests in the same process see the
    // one they started with.
    void cleanupTestCase() { QLocale::setDefault(m_default); }

    void shortestForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale c = QLocale::c();
        QTest::newRow("fraction") << 10.5 << c << "10.5";
        QTest::newRow("whole") << 3.0 << c << "3";
        // 0.1 + 0.2 is 0.30000000000000004 as a double; the row expects the shortest form to drop
        // that tail and print "0.3".
        QTest::newRow("binary noise dropped") << 0.1 + 0.2 << c << "0.3";
        QTest::newRow("negative zero") << -0.0 << c << "0";
        QTest::newRow("negative") << -12.25 << c << "-12.25";
        // The value has 18 significant digits; the row expects 15 of them, the last rounded up:
        // 123456789.123457.
        QTest::newRow("15 digits, rounded") << 123456789.123456789 << c << "123456789.123457";
        // Both this row and the next expect plain digits, never exponent notation such as "1e+20".
        QTest::newRow("big, no exponent") << 1e20 << c << "100000000000000000000";
        QTest::newRow("small, no exponent") << 0.00001 << c << "0.00001";
        // With the Russian locale, the decimal separator is a comma and no group separator
        // appears, even for seven integer digits.
        QTest::newRow("decimal comma") << 0.12345 << russian() << "0,12345";
        QTest::newRow("no group separator") << 1234567.5 << russian() << "1234567,5";
        QTest::newRow("negative, decimal comma") << -0.5 << russian() << "-0,5";
    }

    void shortestForm()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        // QTEST compares the result with the row's "expected" column and reports the row name on a
        // mismatch.
        QTEST(shortestNumber(value, locale), "expected");
    }

    void masked_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale c = QLocale::c();
        QTest::newRow("two decimals pad") << "#0.00" << 10.5 << c << "10.50";
        QTest::newRow("three decimals") << "#0.000" << 1234.5678 << c << "1234.568";
        QTest::newRow("no decimals rounds half up") << "#0" << 2.5 << c << "3";
        QTest::newRow("no decimals keeps a zero") << "#0" << 0.4 << c << "0";
        // 2.675 is stored as a double slightly below 2.675, so rounding the binary value would
        // give 2.67; the row expects rounding on the decimal digits as shown, giving 2.68.
        QTest::newRow("half up on shown digits, not binary") << "#0.00" << 2.675 << c << "2.68";
        QTest::newRow("carry into integer part") << "#0.00" << 9.995 << c << "10.00";
        // -1.005 is also stored just below its decimal value; the expected "-1.01" rounds the
        // magnitude half up and then puts the sign back.
        QTest::newRow("negative rounds away from zero") << "#0.00" << -1.005 << c << "-1.01";
        // -0.001 rounds to zero at two decimals, and the row expects the minus sign to be dropped
        // with it.
        QTest::newRow("tiny negative is not -0.00") << "#0.00" << -0.001 << c << "0.00";
        QTest::newRow("zero") << "#0.000" << 0.0 << c << "0.000";
        QTest::newRow("optional decimals trimmed") << "#0.##" << 1.5 << c << "1.5";
        QTest::newRow("optional decimals all trimmed") << "#0.##" << 2.0 << c << "2";
        QTest::newRow("leading zeros") << "000" << 7.0 << c << "007";
        QTest::newRow("large value, no exponent") << "#0.00" << 1e15 << c << "1000000000000000.00";
        // One worker's money summed in two groupings: the binary noise falls on either side of
        // the half cent, and both must print the same figure.
        QTest::newRow("noise above the half cent") << "#0.00" << 29269.745000000003 << c << "29269.75";
        QTest::newRow("noise below the half cent") << "#0.00" << 29269.74499999999 << c << "29269.75";
        // Here the noise lies below the half at the third decimal, and the digit is still rounded
        // up: 1.2345 becomes 1.235.
        QTest::newRow("noise below, three decimals") << "#0.000" << 1.2344999999999997 << c << "1.235";
        QTest::newRow("ten digits before the point") << "#0.00" << 9876543210.125 << c << "9876543210.13";
        // The norm price: two decimals always, a third only when it is not 0.
        QTest::newRow("norm price, whole") << "#0.00#" << 5.0 << russian() << "5,00";
        QTest::newRow("norm price, one decimal") << "#0.00#" << 1.5 << c << "1.50";
        QTest::newRow("norm price, three decimals") << "#0.00#" << 1.234 << c << "1.234";
        // With "#0.00#", the fourth decimal of 1.2345 rounds the third one up: 1.235.
        QTest::newRow("norm price, fourth decimal rounds") << "#0.00#" << 1.2345 << c << "1.235";
        // 0.0456 rounds to 0.046 in the optional third decimal; the "0" before the point keeps the
        // leading zero.
        QTest::newRow("norm price, below one") << "#0.00#" << 0.0456 << c << "0.046";
        QTest::newRow("money, decimal comma") << "#0.00" << -29269.745000000003 << russian() << "-29269,75";
    }

    void masked()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        const std::optional<NumberMask> parsed = NumberMask::parse(mask);
        // NumberMask::parse returns an empty optional for a string that is not a picture; QVERIFY
        // ends the row before parsed is dereferenced.
        QVERIFY(parsed);
        QTEST(parsed->format(value, locale), "expected");
    }

    void rejectsWhatIsNotAPicture_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::newRow("empty") << "";
        // A grouping comma is not among the picture characters these rows accept, so the whole
        // mask is refused.
        QTest::newRow("thousands separator") << "#,##0.00";
        QTest::newRow("two points") << "0.0.0";
        QTest::newRow("text") << "руб";
    }

    void rejectsWhatIsNotAPicture()
    {
        QFETCH(QString, mask);
        QVERIFY(!NumberMask::parse(mask));
    }

private:
    // Holds the default locale in effect before initTestCase changed it.
    QLocale m_default;
};

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "test_number_format.moc"
