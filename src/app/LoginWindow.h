#pragma once

#include "app/BuildStamp.h"
#include "app/Roles.h"

#include <QDialog>

class Messages;
class QLineEdit;
class QTimer;

// The login window "Авторизация": the typed key decides the role; the main window applies it.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(Messages &messages, QWidget *parent = nullptr);

    // Shows the build stamp in the caption.
    void showBuildStamp(const BuildStamp &build);
    // Logs in with the typed key: a wrong key is refused with a message, a known one gives
    // its role through loggedIn.
    void logIn();

    QLineEdit *keyEdit() const { return m_key; }
    QTimer *exitTimer() const { return m_exitTimer; }

signals:
    void loggedIn(Role role);

private:
    Messages &m_messages;
    QLineEdit *m_key = nullptr;
    QTimer *m_exitTimer = nullptr;
};
