/*
 * Fills the client editor's hooks: its account list opens the account form, its statement button
 * shows the client statement, and the client's empty accounts are closed through
 * AccountValidator's free function.
 */
#include "accounts/AccountWindows.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountValidator.h"
#include "accounts/ClientStatement.h"
#include "clients/ClientHooks.h"

void registerAccountWindows(ClientHooks& hooks)
{
    hooks.accountForm = [](AppContext& owner, qint32 accountID, qint32 callerValue) {
        showAccountForm(owner, accountID, callerValue);
    };
    hooks.clientStatement = [](Database& db, qint32 clientID) { showClientStatement(db, clientID); };
    hooks.closeEmptyAccountsForClient = closeEmptyAccountsForClient;
}
