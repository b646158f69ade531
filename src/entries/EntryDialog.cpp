/*
 * Edits one piecework record of a shift list. prepareAdd or prepareChange fills the fields and
 * remembers the list and the opening (shift and day-off flag), and then the dialog is shown.
 * Worker and operation come only from the pickers, opened by their buttons or by a click on the
 * read-only field. Choosing an operation sets the unit price from its base price and the opening,
 * and the shown sum follows the quantity. submit checks the typed fields, then save hands a
 * ShiftEntry to saveEntry and answers each outcome; a present m_record means a change to that
 * record, an empty one an addition.
 */
#include "entries/EntryDialog.h"

#include "data/Clock.h"
#include "data/DataModule.h"
#include "data/Domain.h"
#include "entries/EntryRules.h"
#include "entries/EntryStore.h"
#include "reference/OperationsStore.h"
#include "reference/OperationsWindow.h"
#include "reference/WorkersWindow.h"
#include "ui/DatePicker.h"
#include "ui/EditorParts.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/Services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const char *const RequiredMessage = "Все поля должны быть заполнены!";

}  // namespace

EntryDialog::EntryDialog(DataModule &data, Services &services, WorkersWindow &workers, OperationsWindow &operations,
                         QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
    , m_workers(workers)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("TForm11"));
    auto *group = new QGroupBox(QStringLiteral("Закрыто мастером"), this);
    m_fields = new QGridLayout(group);

    // The left column fills rows 0 to 4 from grid column 0, and each picker button sits in column
    // 2 of its field's row.
    m_worker = addField(m_fields, "Edit1", QStringLiteral("ФИО"), 0, 0);
    m_pickWorker = newPickerButton("Button3", group);
    m_fields->addWidget(m_pickWorker, 0, 2);
    m_operation = addField(m_fields, "Edit2", QStringLiteral("Операция"), 1, 0);
    m_pickOperation = newPickerButton("Button4", group);
    m_fields->addWidget(m_pickOperation, 1, 2);
    m_quantity = addField(m_fields, "Edit3", QStringLiteral("Кол-во"), 2, 0);
    m_hours = addField(m_fields, "Edit6", QStringLiteral("Время"), 3, 0);
    m_colour = addField(m_fields, "Edit5", QStringLiteral("Цвет"), 4, 0);
    // The label that addField placed at row 4, column 0 for the colour field, kept so
    // applyColourRule can grey it out together with the field.
    m_colourLabel = qobject_cast<QLabel *>(m_fields->itemAtPosition(4, 0)->widget());

    // The right column starts at row 2, column 3: the date with its own label, then defects and
    // the three computed fields down to row 6.
    m_date = newDatePicker("DTimeP", group);
    auto *dateLabel = new QLabel(QStringLiteral("Дата"), group);
    dateLabel->setBuddy(m_date);
    m_fields->addWidget(dateLabel, 2, 3);
    m_fields->addWidget(m_date, 2, 4);
    m_defects = addField(m_fields, "Edit4", QStringLiteral("Брак"), 3, 3);
    m_basePriceText = addField(m_fields, "Edit8", QStringLiteral("Цена база"), 4, 3);
    m_finalPrice = addField(m_fields, "Edit7", QStringLiteral("Цена итог"), 5, 3);
    m_sum = addField(m_fields, "Edit9", QStringLiteral("Сумма"), 6, 3);

    // The descriptions are filled by the pickers only; the prices are computed.
    for (QLineEdit *shown : {m_worker, m_operation, m_basePriceText, m_finalPrice, m_sum}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    // Clicks on these two read-only fields open the pickers; see eventFilter.
    m_worker->installEventFilter(this);
    m_operation->installEventFilter(this);
    m_worker->setMinimumWidth(320);
    m_operation->setMinimumWidth(320);
    // Digits only, and an empty text is allowed, so blanks reach recomputePrices and submit, which
    // turn them into "0" or refuse them.
    for (QLineEdit *number : {m_quantity, m_hours, m_colour, m_defects})
        number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number));
    // Leaving quantity or hours recomputes the shown prices; see eventFilter.
    m_quantity->installEventFilter(this);
    m_hours->installEventFilter(this);
    // Hours and defects start at 0, so an entry needs neither of them typed.
    m_hours->setText(QStringLiteral("0"));
    m_defects->setText(QStringLiteral("0"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    QPushButton *save = addSaveAndCancel(this, layout, QStringLiteral("Запись"));
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab moves only through the buttons and typed fields, since the read-only fields take no
    // focus.
    setTabOrder(m_pickWorker, m_pickOperation);
    setTabOrder(m_pickOperation, m_quantity);
    setTabOrder(m_quantity, m_hours);
    setTabOrder(m_hours, m_colour);
    setTabOrder(m_colour, m_date);
    setTabOrder(m_date, m_defects);
    setTabOrder(m_defects, save);
    // Button2 is looked up among the dialog's children by its object name.
    setTabOrder(save, findChild<QPushButton *>(QStringLiteral("Button2")));

    // Picker clicks are wrapped by reporting with the messages service; save goes straight to
    // submit, which wraps save() in reportingDatabaseErrors itself.
    connect(m_pickWorker, &QPushButton::clicked, this, reporting(m_services.messages, this, &EntryDialog::pickWorker));
    connect(m_pickOperation, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &EntryDialog::pickOperation));
    connect(save, &QPushButton::clicked, this, &EntryDialog::submit);
}

// Readies an addition to list on the given date: the typed fields are blanked, defects and hours
// go back to 0, and m_record is emptied.
void EntryDialog::prepareAdd(Dataset &list, const QDate &date, Opening opening)
{
    m_opening = opening;
    m_list = &list;
    m_date->setDate(date);
    for (QLineEdit *blank : {m_worker, m_operation, m_quantity, m_colour})
        blank->clear();
    m_defects->setText(QStringLiteral("0"));
    m_hours->setText(QStringLiteral("0"));
    becomeAdd();
}

// An empty m_record is what makes save add a record instead of changing one; the fields stay as
// they are.
void EntryDialog::becomeAdd()
{
    setWindowTitle(QStringLiteral("Заведение новой позиции"));
    m_record.reset();
}

bool EntryDialog::prepareChange(Dataset &list, Opening opening)
{
    // Returns false without touching the dialog when the list has no current row.
    if (list.isEmpty() || list.currentIndex() < 0)
        return false;
    m_opening = opening;
    m_list = &list;
    setWindowTitle(QStringLiteral("Изменение данных о позиции"));
    // What was read, with vvod as the version; saveEntry compares it to tell whether the record
    // was changed or removed at another station. The shift comes from the opening, not from the
    // row.
    m_record = ReadRecord{list.value(QStringLiteral("id")).toInt(), list.value(QStringLiteral("vvod")),
                          WorkerDay{list.value(QStringLiteral("w_id")).toInt(), opening.shift,
                                    list.value(QStringLiteral("data")).toDate()}};
    // The price stored with the record, not recomputed, so a changed record keeps its price until
    // another operation is picked.
    m_price = list.value(QStringLiteral("cena")).toDouble();
    m_finalPrice->setText(displayNumber(m_price));
    m_sum->setText(entrySum(list.value(QStringLiteral("kol_vo")).toString(), m_price));
    m_date->setDate(list.value(QStringLiteral("data")).toDate());
    m_worker->setText(list.value(QStringLiteral("fio")).toString().trimmed());
    const QString type = list.value(QStringLiteral("vid")).toString().trimmed();
    m_operation->setText(operationDescription(list.value(QStringLiteral("marka")).toString(), type,
                                              list.value(QStringLiteral("naimen")).toInt()));
    m_quantity->setText(list.value(QStringLiteral("kol_vo")).toString().trimmed());
    m_defects->setText(list.value(QStringLiteral("brak")).toString().trimmed());
    m_workerId = list.value(QStringLiteral("w_id")).toInt();
    m_productId = list.value(QStringLiteral("i_id")).toInt();
    m_operationId = list.value(QStringLiteral("o_id")).toInt();
    // A null time reads as 0.
    m_hours->setText(QString::number(list.value(QStringLiteral("time")).toInt()));
    applyColourRule(type, list.value(QStringLiteral("color")));

    // The base price of the record's own operation, so the user sees what the price came from.
    m_basePrice = operationBasePrice(m_data, m_operationId);
    m_basePriceText->setText(displayNumber(m_basePrice));
    return true;
}

void EntryDialog::applyColourRule(const QString &description, const QVariant &colour)
{
    // For any other operation the colour field is disabled and emptied, which save then reads as
    // colour 0.
    const bool paint = isPaintOperation(description);
    m_colour->setEnabled(paint);
    m_colourLabel->setEnabled(paint);
    // An invalid colour leaves the text already in a paint operation's field.
    if (!paint)
        m_colour->clear();
    else if (colour.isValid())
        m_colour->setText(colour.toString());
}

void EntryDialog::pickWorker()
{
    // A cancelled choice leaves both the name and the id unchanged.
    if (const std::optional<WorkersWindow::Worker> chosen = m_workers.choose()) {
        m_worker->setText(chosen->fio);
        m_workerId = chosen->id;
    }
}

void EntryDialog::pickOperation()
{
    // When a record is being changed, the chooser opens at its current operation; when adding, it
    // opens at none.
    const std::optional<int> start = m_record ? std::optional<int>(m_operationId) : std::nullopt;
    if (const std::optional<OperationsWindow::Operation> chosen = m_operations.choose(start)) {
        m_productId = chosen->product;
        m_operationId = chosen->operation;
        m_basePrice = chosen->basePrice;
        // The unit price for this opening's shift and day-off flag, derived from the chosen base
        // price.
        m_price = finalUnitPrice(chosen->basePrice, m_opening.dayOff, m_opening.shift);
        m_operation->setText(chosen->description);
    }
    // Runs even after a cancelled choice, refreshing the colour state and the prices from what is
    // shown.
    applyColourRule(m_operation->text());
    recomputePrices();
}

void EntryDialog::recomputePrices()
{
    // Blanks become "0" first; hours that do not read as an integer are reported and stop the
    // update, so the prices shown stay as they were.
    if (m_hours->text().isEmpty())
        m_hours->setText(QStringLiteral("0"));
    if (!integerOrReport(m_services.messages, m_hours->text()))
        return;
    if (m_quantity->text().isEmpty())
        m_quantity->setText(QStringLiteral("0"));
    m_finalPrice->setText(displayNumber(m_price));
    m_basePriceText->setText(displayNumber(m_basePrice));
    // The sum comes from the quantity text and m_price through entrySum.
    m_sum->setText(entrySum(m_quantity->text(), m_price));
}

void EntryDialog::submit()
{
    const EntryTexts texts{m_worker->text(),  m_operation->text(), m_quantity->text(),
                           m_defects->text(), m_colour->text(),    m_hours->text()};
    // Checks stop at the first failure: blank fields, then defects beyond quantity; only then does
    // save run, with database errors reported.
    if (!firstBlankField(texts).isEmpty()) {
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(RequiredMessage));
        return;
    }
    if (defectsExceedQuantity(m_defects->text(), m_quantity->text())) {
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(DefectsExceedQuantityMessage));
        return;
    }
    reportingDatabaseErrors(m_services.messages, [this] { save(); });
}

void EntryDialog::save()
{
    // Defects and colour are both read, so both can be reported. Hours is read only when both
    // succeeded, so a set hours proves the two dereferences below are valid.
    const std::optional<int> defects = integerOrReport(m_services.messages, m_defects->text());
    // A blank colour, as a non-paint operation leaves it, is stored as 0.
    const std::optional<int> colour = m_colour->text().trimmed().isEmpty()
                                          ? std::optional<int>(0)
                                          : integerOrReport(m_services.messages, m_colour->text());
    const std::optional<int> hours =
        defects && colour ? integerOrReport(m_services.messages, m_hours->text()) : std::nullopt;
    if (!hours)
        return;
    const ShiftEntry entry{.worker = m_workerId,
                           .product = m_productId,
                           .operation = m_operationId,
                           .price = m_price,
                           .quantity = m_quantity->text().trimmed(),
                           .defects = *defects,
                           .date = m_date->date(),
                           .shift = m_opening.shift,
                           .colour = *colour,
                           .hours = *hours};
    Dataset &list = *m_list;
    // The current row, so it can be made current again once the list is reread.
    const int row = list.currentIndex();
    switch (saveEntry(m_data, entry, m_record)) {
    case SaveOutcome::Saved:
        break;
    // The dialog stays open with everything as typed.
    case SaveOutcome::Duplicate:
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(DuplicateEntryMessage));
        return;
    case SaveOutcome::Gone:
        // What was typed stays, so it can go in as a new record.
        becomeAdd();
        // The list is read again so the removed record no longer appears in it.
        list.reopen();
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(GoneEntryMessage));
        return;
    case SaveOutcome::ChangedElsewhere:
        // The user has been told: a second "Запись" writes over the other station's change.
        m_record->version = storedVersion(m_data, m_record->id);
        // The list shows the other station's change, while the dialog keeps what this user typed.
        list.reopen();
        m_services.messages.error(QStringLiteral("Ошибка"), QString::fromUtf8(ChangedEntryMessage));
        return;
    }

    // After a save the list is reread, and the earlier row is made current when the list has rows
    // and a row was current (row is -1 otherwise).
    list.reopen();
    if (!list.isEmpty() && row >= 0)
        list.setCurrentIndex(row);
    // Each of the module's hours lists, 1 to HoursListCount, is closed so that none keeps rows
    // read before the save.
    for (int shift = 1; shift <= DataModule::HoursListCount; ++shift)
        m_data.hoursList(shift).close();
    // The fields are emptied; prepareAdd or prepareChange fills them again before the next use.
    for (QLineEdit *field :
         {m_worker, m_operation, m_quantity, m_defects, m_colour, m_hours, m_basePriceText, m_finalPrice, m_sum})
        field->clear();
    accept();
}

void EntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The worker field takes no focus, so its picker button gets it each time the dialog appears.
    m_pickWorker->setFocus();
}

bool EntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A press on either read-only field opens its picker and is consumed, with database errors
    // reported in place.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_worker) {
            reportingDatabaseErrors(m_services.messages, [this] { pickWorker(); });
            return true;
        }
        if (watched == m_operation) {
            reportingDatabaseErrors(m_services.messages, [this] { pickOperation(); });
            return true;
        }
    }
    // Only a move to another field recomputes: focus that leaves for a message box or another
    // window must not turn a refused blank into "0".
    if (event->type() == QEvent::FocusOut && (watched == m_quantity || watched == m_hours)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            recomputePrices();
    }
    // Every other event, including each focus-out, still goes on to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}
