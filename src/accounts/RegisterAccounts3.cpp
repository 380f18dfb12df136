/*
 * Fills the client hooks with openers for the ledger's windows, so the client editor reaches them
 * only through the hooks. The payment editor's hook and the manual entry's hook return what their
 * window reports: dataChanged or NewData.
 */
#include "accounts/RegisterAccounts3.h"

#include "accounts/ClientTranForm.h"
#include "accounts/InvoiceView.h"
#include "accounts/PaymentTranEdit.h"
#include "clients/ClientHooks.h"

void registerLedgerDialogs()
{
    ClientHooks& hooks = clientHooks();
    hooks.invoiceView = [](AppContext& main, qint32 invoiceNo) { InvoiceView().initialise(main, invoiceNo); };
    hooks.creditNoteView = [](AppContext& main, qint32 number) { CreditNoteView().initialise(main, number); };
    hooks.paymentTranEdit = [](AppContext& main, qint32 clientID, qint32 paymentID) {
        PaymentTranEdit editor;
        editor.initialise(main, clientID, paymentID);
        return editor.dataChanged();
    };
    hooks.clientTranForm = [](AppContext& main, qint32 clientID) {
        ClientTranForm form;
        form.initialise(main, clientID);
        return form.NewData();
    };
}
