/*
 * Asks for proxy credentials through the modal proxy log-in window. The busy pointer is turned off
 * while the window shows and restored afterwards, and the password box is cleared before
 * returning.
 */
#include "synch/ProxyLogin.h"

#include "platform/Ui.h"
#include "synch/dlgProxyLogin.h"

#include <QLineEdit>

std::optional<ServiceExchange::ProxyCredentials> ProxyLogin::ask()
{
    dlgProxyLogin dialog;
    const bool hourglass = Ui::hourglass();
    Ui::setHourglass(false);
    const bool given = Ui::runModal(dialog) == QDialog::Accepted;
    Ui::setHourglass(hourglass);
    std::optional<ServiceExchange::ProxyCredentials> credentials;
    if (given)
        credentials = ServiceExchange::ProxyCredentials{dialog.txtUser->text(), dialog.txtPassword->text()};
    dialog.txtPassword->clear();
    return credentials;
}
