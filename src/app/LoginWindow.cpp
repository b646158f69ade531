/*
 * Builds the login dialog, with a masked key field, Enter and Cancel. Enter runs the current key
 * check and either shows an error or emits loggedIn with the role. The caption may carry the build
 * stamp, and the key field then widens so the fixed-size window fits the caption. A single-shot
 * timer ends the program after its delay once something starts it.
 */
#include "app/LoginWindow.h"

#include "app/ProgramEnd.h"
#include "ui/ErrorDisplay.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Milliseconds before the exit timer ends the program.
constexpr int ExitDelay = 5000;

// What a title bar spends besides its caption: the icon and the three buttons.
constexpr int TitleBarButtons = 140;

}  // namespace

LoginWindow::LoginWindow(Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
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
    connect(enter, &QPushButton::clicked, this, reporting(m_messages, this, &LoginWindow::logIn));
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
    // With a fixed size the dialog always takes its size hint, so widening the key field in
    // showBuildStamp widens the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_exitTimer = new QTimer(this);
    m_exitTimer->setObjectName(QStringLiteral("Timer1"));
    m_exitTimer->setInterval(ExitDelay);
    m_exitTimer->setSingleShot(true);
    connect(m_exitTimer, &QTimer::timeout, this, &requestProgramEnd);
}

void LoginWindow::showBuildStamp(const BuildStamp &build)
{
    setWindowTitle(QStringLiteral("Авторизация (build: %1.%2)").arg(build.date).arg(build.time));
    // The window is as wide as its caption, with room for the title bar's icon and buttons.
    const int caption = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle());
    // Width of everything but the key field: e.g. a 300 px hint with a 200 px field leaves 100, so
    // a 320 px caption sets the field to 320 + 140 − 100 = 360.
    const int others = sizeHint().width() - std::max(m_key->sizeHint().width(), m_key->minimumWidth());
    m_key->setMinimumWidth(std::max(m_key->minimumWidth(), caption + TitleBarButtons - others));
    // Applies the new minimum now, so the window resizes before it is next shown.
    layout()->activate();
}

void LoginWindow::logIn()
{
    // The key check may throw DatabaseError, and the exception then leaves logIn before any role
    // is emitted.
    const Role role = m_keyCheck(m_key->text());
    if (role == Role::Unknown) {
        m_messages.error(QStringLiteral("Ошибка"), QStringLiteral("Введены неверные данные."));
        return;
    }
    emit loggedIn(role);
}
