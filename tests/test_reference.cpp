// Writes of the reference editors: products, operation types, operations and their norms.
#include "data/DataModule.h"
#include "reference/NormsStore.h"
#include "reference/OperationTypesStore.h"
#include "reference/OperationsStore.h"
#include "reference/PriceList.h"
#include "reference/ProductsStore.h"
#include "spreadsheet/SpreadsheetError.h"
#include "support/DatabaseSession.h"
#include "support/XlsxReader.h"

#include <QTemporaryDir>
#include <QtTest>

// Each test function gets a fresh DatabaseSession from init, which cleanup drops. Writes go
// through m_session->data, fixture rows through m_session->plant, and the checks read the tables
// directly through m_session->db.
class ReferenceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void productMarkasUniqueIgnoringCase();
    void operationTypeNamesUniqueIgnoringCase();
    void namesAreComparedByTheServerAlone_data();
    void namesAreComparedByTheServerAlone();
    void operationUniqueByProductTypeAndKind();
    void newOperationIsListedAtItsStartingPrice_data();
    void newOperationIsListedAtItsStartingPrice();
    void normRowsKeepTheLastOneAndSetTheLowestPrice();
    void usedItemsAreNotDeleted_data();
    void usedItemsAreNotDeleted();
    void priceListHasEveryOperationAtItsFullStartingPrice();
    void priceListKeepsNumberLikeNamesAsTexts();

private:
    // Pastes the table name into the SQL text, so it takes only the fixed accounts_dep table names
    // these tests pass in.
    int count(const QString &table);
    // A refused save has ended its transaction and holds no lock a second station would wait for.
    void verifyNothingHeld();
    QStringList operationsList();

    std::unique_ptr<DatabaseSession> m_session;
};

void ReferenceTest::init()
{
    START_DATABASE_SESSION(m_session);
}

void ReferenceTest::cleanup()
{
    m_session.reset();
}

int ReferenceTest::count(const QString &table)
{
    return m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.%1").arg(table)).toInt();
}

void ReferenceTest::verifyNothingHeld()
{
    QVERIFY(!m_session->data.inTransaction());
    // Counts the advisory locks held in the test database only; a refused save that kept its
    // advisory lock would show up here as a nonzero count.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                                      "and database = (select oid from pg_database where datname = current_database())")).toInt(),
             0);
}

// The shared list as "marka/type/kind text/norm rows/lowest price".
QStringList ReferenceTest::operationsList()
{
    Dataset &operations = m_session->data.operations();
    // Reopening picks up writes made since the last read; closing afterwards leaves the shared
    // dataset closed for the code under test.
    operations.reopen();
    QStringList rows;
    for (int row = 0; row < operations.recordCount(); ++row) {
        QStringList fields;
        // Each row joins these five fields with '/', e.g. "КР-1/Сборка/Готовая продукция/1/10".
        for (const char *field : {"MARKA", "VID", "nmn", "norma", "cena"})
            fields << operations.value(row, QString::fromLatin1(field)).toString();
        rows << fields.join(u'/');
    }
    operations.close();
    return rows;
}

void ReferenceTest::productMarkasUniqueIgnoringCase()
{
    DataModule &data = m_session->data;
    // The fields are {id, or nullopt for a new product; marka; massa}. Only marka and massa are
    // passed, and the test expects the save to fill nom itself from the marka.
    QVERIFY(saveProduct(data, {std::nullopt, QStringLiteral("Кр-ёж'1"), 2.5}));
    const int id = m_session->db.scalar(QStringLiteral("select id from accounts_dep.izdel")).toInt();
    QCOMPARE(m_session->db.scalar(QStringLiteral("select nom || '/' || massa from accounts_dep.izdel")).toString(),
             QStringLiteral("Кронштейны оцинкованные/2.5"));

    // The new marka differs from the stored one only in letter case, ё against Ё included, so it
    // is refused and the table still holds one row.
    QVERIFY(!saveProduct(data, {std::nullopt, QStringLiteral("КР-ЁЖ'1"), 1}));
    verifyNothingHeld();
    QCOMPARE(count(QStringLiteral("izdel")), 1);

    // Renaming to itself, in other letters' case, is accepted and takes the new group.
    QVERIFY(saveProduct(data, {id, QStringLiteral("кр-ЁЖ'1"), 3}));
    QVERIFY(saveProduct(data, {std::nullopt, QStringLiteral("ПРД У-1"), 1}));
    const int other = m_session->db.scalar(QStringLiteral("select max(id) from accounts_dep.izdel")).toInt();
    // Renaming the second product to a case variant of the first product's marka is refused. The
    // final string shows both rows with the second one unchanged.
    QVERIFY(!saveProduct(data, {other, QStringLiteral("кр-ёж'1"), 1}));
    QCOMPARE(m_session->db
                 .scalar(QStringLiteral("select string_agg(marka || '=' || nom || '=' || massa, ';' order by id) "
                                        "from accounts_dep.izdel"))
                 .toString(),
             QStringLiteral("кр-ЁЖ'1=Кронштейны оцинкованные=3;ПРД У-1=Профили дек. угловые=1"));
}

void ReferenceTest::operationTypeNamesUniqueIgnoringCase()
{
    DataModule &data = m_session->data;
    QVERIFY(saveOperationType(data, std::nullopt, QStringLiteral("Гибка")));
    const int id = m_session->db.scalar(QStringLiteral("select id from accounts_dep.vid_oper")).toInt();
    // A case variant of an existing type name is refused, while the next line shows that renaming
    // that same row to its own upper case is accepted.
    QVERIFY(!saveOperationType(data, std::nullopt, QStringLiteral("гИБКА")));
    verifyNothingHeld();
    QVERIFY(saveOperationType(data, id, QStringLiteral("ГИБКА")));
    // % and _ are wildcards in an SQL LIKE pattern; this name is accepted alongside "ГИБКА" and
    // stored exactly as typed.
    QVERIFY(saveOperationType(data, std::nullopt, QStringLiteral("Резка 50%_")));
    QCOMPARE(m_session->db.scalar(QStringLiteral("select string_agg(vid, ';' order by id) from accounts_dep.vid_oper"))
                 .toString(),
             QStringLiteral("ГИБКА;Резка 50%_"));
}

void ReferenceTest::namesAreComparedByTheServerAlone_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("accepted");
    // The server's upper() keeps ß, so "STRASSE" is another name; the program's own upper case
    // ("STRASSE" for "Straße") must play no part in the comparison.
    for (const bool product : {true, false}) {
        const char *const table = product ? "product" : "operation type";
        // Under the server's case comparison, "Straße" and "straße" are the same name; "STRASSE"
        // is not, because upper() leaves ß as it is.
        QTest::addRow("%s, same", table) << product << QStringLiteral("Straße") << false;
        QTest::addRow("%s, lower case", table) << product << QStringLiteral("straße") << false;
        QTest::addRow("%s, spelt with ss", table) << product << QStringLiteral("STRASSE") << true;
    }
}

void ReferenceTest::namesAreComparedByTheServerAlone()
{
    QFETCH(bool, product);
    QFETCH(QString, second);
    QFETCH(bool, accepted);
    DataModule &data = m_session->data;
    // Saves a new row, product or operation type, according to the data row.
    const auto save = [&](const QString &name) {
        return product ? saveProduct(data, {std::nullopt, name, 1}) : saveOperationType(data, std::nullopt, name);
    };
    QVERIFY(save(QStringLiteral("Straße")));
    QCOMPARE(save(second), accepted);
    // A second row is stored only when the save was accepted.
    QCOMPARE(count(QLatin1String(product ? "izdel" : "vid_oper")), accepted ? 2 : 1);
}

void ReferenceTest::operationUniqueByProductTypeAndKind()
{
    DataModule &data = m_session->data;
    const int product = m_session->plant.product(QStringLiteral("КР-1"));
    const int type = m_session->plant.operationType(QStringLiteral("Сборка"));
    const int otherType = m_session->plant.operationType(QStringLiteral("Гибка"));
    // The key is {type, kind, product}, followed by the starting price. The return value is the
    // new id, or nullopt when an operation already has that key. In these lists kind 0 reads
    // "Готовая продукция" and kind 1 "Заготовки".
    const std::optional<int> finished = addOperation(data, {type, 0, product}, 10);
    QVERIFY(finished);
    QVERIFY(!addOperation(data, {type, 0, product}, 11));
    verifyNothingHeld();
    const std::optional<int> blank = addOperation(data, {type, 1, product}, 12);
    QVERIFY(blank);

    // Its own key again is accepted; another operation's key is not.
    QVERIFY(changeOperation(data, *blank, {type, 1, product}));
    QVERIFY(!changeOperation(data, *blank, {type, 0, product}));
    verifyNothingHeld();
    QVERIFY(changeOperation(data, *blank, {otherType, 0, product}));
    // A change moves the operation and leaves its prices.
    QCOMPARE(operationsList(),
             (QStringList{"КР-1/Гибка/Готовая продукция/1/12", "КР-1/Сборка/Готовая продукция/1/10"}));
    QCOMPARE(
        m_session->db.scalar(QStringLiteral("select cena_new from accounts_dep.oper where id = :id"), {{"id", *blank}})
            .toDouble(),
        12.0);
}

void ReferenceTest::newOperationIsListedAtItsStartingPrice_data()
{
    QTest::addColumn<bool>("plantSequence");
    QTest::newRow("identity") << false;
    // The operation keys come from a sequence that no column owns, starting at 500, and the id
    // returned must still be the row actually inserted, max(id).
    QTest::newRow("a sequence no column owns") << true;
}

void ReferenceTest::newOperationIsListedAtItsStartingPrice()
{
    QFETCH(bool, plantSequence);
    if (plantSequence)
        m_session->plant.operationKeysFromAPlantSequence(500);
    DataModule &data = m_session->data;
    const int product = m_session->plant.product(QStringLiteral("ПЛ-2"));
    const int type = m_session->plant.operationType(QStringLiteral("Резка"));
    QVERIFY(operationsList().isEmpty());
    // The list shows the price to four decimals, 1.2346, while norm.price keeps all the digits and
    // the new norm row has norma and prize 0.
    const std::optional<int> added = addOperation(data, {type, 1, product}, 1.2345678);
    QVERIFY(added);
    QCOMPARE(*added, m_session->db.scalar(QStringLiteral("select max(id) from accounts_dep.oper")).toInt());
    QCOMPARE(operationsList(), QStringList{"ПЛ-2/Резка/Заготовки/1/1.2346"});
    QCOMPARE(m_session->db
                 .scalar(QStringLiteral("select o_id || '/' || norma || '/' || prize || '/' || price "
                                        "from accounts_dep.norm"))
                 .toString(),
             QStringLiteral("%1/0/0/1.2345678").arg(*added));
    QCOMPARE(operationBasePrice(data, *added), 1.2346);
}

void ReferenceTest::normRowsKeepTheLastOneAndSetTheLowestPrice()
{
    DataModule &data = m_session->data;
    const int product = m_session->plant.product(QStringLiteral("КР-1"));
    // Two norm rows, priced 5 and 7.
    const int operation =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {5, 7});
    QVector<NormRow> rows = normRows(data, operation);
    QCOMPARE(rows.size(), 2);

    // The third field is the price, as the later assignment lower.price = 6.25 shows.
    NormRow lower{std::nullopt, 500, 4.5, 10};
    lower.id = saveNormRow(data, operation, lower);
    // Three norm rows now, and the listed price is the lowest of 5, 7 and 4.5, which is 4.5.
    QCOMPARE(operationsList(), QStringList{"КР-1/Сборка/Готовая продукция/3/4.5"});
    lower.price = 6.25;
    // Saving the row again with its id updates it in place and returns the same id; the lowest
    // price becomes min(5, 7, 6.25) = 5.
    QCOMPARE(saveNormRow(data, operation, lower), *lower.id);
    QCOMPARE(operationsList(), QStringList{"КР-1/Сборка/Готовая продукция/3/5"});

    // A row of another operation is neither changed nor deleted through this one.
    const int other =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Гибка")), 0, {1, 2});
    const int foreign = normRows(data, other).first().id.value();
    // The id belongs to the Гибка operation's rows, so deleting it through the Сборка operation is
    // refused.
    QVERIFY(!deleteNormRow(data, operation, foreign));

    QVERIFY(deleteNormRow(data, operation, *rows.at(0).id));
    QVERIFY(deleteNormRow(data, operation, *lower.id));
    // The operation's last norm row is refused. Afterwards one row remains here and two on the
    // other operation, which makes 3 in the table.
    QVERIFY(!deleteNormRow(data, operation, *rows.at(1).id));
    QCOMPARE(normRows(data, operation).size(), 1);
    QCOMPARE(count(QStringLiteral("norm")), 3);
}

void ReferenceTest::usedItemsAreNotDeleted_data()
{
    QTest::addColumn<QString>("table");
    // Counts how many operations use the item.
    QTest::addColumn<int>("operations");  // that use the item
    QTest::newRow("product") << "izdel" << 2;
    QTest::newRow("operation type") << "vid_oper" << 2;
    QTest::newRow("operation") << "oper" << 0;
}

void ReferenceTest::usedItemsAreNotDeleted()
{
    QFETCH(QString, table);
    DataModule &data = m_session->data;
    Fixture &plant = m_session->plant;
    const int product = plant.product(QStringLiteral("КР-1"));
    const int type = plant.operationType(QStringLiteral("Сборка"));
    const int operation = plant.operation(product, type, 0, {5});
    // A second operation, of kind 1, on the same product and type: the product and the type are
    // each used by 2 operations, while an operation is used by none.
    plant.operation(product, type, 1, {6});
    for (int day = 11; day <= 13; ++day)
        plant.record(101, product, operation, QDate(2024, 3, day), 1, QStringLiteral("no"));
    const auto remove = [&](int id) {
        if (table == QLatin1String("izdel"))
            return deleteProduct(data, id);
        if (table == QLatin1String("vid_oper"))
            return deleteOperationType(data, id);
        return deleteOperation(data, id);
    };
    const int used = table == QLatin1String("izdel") ? product : table == QLatin1String("vid_oper") ? type : operation;
    const int before = count(table);

    // A used item is refused, and the returned ReferenceUses says where it is used; the row count
    // stays as it was.
    const ReferenceUses uses = remove(used);
    QCOMPARE(uses.records, 3);
    QTEST(uses.operations, "operations");
    QCOMPARE(count(table), before);

    const int unused = table == QLatin1String("izdel")      ? plant.product(QStringLiteral("КР-2"))
                       : table == QLatin1String("vid_oper") ? plant.operationType(QStringLiteral("Гибка"))
                                                            : plant.operation(product, type, 2, {1});
    // The unused item was added after `before` was taken, so an unchanged count means it was
    // deleted, and no uses were reported.
    QVERIFY(!remove(unused).any());
    QCOMPARE(count(table), before);
}

void ReferenceTest::priceListHasEveryOperationAtItsFullStartingPrice()
{
    const QStringList header{"Марка", "Операция", "Цена", "Вид"};
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("XLS_Rep"));
    // With no operations the result holds only the header row.
    QCOMPARE(priceListRows(*query), QList<QStringList>{header});

    Fixture &plant = m_session->plant;
    const int bracket = plant.product(QStringLiteral("КР-1"));
    const int plate = plant.product(QStringLiteral("ПЛ-2"));
    const int assembly = plant.operationType(QStringLiteral("Сборка"));
    const int bending = plant.operationType(QStringLiteral("Гибка"));
    QVERIFY(addOperation(m_session->data, {assembly, 2, plate}, 1234.56789012345));
    QVERIFY(addOperation(m_session->data, {assembly, 0, bracket}, 0.1));
    // Without norm rows: missing from the operations list, but in the price list.
    m_session->db.exec(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id, cena_new) "
                                      "values (:t, 0, :p, 7.5), (:t, 1, :p, null)"),
                       {{"t", bending}, {"p", bracket}});
    // Only the two operations that have norm rows are in the operations list; the two inserted
    // without norm rows are left out.
    QCOMPARE(operationsList().size(), 2);
    // The inserted operations keep their prices, 7.5 and an empty cell for null, and the added
    // ones keep every digit of their starting price.
    const QList<QStringList> expected{header,
                                      {"КР-1", "Гибка", "7.5", "Готовая продукция"},
                                      {"КР-1", "Гибка", "", "Заготовки"},
                                      {"КР-1", "Сборка", "0.1", "Готовая продукция"},
                                      {"ПЛ-2", "Сборка", "1234.56789012345", "Заготовки"}};
    QCOMPARE(priceListRows(*query), expected);

    // The workbook holds the same cells; an empty price leaves its cell blank.
    RecordingSpreadsheet &sheet = m_session->spreadsheet;
    exportPriceList(*query, sheet);
    QCOMPARE(sheet.shown.size(), 1);
    const WorkbookSheet &cells = sheet.shown.first().sheets.first();
    // Five rows of four columns, less the one blank price cell: 19 cells.
    QCOMPARE(cells.cells.size(), 5 * 4 - 1);
    QCOMPARE(cells.cell(5, 3)->text, QStringLiteral("1234.56789012345"));
    QCOMPARE(cells.cell(1, 4)->text, QStringLiteral("Вид"));
    // Row 3, column 3 is the price of КР-1 Гибка Заготовки, which is null, so the sheet has no
    // cell there.
    QVERIFY(!cells.cell(3, 3));

    sheet.installed = false;
    // With the spreadsheet marked as not installed, the export throws SpreadsheetError and shows
    // no second workbook.
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, exportPriceList(*query, sheet));
    QCOMPARE(sheet.shown.size(), 1);
}

// A marka "0012" and a type "1e5" are names, not numbers: the workbook keeps them as typed,
// while the price is a number.
void ReferenceTest::priceListKeepsNumberLikeNamesAsTexts()
{
    Fixture &plant = m_session->plant;
    QVERIFY(addOperation(m_session->data,
                         {plant.operationType(QStringLiteral("1e5")), 0, plant.product(QStringLiteral("0012"))}, 2.5));
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("XLS_Rep"));
    RecordingSpreadsheet &sheet = m_session->spreadsheet;
    exportPriceList(*query, sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prices.xlsx"));
    // Written to a real xlsx file and read back, so the cell types the file stores are checked as
    // well as their text.
    saveXlsx(sheet.shown.first(), path);
    const ReadSheet read = readXlsx(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    for (const char *name : {"A2", "B2", "D2"}) {
        // Marka, type and kind in row 2 must be text cells, not numbers.
        QVERIFY2(!read.cells.value(QLatin1String(name)).number, name);
    }
    QCOMPARE(read.cells.value(QStringLiteral("A2")).text, QStringLiteral("0012"));
    QCOMPARE(read.cells.value(QStringLiteral("B2")).text, QStringLiteral("1e5"));
    QVERIFY(read.cells.value(QStringLiteral("C2")).number);
    QCOMPARE(read.cells.value(QStringLiteral("C2")).text, QStringLiteral("2.5"));
}

QTEST_MAIN(ReferenceTest)
#include "test_reference.moc"
