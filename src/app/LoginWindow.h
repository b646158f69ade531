#pragma once

#include "app/BuildStamp.h"
#include "app/Roles.h"

#include <QDialog>

#include <functional>

class Messages;
class QLineEdit;
class QTimer;

// The login window "Авторизация": the typed key decides the role; the main window applies it.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(Messages &messages, QWidget *parent = nullptr);

    // Finds the role a typed key opens, Role::Unknown for none; throws DatabaseError when it
    // cannot ask. By default the keys of a database that still uses the shared account.
    using KeyCheck = std::function<Role(const QString &typed)>;
    void setKeyCheck(KeyCheck check) { m_keyCheck = std::move(check); }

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
    KeyCheck m_keyCheck = roleForKey;
    QLineEdit *m_key = nullptr;
    QTimer *m_exitTimer = nullptr;
};
