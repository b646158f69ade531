// Rules that need neither a window nor a database.
#include "app/BuildStamp.h"
#include "app/Roles.h"
#include "app/TimesheetGrid.h"
#include "data/CharacterCut.h"
#include "data/ConnectionString.h"
#include "data/DatabaseError.h"
#include "data/DecimalNumbers.h"
#include "data/DecimalText.h"
#include "data/Domain.h"
#include "data/NamedParameters.h"
#include "entries/EntryRules.h"
#include "hours/HoursSheetRules.h"
#include "reference/ProductGroup.h"
#include "support/RecordingMessages.h"
#include "support/TestServices.h"
#include "ui/ErrorDisplay.h"

#include <QtTest>

#include <libpq-fe.h>

// Checks pure rules: connection strings, build stamps, role keys, number and text handling, and
// grid looks. Only settingsOf calls the client library, and it only parses strings, never
// connecting.
class RulesTest : public QObject
{
    Q_OBJECT
private slots:
    void connectionStringFromTwoArguments();
    void connectionStringFallsBackWithoutServer();
    void connectionValuesAddNoAttributes_data();
    void connectionValuesAddNoAttributes();
    void buildStamp_data();
    void buildStamp();
    void buildStampOrdersDateFirst();
    void roleKeys_data();
    void roleKeys();
    void programFileHoldsNoRoleKey_data();
    void programFileHoldsNoRoleKey();
    void namedParameters_data();
    void namedParameters();
    void confirmationMarks_data();
    void confirmationMarks();
    void unitPrices_data();
    void unitPrices();
    void shownNumbers_data();
    void shownNumbers();
    void blankFields_data();
    void blankFields();
    void entryMomentShowsTheDateOnlyBeforeToday();
    void defectsAgainstQuantity_data();
    void defectsAgainstQuantity();
    void exactDecimals_data();
    void exactDecimals();
    void hoursMonthColumns_data();
    void hoursMonthColumns();
    void hoursCellLooks_data();
    void hoursCellLooks();
    void productGroups_data();
    void productGroups();
    void decimalKeys();
    void decimalTexts_data();
    void decimalTexts();
    void pricesBeyondWhatAFloatKeepsAreRefused_data();
    void pricesBeyondWhatAFloatKeepsAreRefused();
    void textsAreCutBetweenCharacters_data();
    void textsAreCutBetweenCharacters();
};

namespace {

// The settings of a connection string as the client library reads them.
QMap<QString, QString> settingsOf(const QString &connection)
{
    char *error = nullptr;
    // The string is parsed by libpq exactly as a connection would read it, so each test sees the
    // settings a server would actually receive.
    PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), &error);
    if (!options) {
        const QString text = QString::fromUtf8(error);
        PQfreemem(error);
        // An unreadable string stops the whole run after the library's error text is freed.
        qFatal("unreadable connection string: %s", qPrintable(text));
    }
    QMap<QString, QString> settings;
    // The option list ends at the entry whose keyword is null. Options without a value are left
    // out, so a missing key means the string does not set it.
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val)
            settings.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return settings;
}

}  // namespace

void RulesTest::connectionStringFromTwoArguments()
{
    // A database name and a server name alone yield the program's full set of settings: port,
    // account, encoding, ISO dates and the time limits checked below.
    const QMap<QString, QString> s = settingsOf(connectionString(QStringLiteral("plant"), QStringLiteral("db.example")));
    QCOMPARE(s.value("dbname"), QStringLiteral("plant"));
    QCOMPARE(s.value("host"), QStringLiteral("db.example"));
    QCOMPARE(s.value("port"), QStringLiteral("5432"));
    QCOMPARE(s.value("user"), QStringLiteral("sys"));
    QCOMPARE(s.value("password"), QStringLiteral("vomalux"));
    QCOMPARE(s.value("sslmode"), QStringLiteral("allow"));
    QCOMPARE(s.value("client_encoding"), QStringLiteral("UTF8"));
    QCOMPARE(s.value("options"), QStringLiteral("-c datestyle=ISO"));
    QCOMPARE(s.value("connect_timeout"), QStringLiteral("5"));
    QCOMPARE(s.value("keepalives_idle"), QStringLiteral("5"));
    QCOMPARE(s.value("tcp_user_timeout"), QStringLiteral("15000"));
    // A directory path is passed on as host unchanged, which libpq reads as a local socket
    // directory.
    QCOMPARE(settingsOf(connectionString(QStringLiteral("x"), QStringLiteral("/run/pg"))).value("host"),
             QStringLiteral("/run/pg"));
    // Another account's string leaves the password to PGPASSWORD or ~/.pgpass.
    const QMap<QString, QString> owner =
        settingsOf(connectionStringAs(QStringLiteral("plant"), QStringLiteral("db"), QStringLiteral("owner")));
    QCOMPARE(owner.value("user"), QStringLiteral("owner"));
    // No password key at all, not an empty one, so libpq looks elsewhere for it.
    QVERIFY(!owner.contains("password"));
}

void RulesTest::connectionStringFallsBackWithoutServer()
{
    const QString fallback = connectionString(QString(), QString());
    // Without a server the database argument is ignored as well, giving the same fallback string
    // as two empty arguments.
    QCOMPARE(connectionString(QStringLiteral("ignored"), QString()), fallback);
    QMap<QString, QString> settings = settingsOf(fallback);
    // take removes each checked key, so the two maps compared below differ only in what remains.
    QCOMPARE(settings.take("dbname"), QString::fromLatin1(FallbackDatabase));
    QCOMPARE(settings.take("host"), QString::fromLatin1(FallbackServer));
    // Only the two values differ from the full string.
    QMap<QString, QString> full = settingsOf(connectionString(QStringLiteral("a"), QStringLiteral("b")));
    full.remove("dbname");
    full.remove("host");
    // Once the database and the host are removed, the fallback string and the full string hold the
    // same settings.
    QCOMPARE(settings, full);
}

void RulesTest::connectionValuesAddNoAttributes_data()
{
    QTest::addColumn<QString>("value");
    // Values that try to add their own settings: a second keyword after a blank, quotes, a
    // backslash before a quote, ODBC-style attributes, and Cyrillic letters with blanks.
    QTest::newRow("another setting") << QStringLiteral("x user=postgres");
    QTest::newRow("quote and setting") << QStringLiteral("x' user='postgres");
    QTest::newRow("backslash before quote") << QStringLiteral("x\\' user=postgres");
    QTest::newRow("ODBC attribute") << QStringLiteral(";UID=postgres;{}");
    QTest::newRow("Cyrillic and blanks") << QStringLiteral(" Цех 2 ");
}

// A database or server name reaches the client library whole, whatever it holds, and the
// account stays the program's.
void RulesTest::connectionValuesAddNoAttributes()
{
    QFETCH(QString, value);
    const QMap<QString, QString> database = settingsOf(connectionString(value, QStringLiteral("db")));
    // Each value comes back as the whole dbname or host, and user stays the program's account.
    QCOMPARE(database.value("dbname"), value);
    QCOMPARE(database.value("user"), QStringLiteral("sys"));
    const QMap<QString, QString> server = settingsOf(connectionString(QStringLiteral("plant"), value));
    QCOMPARE(server.value("host"), value);
    QCOMPARE(server.value("user"), QStringLiteral("sys"));
}

void RulesTest::buildStamp_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<int>("buildDate");
    QTest::addColumn<int>("buildTime");
    // The date packs into yyyymmdd and the time counts seconds since midnight: 16:29:51 gives
    // 16×3600 + 29×60 + 51 = 59391.
    QTest::newRow("one-digit day") << QByteArray("Dec  6 2021") << QByteArray("16:29:51") << 20211206 << 59391;
    QTest::newRow("January") << QByteArray("Jan 31 2024") << QByteArray("00:00:00") << 20240131 << 0;
    QTest::newRow("June") << QByteArray("Jun 10 2023") << QByteArray("23:59:59") << 20230610 << 86399;
    QTest::newRow("March") << QByteArray("Mar  1 2022") << QByteArray("01:02:03") << 20220301 << 3723;
    QTest::newRow("April") << QByteArray("Apr 15 2022") << QByteArray("12:00:00") << 20220415 << 43200;
    QTest::newRow("May") << QByteArray("May  5 2022") << QByteArray("12:00:00") << 20220505 << 43200;
    QTest::newRow("July") << QByteArray("Jul  4 2022") << QByteArray("12:00:00") << 20220704 << 43200;
    QTest::newRow("August") << QByteArray("Aug  8 2022") << QByteArray("12:00:00") << 20220808 << 43200;
    QTest::newRow("September") << QByteArray("Sep  9 2022") << QByteArray("12:00:00") << 20220909 << 43200;
    QTest::newRow("October") << QByteArray("Oct 10 2022") << QByteArray("12:00:00") << 20221010 << 43200;
    QTest::newRow("November") << QByteArray("Nov 11 2022") << QByteArray("12:00:00") << 20221111 << 43200;
    QTest::newRow("February") << QByteArray("Feb 28 2022") << QByteArray("12:00:00") << 20220228 << 43200;
    // An unreadable date gives 19000101, while the time is still read: 10:00:00 gives 36000.
    QTest::newRow("unknown date") << QByteArray("??? ?? ????") << QByteArray("10:00:00") << 19000101 << 36000;
}

void RulesTest::buildStamp()
{
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, time);
    const BuildStamp stamp = parseBuildStamp(date.constData(), time.constData());
    QTEST(stamp.date, "buildDate");
    QTEST(stamp.time, "buildTime");
}

void RulesTest::buildStampOrdersDateFirst()
{
    // Stamps compare by date first: one second past midnight on the later day still beats the last
    // second of the day before.
    QVERIFY((BuildStamp{20240102, 0}) > (BuildStamp{20240101, 86399}));
    QVERIFY((BuildStamp{20240101, 10}) > (BuildStamp{20240101, 9}));
    QVERIFY((BuildStamp{20240101, 10}) == (BuildStamp{20240101, 10}));
}

void RulesTest::roleKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("role");
    QTest::newRow("accountant") << "kovrin" << int(Role::Accountant);
    // Blanks, tabs and control characters around the key are trimmed, while case and blanks inside
    // count: a capital first letter and an inner blank give Unknown.
    QTest::newRow("blanks around") << "  kovrin \t" << int(Role::Accountant);
    QTest::newRow("control characters around") << "\x01kovrin\r\n" << int(Role::Accountant);
    QTest::newRow("capital first letter") << "Kovrin" << int(Role::Unknown);
    QTest::newRow("foreman") << "dravelo" << int(Role::Foreman);
    QTest::newRow("warehouse") << "vimro" << int(Role::Warehouse);
    QTest::newRow("administrator long") << "61370425" << int(Role::Administrator);
    QTest::newRow("administrator short") << "6184" << int(Role::Administrator);
    QTest::newRow("blank inside") << "kov rin" << int(Role::Unknown);
    // An empty key and a key of blanks only both give Unknown.
    QTest::newRow("empty") << "" << int(Role::Unknown);
    QTest::newRow("only blanks") << "   " << int(Role::Unknown);
}

void RulesTest::roleKeys()
{
    QFETCH(QString, typed);
    QTEST(int(roleForKey(typed)), "role");
}

void RulesTest::programFileHoldsNoRoleKey_data()
{
    QTest::addColumn<QString>("file");
    // Both built programs are searched, their paths set by the build.
    QTest::newRow("piecework") << QStringLiteral(PIECEWORK_EXECUTABLE);
    QTest::newRow("piecework-cli") << QStringLiteral(PIECEWORK_CLI);
}

// The role keys are the passwords of the role accounts as well.
void RulesTest::programFileHoldsNoRoleKey()
{
    QFETCH(QString, file);
    QFile program(file);
    QVERIFY2(program.open(QIODevice::ReadOnly), qPrintable(program.fileName()));
    const QByteArray bytes = program.readAll();
    // A file this large is a real build, so a wrong or empty path cannot pass by holding nothing.
    QVERIFY(bytes.size() > 100000);
    for (const char *key : {"kovrin", "dravelo", "vimro", "61370425", "6184"}) {
        const QString text = QString::fromLatin1(key);
        // Each key is also sought as UTF-16, two bytes per character in the machine's byte order,
        // so one kept as a wide string is found too.
        const QByteArray wide(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QVERIFY2(!bytes.contains(QByteArray(key)), key);
        QVERIFY2(!bytes.contains(wide), key);
    }
    // The accounts are named in it, and only the gate's password is.
    QVERIFY(bytes.contains(QByteArray("piecework_foreman")));
    QVERIFY(bytes.contains(QByteArray(GatePassword)));
}

void RulesTest::namedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("names");
    // Each :name becomes ? and is listed in order, lower-cased, so :OK is listed as ok.
    QTest::newRow("plain") << "select * from t where a=:data and ok!=:OK"
                           << "select * from t where a=? and ok!=?" << QStringList{"data", "ok"};
    // A double colon is a cast and stays; :x::integer becomes ?::integer.
    QTest::newRow("casts kept") << "select kol_vo::numeric, :x::integer"
                                << "select kol_vo::numeric, ?::integer" << QStringList{"x"};
    // Colons inside single or double quotes are left alone.
    QTest::newRow("quoted text kept") << "select ':no', \"a:b\" where c = :c"
                                      << "select ':no', \"a:b\" where c = ?" << QStringList{"c"};
    // A name used twice is listed twice, once for each ?.
    QTest::newRow("repeated") << "where d < :d or (d = :d)"
                              << "where d < ? or (d = ?)" << QStringList{"d", "d"};
    // A colon followed by no name stays as written, and no parameter is listed.
    QTest::newRow("no name after colon") << "select 1 :"
                                         << "select 1 :" << QStringList{};
}

void RulesTest::namedParameters()
{
    QFETCH(QString, sql);
    const PositionalStatement result = toPositional(sql);
    QTEST(result.sql, "positional");
    QTEST(result.parameters, "names");
}

void RulesTest::confirmationMarks_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("toggled");
    QTest::addColumn<QColor>("color");
    // The confirming marks ok and да show green and toggle to no; every other mark, the unknown xx
    // included, shows red and toggles to ok.
    QTest::newRow("no") << "no"
                        << "ok" << QColor(255, 0, 0);
    QTest::newRow("ok") << "ok"
                        << "no" << QColor(0, 128, 0);
    QTest::newRow("да") << "да"
                        << "no" << QColor(0, 128, 0);
    QTest::newRow("other") << "xx"
                           << "ok" << QColor(255, 0, 0);
}

void RulesTest::confirmationMarks()
{
    QFETCH(QString, mark);
    QTEST(toggledMark(mark), "toggled");
    QTEST(confirmationColor(mark), "color");
}

void RulesTest::unitPrices_data()
{
    QTest::addColumn<bool>("dayOff");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("shown");
    // Base price 10: a day off doubles, shift 3 adds a fifth, overtime a half; the factors multiply.
    const QStringList weekday{"10", "10", "12", "15"};
    const QStringList dayOff{"20", "20", "24", "30"};
    for (int shift = 1; shift <= 4; ++shift) {
        QTest::addRow("shift %d", shift) << false << shift << weekday.at(shift - 1);
        QTest::addRow("day off, shift %d", shift) << true << shift << dayOff.at(shift - 1);
    }
    // With shift 0 no shift factor applies and the base price of 10 stands.
    QTest::newRow("no shift chosen") << false << 0 << "10";
}

void RulesTest::unitPrices()
{
    QFETCH(bool, dayOff);
    QFETCH(int, shift);
    // 10 × 1.2 is 12.000000000000002 in binary; the shown and stored price is 12.
    QTEST(displayNumber(::finalUnitPrice(10.0, dayOff, shift), QLocale::c()), "shown");
}

void RulesTest::shownNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("plain");
    // 0.03125 and 0.09375 are exact in binary: true ties at the 4th decimal go to the even digit.
    QTest::newRow("tie down to even") << 0.03125 << "0,0312"
                                      << "0.0312";
    QTest::newRow("tie up to even") << 0.09375 << "0,0938"
                                    << "0.0938";
    // Rounded to at most four decimals, then shown in the shortest form, without trailing zeros.
    QTest::newRow("above half") << 1.23456 << "1,2346"
                                << "1.2346";
    QTest::newRow("shortest form") << 2.5 << "2,5"
                                   << "2.5";
    QTest::newRow("whole") << 30.0 << "30"
                           << "30";
    // No group separator even in the Russian locale, which would otherwise group thousands.
    QTest::newRow("no group separator") << 123456.75 << "123456,75"
                                        << "123456.75";
    QTest::newRow("vanishing") << 0.00004 << "0"
                               << "0";
    // A value that rounds to zero shows 0, never -0.
    QTest::newRow("negative zero") << -0.00001 << "0"
                                   << "0";
    // The product is not exactly 4.518 in binary; rounding to four decimals hides the error.
    QTest::newRow("1.2 × 3 × 1.255") << 1.2 * 3 * 1.255 << "4,518"
                                     << "4.518";
}

void RulesTest::shownNumbers()
{
    QFETCH(double, value);
    // The same value is shown with the Russian decimal comma and with the plain point.
    QTEST(::displayNumber(value, QLocale(QLocale::Russian, QLocale::Russia)), "russian");
    QTEST(::displayNumber(value, QLocale::c()), "plain");
}

void RulesTest::blankFields_data()
{
    QTest::addColumn<QStringList>("texts");  // worker, operation, quantity, defects, colour, hours
    QTest::addColumn<QString>("blank");
    const QStringList full{"Иванов И.И.", "КР-1; Сборка; Заготовки", "5", "0", "", "8"};
    QTest::newRow("all filled") << full << "";
    const QStringList labels{"ФИО", "Операция", "Кол-во", "Брак", "Цвет", "Время"};
    // The colour field, index 4, is skipped: a blank colour is allowed unless the operation is a
    // painting one.
    for (int i : {0, 1, 2, 3, 5}) {
        QStringList texts = full;
        // Blanks alone count as blank.
        texts[i] = QStringLiteral("  ");
        QTest::addRow("%s blank", qPrintable(labels.at(i))) << texts << labels.at(i);
    }
    QStringList allBlank(6, QString());
    // With every field blank, the first in field order is reported.
    QTest::newRow("first blank wins") << allBlank << "ФИО";
    QStringList paint = full;
    // A painting operation makes the colour required, so the same blank colour that passed in
    // `full` is now reported.
    paint[1] = QStringLiteral("КР-1; Покраска краской; Готовая продукция");
    QTest::newRow("paint needs a colour") << paint << "Цвет";
    paint[5] = QString();
    // The colour is checked before the hours: with both blank, the colour is reported.
    QTest::newRow("colour before hours") << paint << "Цвет";
    paint[4] = QStringLiteral("7");
    // Once the colour is filled, the blank hours are reported.
    QTest::newRow("paint with colour") << paint << "Время";
}

void RulesTest::blankFields()
{
    QFETCH(QStringList, texts);
    // The six fields are passed in the fixed order of the column comment above.
    QTEST(::firstBlankField({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]}), "blank");
}

void RulesTest::entryMomentShowsTheDateOnlyBeforeToday()
{
    TestClock clock;
    clock.day = QDate(2024, 3, 20);
    const QVector<GridColumn> columns = timesheetColumns(clock);
    const auto entry =
        std::find_if(columns.begin(), columns.end(), [](const GridColumn &c) { return c.field == "vvod"; });
    QVERIFY(entry != columns.end());
    // An entry made on the clock's day shows only hours and minutes.
    QCOMPARE(entry->format(QDateTime(QDate(2024, 3, 20), QTime(9, 5, 7))), QStringLiteral("09:05"));
    // An earlier day adds a short date before the time.
    QCOMPARE(entry->format(QDateTime(QDate(2024, 3, 19), QTime(23, 59))), QStringLiteral("19.03.24 23:59"));
    // The tooltip always shows the full date and the seconds.
    QCOMPARE(entry->style(QDateTime(QDate(2024, 3, 19), QTime(23, 59, 1)), Qt::ToolTipRole).toString(),
             QStringLiteral("19.03.2024 23:59:01"));
}

void RulesTest::defectsAgainstQuantity_data()
{
    QTest::addColumn<QString>("defects");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("exceeds");
    QTest::newRow("fewer") << "1"
                           << "12" << false;
    QTest::newRow("all of them") << "12"
                                 << "12" << false;
    QTest::newRow("one more") << "13"
                              << "12" << true;
    // Leading zeros are ignored: 13 against 12 exceeds.
    QTest::newRow("leading zeros") << "0013"
                                   << "012" << true;
    // Compared as digit strings, so a 23-digit quantity is handled without overflow: 99 does not
    // exceed it.
    QTest::newRow("beyond 64 bits") << "99"
                                    << "12345678901234567890123" << false;
    // Two 20-digit numbers, beyond 64 bits, are still compared by value.
    QTest::newRow("same length, larger") << "99999999999999999999"
                                         << "12345678901234567890" << true;
    // Any defect exceeds a quantity of zero.
    QTest::newRow("zero quantity") << "1"
                                   << "0" << true;
    // A defect count that is not a number is not reported as exceeding.
    QTest::newRow("not a number") << "x"
                                  << "1" << false;
}

void RulesTest::defectsAgainstQuantity()
{
    QFETCH(QString, defects);
    QFETCH(QString, quantity);
    QTEST(defectsExceedQuantity(defects, quantity), "exceeds");
}

void RulesTest::hoursMonthColumns_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QList<int>>("weekends");
    QTest::addColumn<int>("days");
    // In a leap year February has 29 days, so only days 30 and 31 lie beyond the month.
    QTest::newRow("February of a leap year") << 2 << 2024 << QList<int>{3, 4, 10, 11, 17, 18, 24, 25} << 29;
    QTest::newRow("February") << 2 << 2023 << QList<int>{4, 5, 11, 12, 18, 19, 25, 26} << 28;
    // A month starting on a Saturday puts days 1 and 2 among its weekends.
    QTest::newRow("first day a Saturday") << 6 << 2024 << QList<int>{1, 2, 8, 9, 15, 16, 22, 23, 29, 30} << 30;
    QTest::newRow("31 days") << 12 << 2026 << QList<int>{5, 6, 12, 13, 19, 20, 26, 27} << 31;
}

void RulesTest::hoursMonthColumns()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QList<int>, weekends);
    QFETCH(int, days);
    // Always 31 looks, indexed by day minus one, whatever the month's length.
    const std::array<DayLook, 31> looks = monthDayLooks(month, year);
    for (int day = 1; day <= 31; ++day) {
        // A day past the month's last day is BeyondMonth; otherwise it is Weekend or Workday by
        // the weekend list.
        const DayLook expected = day > days               ? DayLook::BeyondMonth
                                 : weekends.contains(day) ? DayLook::Weekend
                                                          : DayLook::Workday;
        QVERIFY2(looks[day - 1] == expected, qPrintable(QStringLiteral("day %1").arg(day)));
    }
}

void RulesTest::hoursCellLooks_data()
{
    const GridColours grid{Qt::black, Qt::white};
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hours");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("title");
    const int workday = int(DayLook::Workday);
    const int weekend = int(DayLook::Weekend);
    const int beyond = int(DayLook::BeyondMonth);
    // Zero hours on a workday show in ZeroSilver, while a weekend keeps WeekendRed even at zero.
    QTest::newRow("0 silver") << workday << 0 << ZeroSilver << QColor() << false << grid.windowText;
    QTest::newRow("0 on a weekend stays red") << weekend << 0 << WeekendRed << QColor() << false << WeekendRed;
    QTest::newRow("7 plain") << workday << 7 << grid.windowText << QColor() << false << grid.windowText;
    // Eight hours and more are bold; more than eight also get the LongDayGreen background.
    QTest::newRow("8 bold") << workday << 8 << grid.windowText << QColor() << true << grid.windowText;
    QTest::newRow("8 on a weekend bold red") << weekend << 8 << WeekendRed << QColor() << true << WeekendRed;
    QTest::newRow("9 bold on green") << workday << 9 << grid.windowText << LongDayGreen << true << grid.windowText;
    QTest::newRow("12 on a weekend") << weekend << 12 << WeekendRed << LongDayGreen << true << WeekendRed;
    // Beyond the month the text takes the grid's background colour, so any value is hidden, and
    // the title is ZeroSilver.
    QTest::newRow("beyond the month hidden") << beyond << 0 << grid.background << QColor() << false << ZeroSilver;
    QTest::newRow("beyond the month, any value") << beyond << 9 << grid.background << QColor() << false << ZeroSilver;
}

void RulesTest::hoursCellLooks()
{
    QFETCH(int, day);
    QFETCH(int, hours);
    const GridColours grid{Qt::black, Qt::white};
    const CellLook look = dayCellLook(DayLook(day), hours, grid);
    QTEST(look.foreground, "foreground");
    // A cell with no background is compared as an empty QColor.
    QTEST(look.background.value_or(QColor()), "background");
    QTEST(look.bold, "bold");
    // The title is coloured by the day's look alone: window text on workdays and WeekendRed on
    // weekends.
    QTEST(dayTitleColour(DayLook(day), grid), "title");
}

void RulesTest::exactDecimals_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("russian");
    // 12345678901234567890 × 1.5000 = 18518518351851851835 exactly, more digits than a double
    // keeps, and the trailing zeros of the factor are dropped.
    QTest::newRow("beyond a double") << "12345678901234567890"
                                     << "1.5000"
                                     << "18518518351851851835"
                                     << "18 518 518 351 851 851 835";
    // 28 digits times 0.0001 keeps all four decimals.
    QTest::newRow("28 digits") << "9999999999999999999999999999"
                               << "0.0001"
                               << "999999999999999999999999.9999"
                               << "999 999 999 999 999 999 999 999,9999";
    // 3 × 0.1000 gives 0.3, not 0.3000.
    QTest::newRow("cents") << "3"
                           << "0.1000"
                           << "0.3"
                           << "0,3";
    // Zero times a negative number gives 0 with no sign.
    QTest::newRow("zero") << "0"
                          << "-2.5"
                          << "0"
                          << "0";
    QTest::newRow("negative") << "-4"
                              << "2.25"
                              << "-9"
                              << "-9";
    // A factor that is not a number gives an empty product, shown as empty.
    QTest::newRow("not a number") << "x"
                                  << "1"
                                  << ""
                                  << "";
}

void RulesTest::exactDecimals()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, product);
    QCOMPARE(multiplyDecimals(a, b), product);
    // The Russian grouping of thousands uses a no-break space; it is turned into a plain space to
    // compare with the expected text.
    QTEST(localizedDecimal(product, QLocale(QLocale::Russian, QLocale::Russia)).replace(QChar(0xa0), u' '), "russian");
}

void RulesTest::productGroups_data()
{
    QTest::addColumn<QString>("marka");
    QTest::addColumn<QString>("group");
    // The group comes from the marka's leading key; where keys overlap, the longer one wins.
    QTest::newRow("two letters") << "ПЛ-40"
                                 << "Платик";
    QTest::newRow("longer key overrides") << "ПРН 25"
                                          << "Профиль Н-обр.";
    QTest::newRow("blank inside the key") << "ПРД У-30"
                                          << "Профили дек. угловые";
    // The key holds a blank, so the same letters without it fall to a shorter key.
    QTest::newRow("ПРД without the blank") << "ПРДУ-30"
                                           << "Профиль основной";
    // Latin and Cyrillic letters of the same look are different keys, and lower-case letters match
    // the upper-case keys.
    QTest::newRow("Latin Z") << "прz-1"
                             << "Профиль Z-обр.";
    QTest::newRow("Cyrillic З is no Z") << "ПРЗ-1"
                                        << "Профиль основной";
    QTest::newRow("Latin L") << "КР АL 50"
                             << "Кронштейны аллюминиевые";
    QTest::newRow("Cyrillic А and Latin A differ") << "КР AL 50"
                                                   << "Кронштейны оцинкованные";
    QTest::newRow("КР with anything else") << "КР-100"
                                           << "Кронштейны оцинкованные";
    QTest::newRow("lower case matches") << "клоц-2"
                                        << "Кляммеры оцинкованные";
    QTest::newRow("six-character key") << "КЛ1304-7"
                                       << "Кляммеры нерж., 12Х18";
    QTest::newRow("five-character key") << "кл430"
                                        << "Кляммеры нерж., 430";
    // A marka that is its own key gives back the marka itself.
    QTest::newRow("whole marka is the key") << "М2"
                                            << "М2";
    QTest::newRow("digit key") << "С2КЛ"
                               << "Кляммеры дистанционные";
    QTest::newRow("one character") << "Я"
                                   << "Я";
    // Without a key the first three characters stand as typed; shorter markas are kept whole.
    QTest::newRow("no key: three characters as typed") << "абвгд"
                                                       << "абв";
    QTest::newRow("Latin marka") << "Ab"
                                 << "Ab";
    QTest::newRow("shorter than the key") << "КЛ4"
                                          << "КЛ4";
}

void RulesTest::productGroups()
{
    QFETCH(QString, marka);
    QTEST(productGroup(marka), "group");
}

void RulesTest::decimalKeys()
{
    // Digits pass unchanged, and a point or a comma both become the comma.
    QCOMPARE(decimalKey(u'7'), std::optional<QChar>(u'7'));
    QCOMPARE(decimalKey(u'.'), std::optional<QChar>(u','));
    QCOMPARE(decimalKey(u','), std::optional<QChar>(u','));
    // Minus, exponent letters, blanks, other letters and plus are dropped.
    for (QChar dropped : {u'-', u'e', u' ', u'ю', u'+'})
        QCOMPARE(decimalKey(dropped), std::nullopt);
}

void RulesTest::decimalTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "1,25" << true << 1.25;
    QTest::newRow("point") << "1.25" << true << 1.25;
    QTest::newRow("whole") << "40" << true << 40.0;
    // Blanks around the number are trimmed, and a separator at either end still reads: 3, gives 3
    // and ,5 gives 0.5.
    QTest::newRow("blanks around") << " 3,5 " << true << 3.5;
    QTest::newRow("trailing comma") << "3," << true << 3.0;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    // More than one separator, a lone comma, an empty text, an exponent, a sign or an inner blank
    // makes the text unreadable.
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("comma alone") << "," << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("negative") << "-1" << false << 0.0;
    QTest::newRow("blank inside") << "1 000" << false << 0.0;
}

void RulesTest::decimalTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    const std::optional<double> read = readDecimal(text);
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, value);
}

void RulesTest::pricesBeyondWhatAFloatKeepsAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Significant digits are counted: 20 or 16 are refused, and 15 are accepted.
    QTest::newRow("twenty digits") << "12345678901234567890" << false;
    QTest::newRow("sixteen digits") << "1234567890,123456" << false;
    QTest::newRow("fifteen digits") << "1234567890,12345" << true;
    // Leading zeros and trailing zeros, after the comma or in a whole number, do not count, so a
    // single significant digit followed by twenty zeros is accepted.
    QTest::newRow("zeros lead and trail") << "000,000000000000000000012000" << true;
    QTest::newRow("a large round figure") << "100000000000000000000" << true;
}

void RulesTest::pricesBeyondWhatAFloatKeepsAreRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    RecordingMessages messages;
    const std::optional<double> value = decimalOrReport(messages, text);
    QCOMPARE(value.has_value(), accepted);
    if (accepted) {
        // An accepted number shows no message, and its value is what readDecimal reads.
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(*value, readDecimal(text).value());
    } else {
        // A refused number shows exactly one message naming the text as typed, and no value is
        // returned.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("В числе «%1» больше 15 значащих цифр: база сохранила бы его округлённым. "
                                            "Ничего не записано, введите не больше 15 значащих цифр.")
                                 .arg(text)});
    }
}

void RulesTest::textsAreCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("kept");
    const QString emoji = QStringLiteral("\U0001F600");
    // Two code points drawn as one.
    const QString thumbDark = QStringLiteral("\U0001F44D\U0001F3FD");  // a thumb and its skin tone
    // Also two code points: a letter and its combining mark.
    const QString shortI = QStringLiteral("\u0438\u0306");             // и with a combining breve
    QTest::newRow("plain letters") << "XYZW" << 3 << "XYZ";
    // The emoji is one code point though it takes two UTF-16 units, so three fit.
    QTest::newRow("an emoji is one character") << ("AB" + emoji) << 3 << ("AB" + emoji);
    QTest::newRow("an emoji past the end") << ("ABC" + emoji) << 3 << "ABC";
    // A, the thumb and its tone are three code points, and the cut never parts the thumb from its
    // tone, so of the limit of 2 only A is kept.
    QTest::newRow("a modifier stays with its emoji") << ("A" + thumbDark + "B") << 2 << "A";
    // Four code points; cutting at three would split the letter from its mark, so only AB is kept.
    QTest::newRow("a mark stays with its letter") << ("AB" + shortI) << 3 << "AB";
    // A, the marked letter and the toned thumb make exactly five code points, so everything fits.
    QTest::newRow("whole sequences fit") << ("A" + shortI + thumbDark) << 5 << ("A" + shortI + thumbDark);
}

void RulesTest::textsAreCutBetweenCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    QTEST(cutBetweenCharacters(text, characters), "kept");
    // The product group of a marka that has no key is its first three characters, cut the same way.
    if (characters == 3)
        QTEST(productGroup(text), "kept");
}

QTEST_GUILESS_MAIN(RulesTest)
#include "test_rules.moc"
