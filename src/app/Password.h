#pragma once

#include "app/UserStruct.h"

#include <QString>
#include <memory>
#include <optional>

class AppContext;
class dlgPassword;

// One log-in: fills the user list, shows the log-in window and checks the
// password typed for the chosen user.
class Password {
public:
    Password();
    ~Password();

    // Creates the window and fills the user list.
    void initialise(AppContext& main);
    // Shows the window modally; returns when it has closed.
    void login();
    // True when there are users to log in as (the user table has rows).
    bool isRequired() const;
    // The user of a successful log-in; empty after Cancel or before any log-in.
    UserStruct getUser() const;
    bool hasUser() const { return m_user.has_value(); }

    // The user that id and typed password stand for; nothing, after telling
    // the person, when the password is wrong. id 0 is "admin".
    std::optional<UserStruct> checkPassword(qint32 id, const QString& typed);

private:
    void fillUsers();
    void onOK();
    void onCancel();

    AppContext* m_main = nullptr;
    std::unique_ptr<dlgPassword> m_dialog;
    std::optional<UserStruct> m_user;
};

// True, after telling the person, when the current user may not do the action:
// 0 admin only, 1 cancel a booking, 2 cancel a room, 3 run restricted reports,
// 4 delete an extra, 5 delete a payment. The user named "admin" may do all.
bool permissionDenied(AppContext& main, qint16 action);
