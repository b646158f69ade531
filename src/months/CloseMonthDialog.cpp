/*
 * Builds the month-closing dialog: a month and year choice, a button that closes the chosen month,
 * the list of closed months, and a reason field with a button that opens a month again. prepare is
 * meant to run before each showing, since it sets the chosen month, shows or hides the reopening
 * controls and fills the list. Both buttons' handlers are wrapped by reporting with the services'
 * messages, and each reads chosenMonth, calls the month store and refreshes the list after a
 * change.
 */
#include "months/CloseMonthDialog.h"

#include "data/ClosedMonth.h"
#include "months/MonthsStore.h"
#include "services/Services.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char *const Title = "Закрытие месяца";

}  // namespace

CloseMonthDialog::CloseMonthDialog(DataModule &data, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_services(services)
{
    setObjectName(QStringLiteral("closeMonthDialog"));
    setWindowTitle(QStringLiteral("Закрыть месяц"));

    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("monthChoice"));
    const QLocale russian(QLocale::Russian);
    // Item index 0 to 11 stands for month 1 to 12; prepare and chosenMonth both rely on index =
    // month - 1.
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(russian.standaloneMonthName(month, QLocale::LongFormat));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("yearChoice"));
    m_year->setRange(1900, 9999);
    auto *chosen = new QHBoxLayout;
    chosen->addWidget(m_month, 1);
    chosen->addWidget(m_year);

    auto *close = new QPushButton(QStringLiteral("Закрыть месяц"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // No button is auto-default, so pressing Enter in the reason field does not close or reopen a
    // month by itself.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &CloseMonthDialog::closeChosenMonth));

    m_closed = new QListWidget(this);
    m_closed->setObjectName(QStringLiteral("closedMonths"));

    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("reopenReason"));
    m_reopen = new QPushButton(QStringLiteral("Открыть месяц"), this);
    m_reopen->setObjectName(QStringLiteral("reopenButton"));
    m_reopen->setAutoDefault(false);
    connect(m_reopen, &QPushButton::clicked, this,
            reporting(m_services.messages, this, &CloseMonthDialog::reopenChosenMonth));

    auto *quit = new QPushButton(QStringLiteral("Выход"), this);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Месяц:"), chosen);
    form->addRow(close);
    form->addRow(QStringLiteral("Закрытые месяцы:"), m_closed);
    form->addRow(QStringLiteral("Причина открытия:"), m_reason);
    form->addRow(m_reopen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(quit, 0, Qt::AlignRight);
}

void CloseMonthDialog::prepare(const QDate &month, bool mayReopen)
{
    // Month 3 of the given date selects index 2; the day of the date is ignored.
    m_month->setCurrentIndex(month.month() - 1);
    m_year->setValue(month.year());
    m_reason->clear();
    m_reason->setVisible(mayReopen);
    m_reopen->setVisible(mayReopen);
    // Hiding a form field leaves its label shown, so the label is looked up in the form, the first
    // item of the dialog's layout, and hidden with it.
    if (auto *label = qobject_cast<QFormLayout *>(layout()->itemAt(0)->layout())->labelForField(m_reason))
        label->setVisible(mayReopen);
    // A failing query here is shown as a message instead of escaping prepare.
    reportingDatabaseErrors(m_services.messages, [this] { listClosedMonths(); });
}

QDate CloseMonthDialog::chosenMonth() const
{
    // Always the first day, the form in which months are passed to the store.
    return QDate(m_year->value(), m_month->currentIndex() + 1, 1);
}

void CloseMonthDialog::listClosedMonths()
{
    m_closed->clear();
    for (const ClosedMonthRow &row : closedMonths(m_data)) {
        // Empty parts are dropped so the text has no empty gaps: a role and a user without a
        // workstation give "role, user".
        QStringList who{row.role, row.workstation, row.databaseUser};
        who.removeAll(QString());
        m_closed->addItem(QStringLiteral("%1 — закрыт %2 (%3)")
                              .arg(monthInWords(row.month), row.closedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                   who.join(QStringLiteral(", "))));
    }
}

void CloseMonthDialog::closeChosenMonth()
{
    const QDate month = chosenMonth();
    const QString name = monthInWords(month);
    // Checked before asking, so nobody is asked to confirm closing a month that is already closed.
    if (isMonthClosed(m_data, month)) {
        m_services.messages.error(QString::fromUtf8(Title), QString::fromUtf8(AlreadyClosedMessage).arg(name));
        return;
    }
    // The count and the sum go into the question so the user sees what the month holds before
    // closing it.
    const MonthTotals totals = monthTotals(m_data, month);
    const QString question =
        QStringLiteral("Закрыть месяц %1?\nЗаписей: %2, на сумму %3.\nПосле закрытия записи этого месяца нельзя "
                       "добавлять, изменять, подтверждать и удалять, а табель — перестраивать. Открыть месяц может "
                       "только администратор.")
            .arg(name)
            .arg(totals.records)
            .arg(QLocale(QLocale::Russian).toString(totals.money, 'f', 2));
    if (!m_services.messages.question(QString::fromUtf8(Title), question))
        return;
    // closeMonth can itself answer AlreadyClosed after the confirmation; that case gets the same
    // message as the check above.
    if (closeMonth(m_data, month) == CloseOutcome::AlreadyClosed)
        m_services.messages.error(QString::fromUtf8(Title), QString::fromUtf8(AlreadyClosedMessage).arg(name));
    else
        m_services.messages.information(QString::fromUtf8(Title), QStringLiteral("Месяц %1 закрыт.").arg(name));
    // Refreshed after either outcome, since the month is closed in both.
    listClosedMonths();
}

void CloseMonthDialog::reopenChosenMonth()
{
    const QDate month = chosenMonth();
    const QString name = monthInWords(month);
    // The reason is checked by reopenMonth; on any refusal the typed reason stays, and it is
    // cleared only after the month is opened.
    switch (reopenMonth(m_data, month, m_reason->text())) {
    case ReopenOutcome::ReasonMissing:
        m_services.messages.error(QString::fromUtf8(Title), QString::fromUtf8(ReasonMissingMessage));
        // Focus goes back to the empty reason so it can be typed at once.
        m_reason->setFocus();
        return;
    case ReopenOutcome::NotClosed:
        m_services.messages.error(QString::fromUtf8(Title), QString::fromUtf8(NotClosedMessage).arg(name));
        return;
    case ReopenOutcome::Reopened:
        m_reason->clear();
        m_services.messages.information(QString::fromUtf8(Title), QStringLiteral("Месяц %1 открыт.").arg(name));
        listClosedMonths();
        return;
    }
}
