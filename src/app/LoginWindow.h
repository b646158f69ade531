#pragma once

#include "app/Roles.h"

#include <QDialog>

class QLineEdit;
class QTimer;
class TimesheetWindow;

// The login window "Авторизация": the typed key decides the role.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(TimesheetWindow &main, QWidget *parent = nullptr);

    // Runs the version gate and shows the build stamp in the caption.
    void runVersionGate();
    // Logs in with the typed key; a wrong key is refused with a message.
    void logIn();

    QLineEdit *keyEdit() const { return m_key; }
    QTimer *exitTimer() const { return m_exitTimer; }

private:
    void handOver();

    TimesheetWindow &m_main;
    QLineEdit *m_key = nullptr;
    QTimer *m_exitTimer = nullptr;
};

// Disables what a role may not use in the windows that exist.
void applyRole(Role role, TimesheetWindow &main);
