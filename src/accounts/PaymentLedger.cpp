/*
 * Keeps a payment and its "PMT" ledger row in step, finding the row by the payment's key as TranNo
 * and writing the payment, the row or both. A missing row is told through one critical message box
 * that names the caller and the key. addPayment and saveChangedPayment write a copy and hand it
 * back only after the commit, so a write that throws leaves the caller's payment as it was.
 */
#include "accounts/PaymentLedger.h"

#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"

namespace {

void reportMissing(const char* where, qint32 key)
{
    Ui::msgBox(QStringLiteral("Invalid BBPaymentID offered in %1: %2").arg(QLatin1String(where)).arg(key),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error reading database"));
}

} // namespace

namespace PaymentLedger {

void addPayment(Database& db, Payment& payment, qint32 clientKey)
{
    Transaction t(db);
    Payment stored = payment;
    stored.update(db);
    stored.addClientTran(db, clientKey);
    t.commit();
    payment = stored;
}

std::optional<ClientTran> getClientTran(Database& db, const Payment& payment)
{
    ClientTran tran;
    if (tran.fetchByTranNo(db, QStringLiteral("PMT"), payment.BBPaymentID))
        return tran;
    reportMissing("getClientTran", payment.BBPaymentID);
    return std::nullopt;
}

void updateClientTranReference(Database& db, const Payment& payment)
{
    ClientTran tran;
    if (!tran.fetchByTranNo(db, QStringLiteral("PMT"), payment.BBPaymentID)) {
        reportMissing("updateClientTranReference", payment.BBPaymentID);
        return;
    }
    tran.Reference = payment.Reference;
    tran.update(db);
}

void saveChangedPayment(Database& db, Payment& payment)
{
    Payment stored = payment;
    ClientTran tran;
    bool found = false;
    {
        Transaction t(db);
        stored.update(db);
        // A missing row does not stop the payment's own update from being committed.
        found = tran.fetchByTranNo(db, QStringLiteral("PMT"), stored.BBPaymentID);
        if (found) {
            tran.Reference = stored.Reference;
            tran.update(db);
        }
        t.commit();
    }
    // Copied back only once the transaction has closed.
    payment = stored;
    // Told only after the commit: no lock is held while the message waits.
    if (!found)
        reportMissing("getClientTran", stored.BBPaymentID);
}

} // namespace PaymentLedger
