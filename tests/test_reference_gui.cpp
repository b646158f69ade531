// The reference windows as the program opens them: products, operation types, the operation
// price editor with its pickers, and the norms window.
#include "app/TimesheetWindow.h"
#include "data/DataModule.h"
#include "numbers/NumberFormat.h"
#include "reference/NormsModel.h"
#include "reference/NormsWindow.h"
#include "reference/OperationPriceEditor.h"
#include "reference/OperationTypeEditor.h"
#include "reference/OperationTypesWindow.h"
#include "reference/OperationsWindow.h"
#include "reference/ProductEditor.h"
#include "reference/ProductsWindow.h"
#include "support/DatabaseSession.h"
#include "support/ModalDialogs.h"
#include "support/Typing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The refusal text an editor shows when a field is left empty. It is compared with the recorded
// messages.
const QString Required = QStringLiteral("Все поля должны быть заполнены!");

// Looks the line edit up by object name anywhere below window. findChild returns nullptr when
// nothing matches, so a wrong name stops the test at its first use.
QLineEdit *field(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Same lookup for push buttons; the Button1/Button2/Button3 names are shared by the list windows
// and the editors.
QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Every list window is expected to name its table "DBGrid1".
QTableView *grid(QWidget *window)
{
    return window->findChild<QTableView *>(QStringLiteral("DBGrid1"));
}

}  // namespace

// Each slot gets a new database session from init() and loses it in cleanup(), so fixtures and
// recorded messages never carry over between tests.
class ReferenceGuiTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void productsListAddsChangesAndRefusesDeletingUsed();
    void priceEditorAddsAndChangesThroughItsPickers();
    void normsWindowEditsRowsAndKeepsTheLast();
    void operationsMenuOpensTheTypesList();
    void listsThatServedAsPickersAddOnEnter();
    void onlyTheAdministratorKeepsTheCatalogue();
    void pastedNamesAreCutBetweenCharacters();

private:
    // Returns the first column of the query's first row as text. The tests fold whole tables into
    // one string with string_agg, so one comparison covers every row.
    QString table(const QString &sql);

    // Holds the database, the data module, the fixture, the recorded messages and the services the
    // windows are built with.
    std::unique_ptr<DatabaseSession> m_session;
};

void ReferenceGuiTest::init()
{
    // The macro creates the session in m_session, and the lines below then set the shift lists it
    // holds before any window opens.
    START_DATABASE_SESSION(m_session);
    // The main window reads its shift lists again whenever a window it opened closes.
    for (int shift = 1; shift <= 4; ++shift)
        m_session->data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
}

void ReferenceGuiTest::cleanup()
{
    // Destroying the session here ends the test's database state before the next init() builds a
    // new one.
    m_session.reset();
}

QString ReferenceGuiTest::table(const QString &sql)
{
    return m_session->db.scalar(sql).toString();
}

void ReferenceGuiTest::productsListAddsChangesAndRefusesDeletingUsed()
{
    Fixture &plant = m_session->plant;
    // Mass 2 and a full name are stored with the product so that the final table dump shows them
    // unchanged.
    const int used = plant.product(QStringLiteral("КР-1"), QStringLiteral("Кронштейны оцинкованные"), 2);
    // The product gets one operation, which makes the delete at the end refused with "операции
    // (1)".
    plant.operation(used, plant.operationType(QStringLiteral("Сборка")), 0, {5});
    RecordingMessages &messages = m_session->messages;
    // One true answer is queued for a message box that asks a question.
    messages.answers = {true};
    TimesheetWindow main(m_session->data, m_session->services);
    // No role is applied to this window, and its N3 item stays disabled. The list is opened below
    // through openProducts() instead.
    QVERIFY(!main.findChild<QAction *>(QStringLiteral("N3"))->isEnabled());

    // onModal is always set before the call that shows the next modal window. This handler runs
    // when openProducts() at the end shows the list, and the nested handlers are set before each
    // addItem or key press inside it.
    onModal([&](QWidget *list) {
        auto *products = static_cast<ProductsWindow *>(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Изделия"));
        // In list mode the add and delete buttons show, while the choose button (Button2), the
        // filter edit and every label stay hidden.
        QVERIFY(button(list, "Button1")->isVisible());
        QVERIFY(button(list, "Button3")->isVisible());
        QVERIFY(!button(list, "Button2")->isVisible());
        QVERIFY(!field(list, "Edit1")->isVisible());
        for (QLabel *label : list->findChildren<QLabel *>())
            QVERIFY(!label->isVisible());

        // The first editor stores "прн-9" with mass 1.5. Return in the mass field saves and closes
        // it.
        onModal([](QWidget *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение нового изделия"));
            QCOMPARE(editor->focusWidget(), field(editor, "Edit1"));
            type(field(editor, "Edit1"), QStringLiteral("прн-9"));
            // "." is entered as ",", letters are dropped.
            type(field(editor, "Edit2"), QStringLiteral("1.5x"));
            // Typed "1.5x" arrives as "1,5": the point is turned into a comma and the letter is
            // dropped.
            QCOMPARE(field(editor, "Edit2")->text(), QStringLiteral("1,5"));
            QTest::keyClick(field(editor, "Edit2"), Qt::Key_Return);
        });
        products->addItem();

        onModal([&](QWidget *editor) {
            // save() fills both fields and clicks Button1. All three attempts below are refused,
            // so the editor stays open and each refusal adds one message in order.
            const auto save = [&](const QString &marka, const QString &massa) {
                field(editor, "Edit1")->setText(marka);
                field(editor, "Edit2")->setText(massa);
                button(editor, "Button1")->click();
            };
            // "1,2,3" has two commas and is not a number, which gives the first message.
            save(QStringLiteral("ПЛ-1"), QStringLiteral("1,2,3"));
            // A mass of a single blank counts as empty and gives the Required message.
            save(QStringLiteral("ПЛ-1"), QStringLiteral(" "));
            // "ПРН-9" matches the stored "прн-9" when case is ignored and is refused as a
            // duplicate. The field keeps the typed "3".
            save(QStringLiteral("ПРН-9"), QStringLiteral("3"));
            QVERIFY(editor->isVisible());
            QCOMPARE(field(editor, "Edit2")->text(), QStringLiteral("3"));
            editor->close();
        });
        products->addItem();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("«1,2,3» не является числом"), Required,
                                                QStringLiteral("Такая марка изделия уже заведена!")}));

        // Enter on a row changes it, as a double-click does.
        QCOMPARE(products->dataset().recordCount(), 2);
        // The grid has only КР-1 and прн-9, and row 1 is the product just added.
        grid(list)->setFocus();
        grid(list)->selectRow(1);
        onModal([](QWidget *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Изменение данных изделия"));
            QCOMPARE(field(editor, "Edit1")->text(), QStringLiteral("прн-9"));
            // The stored 1.5 is expected in the form shortestNumber gives it, not as it was typed.
            QCOMPARE(field(editor, "Edit2")->text(), shortestNumber(1.5));
            // Blanks around the name are removed on save, while the inner blank stays: the table
            // at the end holds "ПРД Г-9".
            field(editor, "Edit1")->setText(QStringLiteral(" ПРД Г-9 "));
            button(editor, "Button1")->click();
        });
        QTest::keyClick(grid(list), Qt::Key_Return);
        // After the change the same row stays current.
        QCOMPARE(products->dataset().currentIndex(), 1);

        grid(list)->selectRow(0);
        // Row 0 is КР-1. Its one operation makes the delete fail with the counts of operations and
        // shift records in the message.
        products->deleteItem();
        QCOMPARE(messages.shown.last().text,
                 QStringLiteral("Изделие не удалено: его используют операции (1) и записи смен (0)."));
        list->close();
    });
    main.openProducts();
    // Products are dumped in id order as marka=nom=massa. The changed product keeps its row and
    // its mass 1.5 under the new marka.
    QCOMPARE(table(QStringLiteral("select string_agg(marka || '=' || nom || '=' || massa, ';' order by id) "
                                  "from accounts_dep.izdel")),
             QStringLiteral("КР-1=Кронштейны оцинкованные=2;ПРД Г-9=Профили дек. горизонтальные=1.5"));
    // Closing the list also leaves the data module's products dataset closed.
    QVERIFY(!m_session->data.products().isOpen());
}

void ReferenceGuiTest::priceEditorAddsAndChangesThroughItsPickers()
{
    Fixture &plant = m_session->plant;
    // Two products and two types give two operations, both of kind 0: КР-1/Сборка and ПЛ-2/Гибка.
    const int bracket = plant.product(QStringLiteral("КР-1"));
    const int plate = plant.product(QStringLiteral("ПЛ-2"));
    const int assembly = plant.operationType(QStringLiteral("Сборка"));
    const int bending = plant.operationType(QStringLiteral("Гибка"));
    plant.operation(bracket, assembly, 0, {10});
    plant.operation(plate, bending, 0, {1});
    TimesheetWindow main(m_session->data, m_session->services);

    onModal([&](QWidget *list) {
        auto *operations = static_cast<OperationsWindow *>(list);
        // The operations list owns the editor it shows, so the handler can check that the window
        // shown is that same object.
        OperationPriceEditor &editor = *operations->priceEditor();
        onModal([&](QWidget *shown) {
            QCOMPARE(shown, &editor);
            QCOMPARE(shown->windowTitle(), QStringLiteral("Заведение новой цены за операцию"));
            // A new entry starts with focus on Button3, the product picker's "..." button. The
            // Return key sent to the focused widget below opens the products list through it.
            QCOMPARE(shown->focusWidget(), button(shown, "Button3"));
            QVERIFY(field(shown, "Edit3")->isEnabled());
            // The product name field cannot take focus; it is filled only by the picker.
            QCOMPARE(field(shown, "Edit1")->focusPolicy(), Qt::NoFocus);

            // Products: typing narrows the list, Enter in the box chooses.
            onModal([](QWidget *products) {
                QCOMPARE(products->windowTitle(), QStringLiteral("Изделия"));
                QVERIFY(!button(products, "Button2")->isVisible());
                QCOMPARE(products->focusWidget(), field(products, "Edit1"));
                // Typing "пл" in the filter leaves one row, ПЛ-2. Return in the filter then
                // chooses it and closes the picker.
                type(field(products, "Edit1"), QStringLiteral("пл"));
                QCOMPARE(grid(products)->model()->rowCount(), 1);
                QTest::keyClick(field(products, "Edit1"), Qt::Key_Return);
            });
            // Enter on the focused "..." opens its list.
            QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
            QCOMPARE(field(shown, "Edit1")->text(), QStringLiteral("ПЛ-2"));
            QCOMPARE(editor.productId(), plate);

            onModal([](QWidget *types) {
                QCOMPARE(types->windowTitle(), QStringLiteral("Виды операций"));
                QCOMPARE(button(types, "Button2")->text(), QStringLiteral("Выбрать"));
                QVERIFY(!button(types, "Button1")->isVisible());
                QVERIFY(!button(types, "Button3")->isVisible());
                // Row 0 is Гибка, which is listed before Сборка although it was created after it.
                // Return in the filter chooses the selected row.
                grid(types)->selectRow(0);
                QTest::keyClick(field(types, "Edit1"), Qt::Key_Return);
            });
            editor.pickOperationType();
            QCOMPARE(field(shown, "Edit2")->text(), QStringLiteral("Гибка"));
            QCOMPARE(editor.operationTypeId(), bending);

            // An operation the product already has is refused; the editor keeps what was typed.
            auto *kind = shown->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
            // Kind index 0 with ПЛ-2 and Гибка repeats the operation the fixture created, so the
            // save is refused and the dialog stays open with its fields.
            kind->setCurrentIndex(0);
            type(field(shown, "Edit3"), QStringLiteral("2.5"));
            button(shown, "Button1")->click();
            QCOMPARE(m_session->messages.texts(),
                     QStringList{QStringLiteral("Операция с такими параметрами уже заведена!")});
            QVERIFY(shown->isVisible());
            // With kind index 1 the combination is new, and the save goes through.
            kind->setCurrentIndex(1);
            button(shown, "Button1")->click();
        });
        operations->addItem();
        Dataset &rows = operations->dataset();
        // The list now has three operations, and the current row is the new one. Kind index 1 is
        // listed as "Заготовки" and keeps the price 2.5 typed before the refusal.
        QCOMPARE(rows.recordCount(), 3);
        QCOMPARE(rows.value(QStringLiteral("MARKA")).toString(), QStringLiteral("ПЛ-2"));
        QCOMPARE(rows.value(QStringLiteral("nmn")).toString(), QStringLiteral("Заготовки"));
        QCOMPARE(rows.value(QStringLiteral("cena")).toDouble(), 2.5);

        // A double-click changes the operation; its price stays out of reach.
        grid(operations)->selectRow(0);
        onModal([&](QWidget *shown) {
            QCOMPARE(shown->windowTitle(), QStringLiteral("Изменение данных о цене за операцию"));
            QCOMPARE(field(shown, "Edit1")->text(), QStringLiteral("КР-1"));
            QCOMPARE(field(shown, "Edit2")->text(), QStringLiteral("Сборка"));
            // In change mode the price field is disabled and the pickers start on the row's own
            // product and type.
            QVERIFY(!field(shown, "Edit3")->isEnabled());
            QCOMPARE(editor.productId(), bracket);
            QCOMPARE(editor.operationTypeId(), assembly);
            // The kind of КР-1/Сборка changes to 1. The final dump shows naimen 1 for the first
            // row.
            shown->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
            button(shown, "Button1")->click();
        });
        // openRow() opens the editor for the selected row, the same way a double-click does.
        operations->openRow();
        list->close();
    });
    main.openOperations();
    // Only the duplicate refusal was shown during the whole run.
    QCOMPARE(m_session->messages.shown.size(), 1);
    // Rows in id order as product/type/kind/cena_new. The changed first row and the new third row
    // both carry kind 1.
    QCOMPARE(table(QStringLiteral("select string_agg(i_id || '/' || vid || '/' || naimen || '/' || cena_new, ';' "
                                  "order by id) from accounts_dep.oper")),
             QStringLiteral("%1/%2/1/0;%3/%4/0/0;%3/%4/1/2.5").arg(bracket).arg(assembly).arg(plate).arg(bending));
}

void ReferenceGuiTest::normsWindowEditsRowsAndKeepsTheLast()
{
    Fixture &plant = m_session->plant;
    // The operation is created with no norms. The two norm rows (norma 10 at 5, norma 20 at 7) are
    // inserted directly so the window opens with stored data.
    const int operation =
        plant.operation(plant.product(QStringLiteral("КР-1")), plant.operationType(QStringLiteral("Сборка")), 0, {});
    m_session->db.exec(QStringLiteral("insert into accounts_dep.norm (o_id, norma, price, prize) "
                                      "values (:o, 10, 5, 0), (:o, 20, 7, 5)"),
                       {{"o", operation}});
    TimesheetWindow main(m_session->data, m_session->services);
    OperationsWindow &operations = *main.operationsList();
    // The "Цены" box is hidden until showPricesBox(true) is called.
    QVERIFY(!operations.pricesBox()->isVisible());
    // "Цены" is the administrator's.
    operations.showPricesBox(true);
    operations.openList();
    // With "Цены" checked, openRow() at the end opens the row's norms window instead of the price
    // editor.
    operations.pricesBox()->setChecked(true);
    RecordingMessages &messages = m_session->messages;

    onModal([&](QWidget *shown) {
        auto *norms = static_cast<NormsWindow *>(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Норматив"));
        NormsModel &model = *norms->model();
        // Three rows: the two stored norms and one blank row for a new entry.
        QCOMPARE(model.rowCount(), 3);
        // Prices are shown through the "#0.00#" mask, so 7 is expected in exactly the form the
        // mask gives it.
        QCOMPARE(model.data(model.index(1, NormsModel::Price)).toString(),
                 NumberMask::parse(QStringLiteral("#0.00#"))->format(7));
        QCOMPARE(model.headerData(NormsModel::Prize, Qt::Horizontal).toString(), QStringLiteral("Премия, %"));
        const auto edit = [&](int row, int column, const QString &text) {
            return model.setData(model.index(row, column), text);
        };
        // A comma decimal is accepted, and setData returns true when the value is stored.
        QVERIFY(edit(0, NormsModel::Price, QStringLiteral("4,5")));
        // The blank row is stored once it has its price.
        QVERIFY(edit(2, NormsModel::Norma, QStringLiteral("30")));
        QCOMPARE(table(QStringLiteral("select count(*) from accounts_dep.norm")), QStringLiteral("2"));
        // Refused values make setData return false and each show one message. "6,0,0" is not a
        // number, and "5%" is not a whole number for the percent column.
        QVERIFY(!edit(2, NormsModel::Price, QStringLiteral("6,0,0")));
        QVERIFY(!edit(2, NormsModel::Prize, QStringLiteral("5%")));
        // Price 6 completes the row and stores it: four rows, with a new blank row at the end.
        QVERIFY(edit(2, NormsModel::Price, QStringLiteral("6")));
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("«6,0,0» не является числом"),
                                                QStringLiteral("«5%» не является целым числом")}));

        // Deleting goes row by row without a question, down to the last row.
        norms->grid()->setCurrentIndex(model.index(0, 0));
        norms->deleteRow();
        norms->deleteRow();
        norms->deleteRow();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, NormsModel::Norma)).toString(), QStringLiteral("30"));
        // Escape saves the norms and closes the window.
        QTest::keyClick(norms->grid(), Qt::Key_Escape);
    });
    operations.openRow();
    // Only the norm with norma 30, price 6 and prize 0 remains.
    QCOMPARE(table(QStringLiteral("select norma || '/' || price || '/' || prize from accounts_dep.norm")),
             QStringLiteral("30/6/0"));
    // Escape saved and closed: the list shows the new count and lowest price.
    Dataset &list = operations.dataset();
    // The operations list shows one norm, and 6.0 as the lowest price.
    QCOMPARE(list.value(QStringLiteral("norma")).toInt(), 1);
    QCOMPARE(list.value(QStringLiteral("cena")).toDouble(), 6.0);
    // The two parse errors are the only messages, because deleting asked nothing.
    QCOMPARE(messages.shown.size(), 2);
}

void ReferenceGuiTest::operationsMenuOpensTheTypesList()
{
    Fixture &plant = m_session->plant;
    const int assembly = plant.operationType(QStringLiteral("Сборка"));
    // The operation uses Сборка directly, and the shift record of worker 101 uses it through that
    // operation. Both counts therefore appear in the refusal.
    const int operation = plant.operation(plant.product(QStringLiteral("КР-1")), assembly, 0, {5});
    plant.record(101, plant.product(QStringLiteral("КР-2")), operation, QDate(2024, 3, 11), 1, QStringLiteral("no"));
    RecordingMessages &messages = m_session->messages;
    // The single true answer goes to "Удалить вид операции?". The refusal follows because the type
    // is in use.
    messages.answers = {true};
    TimesheetWindow main(m_session->data, m_session->services);
    // Menu item N6, captioned "Операции", opens the operation types list in list mode, not the
    // operations list.
    QAction *item = main.findChild<QAction *>(QStringLiteral("N6"));
    QCOMPARE(item->text(), QStringLiteral("Операции"));

    onModal([&](QWidget *list) {
        auto *types = static_cast<OperationTypesWindow *>(list);
        QVERIFY(types->mode() == ListWindow::Mode::List);
        QCOMPARE(button(list, "Button2")->text(), QStringLiteral("Изменить"));
        QVERIFY(!field(list, "Edit1")->isVisible());
        onModal([](QWidget *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение нового вида операций"));
            // "сБОРКА" equals the stored Сборка when case is ignored, so Return is refused and the
            // editor stays open.
            type(field(editor, "Edit1"), QStringLiteral("сБОРКА"));
            QTest::keyClick(field(editor, "Edit1"), Qt::Key_Return);
            QVERIFY(editor->isVisible());
            // " Гибка " is stored trimmed, as the final dump "Сборка;Гибка" shows.
            field(editor, "Edit1")->setText(QStringLiteral(" Гибка "));
            QTest::keyClick(field(editor, "Edit1"), Qt::Key_Return);
        });
        button(list, "Button1")->click();
        QCOMPARE(types->dataset().recordCount(), 2);

        // "Сборка" is used by an operation and, through it, by a record.
        grid(list)->selectRow(1);
        button(list, "Button3")->click();
        list->close();
    });
    item->trigger();
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("Такая операция уже заведена!"), QStringLiteral("Удалить вид операции?"),
                          QStringLiteral("Вид операции не удалён: его используют операции (1) и записи смен (1).")}));
    QCOMPARE(table(QStringLiteral("select string_agg(vid, ';' order by id) from accounts_dep.vid_oper")),
             QStringLiteral("Сборка;Гибка"));
}

void ReferenceGuiTest::listsThatServedAsPickersAddOnEnter()
{
    Fixture &plant = m_session->plant;
    plant.operation(plant.product(QStringLiteral("КР-1")), plant.operationType(QStringLiteral("Сборка")), 0, {5});
    TimesheetWindow main(m_session->data, m_session->services);
    // Each list serves its editor once, as the entry dialog and the price editor use them.
    onModal([](QWidget *list) { QTest::keyClick(list, Qt::Key_Escape); });
    main.operationsList()->choose(std::nullopt);
    onModal([](QWidget *list) { QTest::keyClick(list, Qt::Key_Escape); });
    main.operationTypesList()->choose();

    QStringList opened;
    QStringList filterShown;
    // Records whether the list shows its filter edit, then records the title of the editor Return
    // opens and closes it. Return goes to the focused widget, or to the list itself when nothing
    // has focus.
    const auto pressEnter = [&](QWidget *list) {
        if (field(list, "Edit1")->isVisible())
            filterShown << list->objectName();
        onModal([&](QWidget *editor) {
            opened << editor->windowTitle();
            editor->close();
        });
        QWidget *focus = list->focusWidget();
        QTest::keyClick(focus ? focus : list, Qt::Key_Return);
        list->close();
    };
    onModal(pressEnter);
    main.openOperations();
    onModal(pressEnter);
    main.openOperationTypes();
    // Return in the operations list opened the price editor, and Return in the types list opened
    // the type editor.
    QCOMPARE(opened.join(u'|'), QStringLiteral("Заведение новой цены за операцию|Заведение нового вида операций"));
    // The operations list keeps its search box; the types list has none in list mode.
    QCOMPARE(filterShown, QStringList{"TForm4"});

    // Every title shows whole in its column.
    QTableView *operations = grid(main.operationsList());
    QHeaderView *header = operations->horizontalHeader();
    // Each visible column must be at least as wide as its header's size hint. The failure message
    // names the column's title.
    for (int column = 0; column < header->count(); ++column) {
        if (!operations->isColumnHidden(column))
            QVERIFY2(operations->columnWidth(column) >= header->sectionSizeHint(column),
                     qPrintable(operations->model()->headerData(column, Qt::Horizontal).toString()));
    }
}

void ReferenceGuiTest::onlyTheAdministratorKeepsTheCatalogue()
{
    Fixture &plant = m_session->plant;
    plant.operation(plant.product(QStringLiteral("КР-1")), plant.operationType(QStringLiteral("Сборка")), 0, {5});
    // For each of these three roles the products item stays disabled and the "Цены" box stays
    // hidden.
    for (const Role role : {Role::Accountant, Role::Foreman, Role::Warehouse}) {
        TimesheetWindow main(m_session->data, m_session->services);
        main.applyRole(role);
        QVERIFY(!main.findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
        // Set to true so that a handler that never ran also fails the check.
        bool boxShown = true;
        onModal([&](QWidget *list) {
            boxShown = main.operationsList()->pricesBox()->isVisible();
            list->close();
        });
        main.openOperations();
        QVERIFY(!boxShown);
    }

    TimesheetWindow main(m_session->data, m_session->services);
    main.applyRole(Role::Administrator);
    QAction *products = main.findChild<QAction *>(QStringLiteral("N3"));
    QVERIFY(products->isEnabled());
    // Starts false so that a handler that never ran fails the check.
    bool listMode = false;
    onModal([&](QWidget *list) {
        // As administrator the products menu opens the list in list mode, with its add and delete
        // buttons shown.
        listMode = static_cast<ProductsWindow *>(list)->mode() == ListWindow::Mode::List &&
                   button(list, "Button1")->isVisible() && button(list, "Button3")->isVisible();
        list->close();
    });
    products->trigger();
    QVERIFY(listMode);

    // With "Цены" checked a double-click opens the row's norms.
    QString opened;
    onModal([&](QWidget *list) {
        QCheckBox *prices = main.operationsList()->pricesBox();
        QVERIFY(prices->isVisible());
        prices->setChecked(true);
        onModal([&](QWidget *norms) {
            opened = norms->windowTitle();
            norms->close();
        });
        QTableView *rows = grid(list);
        // A click and then a double-click at the centre of the first cell. With "Цены" checked,
        // the double-click opens the row's norms window.
        const QPoint first = rows->visualRect(rows->model()->index(0, 0)).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, first);
        list->close();
    });
    main.openOperations();
    QCOMPARE(opened, QStringLiteral("Норматив"));
}

// A name pasted past its column's 50 characters keeps whole characters: an emoji that fits is
// kept though it takes two UTF-16 units, one that does not is left out with its modifier.
void ReferenceGuiTest::pastedNamesAreCutBetweenCharacters()
{
    ProductEditor product(m_session->data, m_session->services);
    OperationTypeEditor type(m_session->data, m_session->services);
    // 49 letters leave room for one more character under the 50-character limit.
    const QString start(49, u'Ж');
    // Both editors must cut pasted names the same way.
    for (QDialog *editor : std::initializer_list<QDialog *>{&product, &type}) {
        QLineEdit *name = field(editor, "Edit1");
        name->clear();
        // 😀 counts as one character although it is two UTF-16 units, so it is kept, and only the
        // "!" after it is dropped.
        name->insert(start + QStringLiteral("\U0001F600!"));
        QCOMPARE(name->text(), start + QStringLiteral("\U0001F600"));
        name->clear();
        // 👍 and its skin-tone modifier are two characters, and only one fits. The pair is dropped
        // together, leaving the 49 letters and no bare 👍.
        name->insert(start + QStringLiteral("\U0001F44D\U0001F3FD"));
        QCOMPARE(name->text(), start);
    }
}

QTEST_MAIN(ReferenceGuiTest)
#include "test_reference_gui.moc"
