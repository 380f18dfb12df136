#include "app/Password.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "app/MlStringModule.h"
#include "app/dlgPassword.h"
#include "platform/Guarded.h"
#include "platform/PasswordHash.h"
#include "platform/Ui.h"
#include "records/ListCells.h"
#include "records/QVGroup.h"
#include "records/QVUser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kAdmin = QStringLiteral("admin");
// The name the list of this PC opens on next time.
const QString kLastUser = QStringLiteral("LastUser");

} // namespace

Password::Password() = default;
Password::~Password() = default;

void Password::initialise(AppContext& main)
{
    m_main = &main;
    m_dialog = std::make_unique<dlgPassword>();
    connectGuarded(m_dialog->cmdOK, &QPushButton::clicked, m_dialog.get(), [this] { onOK(); });
    connectGuarded(m_dialog->cmdCancel, &QPushButton::clicked, m_dialog.get(), [this] { onCancel(); });
    fillUsers();
}

void Password::fillUsers()
{
    QComboBox* list = m_dialog->cboUserName;
    Recordset rs = m_main->DB().query(QStringLiteral("select userid, username from qvuser order by username"));
    if (!rs.eof())
        list->addItem(kAdmin, 0);
    for (; !rs.eof(); rs.moveNext()) {
        // A user whose key no 32-bit key holds cannot be logged in by it: left out, and named after the log-in.
        const std::optional<qint32> id = ListCells(rs).whole(QStringLiteral("UserID"));
        if (id)
            list->addItem(rs.getText(QStringLiteral("UserName")), *id);
        else
            m_main->noteLeftOut(getString(1714, QStringLiteral("User")) + QLatin1Char(' ') +
                                rs.getText(QStringLiteral("UserName")));
    }
    // The one who logged in last at this PC, else the first entry: the box
    // never opens with a blank name while the list holds some.
    const int last = list->findText(readConfig(kLastUser, QString()), Qt::MatchExactly);
    list->setCurrentIndex(last >= 0 ? last : (list->count() > 0 ? 0 : -1));
}

void Password::login()
{
    Ui::runModal(*m_dialog);
}

bool Password::isRequired() const
{
    return m_dialog->cboUserName->count() > 0;
}

UserStruct Password::getUser() const
{
    return m_user.value_or(UserStruct());
}

void Password::onOK()
{
    const int index = m_dialog->cboUserName->currentIndex();
    if (index < 0)
        return;
    m_user.reset();
    const qint32 id = m_dialog->cboUserName->itemData(index).toInt();
    m_user = checkPassword(id, m_dialog->txtPassword->text());
    if (!m_user)
        return;
    m_main->showUserName(m_user->UserName);
    // This PC's own bookkeeping: another login's turn at the settings neither
    // holds the log-in up nor ends it in a box.
    writeConfig(kLastUser, m_user->UserName, IfNotStored::Keep);
    m_dialog->accept();
}

void Password::onCancel()
{
    m_user.reset();
    m_dialog->reject();
}

std::optional<UserStruct> Password::checkPassword(qint32 id, const QString& typed)
{
    Database& db = m_main->DB();
    bool found = false;
    UserStruct user;
    user.UserID = id;
    if (id != 0) {
        QVUser row;
        if (row.fetch(db, id) && PasswordHash::verify(row.Password, typed)) {
            found = true;
            user.UserName = row.UserName;
            QVGroup group;
            if (row.GroupID > 0 && group.fetch(db, row.GroupID)) {
                user.CancelBooking = group.CancelBooking;
                user.CancelRoom = group.CancelRoom;
                user.RunReports = group.RunReports;
                user.ExtrasDelete = group.ExtrasDelete;
                user.PaymentsDelete = group.PaymentsDelete;
            }
        }
    } else {
        // The administrator knows the establishment's account password or its
        // separate administrator password. An empty one opens nothing.
        Recordset rs = db.query(QStringLiteral("select password, zrpassword from bbsetup"));
        for (; !rs.eof() && !found; rs.moveNext()) {
            const QString account = rs.value(QStringLiteral("password")).toString();
            const QString alternative = rs.value(QStringLiteral("zrpassword")).toString();
            const bool byAccount = PasswordHash::verify(account, typed);
            const bool byAlternative = PasswordHash::verify(alternative, typed);
            found = (!account.isEmpty() && byAccount) || (!alternative.isEmpty() && byAlternative);
        }
        user.UserName = kAdmin;
    }
    if (!found) {
        Ui::msgBox(QStringLiteral("Incorrect password for this user."), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Incorrect Password"));
        return std::nullopt;
    }
    return user;
}

bool permissionDenied(AppContext& main, qint16 action)
{
    const UserStruct& user = main.getUser();
    if (user.UserName == kAdmin)
        return false;
    const bool rights[] = {false, user.CancelBooking, user.CancelRoom, user.RunReports, user.ExtrasDelete,
                           user.PaymentsDelete};
    if (action >= 1 && action <= 5 && rights[action])
        return false;
    Ui::msgBox(QStringLiteral("Your user group permission doesn't allow this action."), MsgButtons::OK,
               MsgIcon::Critical, QStringLiteral("Permission denied."));
    return true;
}
