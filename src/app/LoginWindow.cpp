#include "app/LoginWindow.h"

#include "app/ProgramEnd.h"
#include "app/TimesheetWindow.h"
#include "data/DataModule.h"
#include "reports/ReportLauncher.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"
#include "ui/RadioGroup.h"
#include "ui/Services.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int ExitDelay = 5000;

// What each role may not use, by control name, in the main window and in the report launcher.
struct Restriction
{
    Role role;
    QStringList mainWindow;
    QStringList reportLauncher;
};

const QVector<Restriction> &restrictions()
{
    static const QVector<Restriction> table{
        {Role::Accountant,
         {"Button1", "Button2", "Button3", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "CBox1",
          "Button8", "DBGrid2", "N2", "N11", "DateT"},
         {}},
        {Role::Foreman,
         {"Button2", "Button3", "N2", "N11", "historyButton", "historyAction"},
         {"Button1", "Button2", "Button4", "Button6", "closeMonthButton"}},
        {Role::Warehouse,
         {"Button1", "Button2", "Button3", "N2", "N11", "historyButton", "historyAction"},
         {"Button1", "Button2", "Button6", "Button4", "closeMonthButton"}},
    };
    return table;
}

void disableByName(QObject &window, const QString &name)
{
    if (auto *control = window.findChild<QObject *>(name))
        control->setProperty("enabled", false);
}

}  // namespace

void applyRole(Role role, TimesheetWindow &main)
{
    ReportLauncher *launcher = main.reportLauncher();
    for (const Restriction &restriction : restrictions()) {
        if (restriction.role != role)
            continue;
        for (const QString &name : restriction.mainWindow)
            disableByName(main, name);
        for (const QString &name : restriction.reportLauncher)
            disableByName(*launcher, name);
    }
    // The warehouse sees finished products only.
    if (role == Role::Warehouse) {
        launcher->kindChoice()->setItemIndex(int(ProductKind::Finished));
        launcher->kindChoice()->setEnabled(false);
    }
}

LoginWindow::LoginWindow(TimesheetWindow &main, QWidget *parent)
    : QDialog(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("TForm23"));
    setWindowTitle(QStringLiteral("Авторизация"));

    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("Edit1"));
    m_key->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style would draw.
    m_key->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_key->setMinimumWidth(200);
    auto *keyLabel = new QLabel(QStringLiteral("&Ключ:"), this);
    keyLabel->setBuddy(m_key);

    auto *enter = new QPushButton(QStringLiteral("Вход"), this);
    enter->setObjectName(QStringLiteral("Button1"));
    enter->setDefault(true);
    connect(enter, &QPushButton::clicked, this,
            reporting(m_main.services().messages, this, &LoginWindow::Button1Click));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(keyLabel, m_key);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_exitTimer = new QTimer(this);
    m_exitTimer->setObjectName(QStringLiteral("Timer1"));
    m_exitTimer->setInterval(ExitDelay);
    m_exitTimer->setSingleShot(true);
    connect(m_exitTimer, &QTimer::timeout, this, &requestProgramEnd);
}

void LoginWindow::FormActivate()
{
    reportingDatabaseErrors(m_main.services().messages, [this] { m_main.CheckVersion(); });
    setWindowTitle(QStringLiteral("Авторизация (build: %1.%2)").arg(m_main.Build.date).arg(m_main.Build.time));
}

void LoginWindow::Button1Click()
{
    m_main.CurrentShift = 1;
    for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
        m_main.data().Smena(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));

    const Role role = roleForKey(m_key->text());
    m_main.UserRole = role;
    if (role == Role::Unknown) {
        m_main.services().messages.error(QStringLiteral("Ошибка"), QStringLiteral("Введены неверные данные."));
        return;
    }
    applyRole(role, m_main);
    m_main.data().setProgramRole(roleName(role));
    handOver();
}

void LoginWindow::handOver()
{
    hide();
    m_main.exec();
    // The timesheet window closed: the login window closes with it and the program ends.
    done(QDialog::Accepted);
}
